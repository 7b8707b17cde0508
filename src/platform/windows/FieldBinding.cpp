/*
 * Moves values between the fields of a record and the controls of a form. A factory function ties
 * a control to a field and a picture and prepares the control; display() then writes the field
 * into the control, and take() reads the control, checks what it holds and stores it. The control
 * is held through a guarded pointer, so both do nothing once it is destroyed. The kind decides
 * which widget type the control is cast to, so the two have to agree.
 */
#include "platform/windows/FieldBinding.h"

#include "platform/values/FixedText.h"
#include "platform/windows/DecorateWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace {

// Whatever is not text counts as numeric, so typed text has to be parsed before such a field can
// store it.
bool isNumeric(const Record& record, FieldRef field)
{
    return !isText(record.layout().field(field).type);
}

// The field's value as the picture formats it.
QString formatted(const Record& record, FieldRef field, const Picture& picture)
{
    switch (picture.kind()) {
    case Picture::Kind::Text:
        return picture.formatText(record.text(field));
    case Picture::Kind::Date:
        return picture.formatDate(qint32(record.number(field)));
    case Picture::Kind::Time:
        return picture.formatTime(qint32(record.number(field)));
    case Picture::Kind::Number:
        return picture.formatNumber(record.decimal(field));
    }
    return {};
}

} // namespace

FieldBinding::FieldBinding(Kind kind, QWidget* control, FieldRef field, const Picture& picture)
    : m_kind(kind), m_control(control), m_field(field), m_picture(picture)
{
}

FieldBinding FieldBinding::entry(QLineEdit* control, FieldRef field, const Picture& picture)
{
    if (picture.kind() == Picture::Kind::Text) {
        control->setMaxLength(picture.width());
    } else if (picture.kind() == Picture::Kind::Number) {
        // Limits which characters can be typed, not their order: "1-2" gets past the validator,
        // and only the parsing in take() decides whether the text is a number.
        static const QRegularExpression typable(QStringLiteral("[-0-9.,$() ]*"));
        control->setValidator(new QRegularExpressionValidator(typable, control));
        // Leaves room for two characters more than the picture shows, so a picture of width 10
        // accepts 12.
        control->setMaxLength(picture.width() + 2);
        control->setAlignment(Qt::AlignRight);
    }
    return FieldBinding(Kind::Entry, control, field, picture);
}

FieldBinding FieldBinding::dropList(QComboBox* control, FieldRef field)
{
    // Neither display() nor take() uses this picture: they work with the field's text and the
    // choices of the box.
    return FieldBinding(Kind::DropList, control, field, Picture::of(QStringLiteral("@s255")));
}

FieldBinding FieldBinding::checkBox(QCheckBox* control, FieldRef field, qint64 on, qint64 off)
{
    // m_onText stays empty here, which is how display() and take() recognise a check box that
    // compares numbers.
    FieldBinding b(Kind::CheckBox, control, field, Picture::of(QStringLiteral("@n3")));
    b.m_on = on;
    b.m_off = off;
    return b;
}

FieldBinding FieldBinding::checkBox(QCheckBox* control, FieldRef field, const QString& on,
                                    const QString& off)
{
    // A text that is not empty is needed for `on`, because an empty m_onText makes the binding
    // compare numbers instead.
    FieldBinding b(Kind::CheckBox, control, field, Picture::of(QStringLiteral("@s6")));
    b.m_onText = on;
    b.m_offText = off;
    return b;
}

FieldBinding FieldBinding::spinBox(QSpinBox* control, FieldRef field)
{
    return FieldBinding(Kind::SpinBox, control, field, Picture::of(QStringLiteral("@n-14")));
}

FieldBinding FieldBinding::display(QLabel* control, FieldRef field, const Picture& picture)
{
    return FieldBinding(Kind::Display, control, field, picture);
}

FieldBinding FieldBinding::textBox(QPlainTextEdit* control, FieldRef field)
{
    return FieldBinding(Kind::TextBox, control, field, Picture::of(QStringLiteral("@s255")));
}

void FieldBinding::display(const Record& record) const
{
    if (!m_control)
        return;
    switch (m_kind) {
    case Kind::Entry: {
        // Text keeps its leading blanks; numbers and dates lose their alignment.
        QString shown = formatted(record, m_field, m_picture);
        if (m_picture.kind() == Picture::Kind::Text) {
            while (shown.endsWith(QLatin1Char(' ')))
                shown.chop(1);
        } else {
            shown = shown.trimmed();
        }
        static_cast<QLineEdit*>(m_control.data())->setText(shown);
    } break;
    case Kind::Display:
        static_cast<QLabel*>(m_control.data())->setText(formatted(record, m_field, m_picture));
        break;
    case Kind::DropList: {
        auto* box = static_cast<QComboBox*>(m_control.data());
        const QString value = record.text(m_field);
        // The whole text has to match, but case is ignored.
        int at = box->findText(value, Qt::MatchFixedString);
        // A choice longer than the field is stored cut to its width.
        const int width = record.layout().field(m_field).width;
        // With a field width of 5, the choice "Monthly" is cut to "Month" and so matches a stored
        // "Month". The first such choice wins.
        for (int i = 0; at < 0 && !value.isEmpty() && i < box->count(); ++i)
            if (FixedText::clip(FixedText::cutToWidth(box->itemText(i), width))
                    .compare(value, Qt::CaseInsensitive) == 0)
                at = i;
        if (at >= 0)
            box->setCurrentIndex(at);
        else if (box->isEditable())
            box->setEditText(value);
        else
            box->setCurrentIndex(-1);
        // A value that matches no choice appears as the placeholder, so the user still sees what
        // the field holds; a match clears it again.
        if (!box->isEditable())
            box->setPlaceholderText(at >= 0 ? QString() : value);
        break;
    }
    case Kind::CheckBox:
        static_cast<QCheckBox*>(m_control.data())
            ->setChecked(m_onText.isEmpty()
                             ? record.number(m_field) == m_on
                             : record.text(m_field).compare(m_onText, Qt::CaseInsensitive) == 0);
        break;
    case Kind::SpinBox:
        static_cast<QSpinBox*>(m_control.data())->setValue(int(record.number(m_field)));
        break;
    case Kind::TextBox:
        static_cast<QPlainTextEdit*>(m_control.data())->setPlainText(record.text(m_field));
        break;
    }
}

void FieldBinding::displayOverflow() const
{
    // A picture of width 6 gives "######". Kinds other than entries and display labels keep what
    // they show.
    const QString hashes(m_picture.width(), u'#');
    if (m_kind == Kind::Entry)
        static_cast<QLineEdit*>(m_control.data())->setText(hashes);
    else if (m_kind == Kind::Display)
        static_cast<QLabel*>(m_control.data())->setText(hashes);
}

bool FieldBinding::take(Record& record, QString& problem) const
{
    // A control that is gone, read-only or disabled counts as taken with the record untouched, so
    // it cannot hold up the other fields.
    if (!m_control || !isEditable())
        return true;
    // Shared by the kinds whose control may yield text. A text field stores it as it stands; for
    // another field it must parse as a number and be accepted by the record, or the problem is
    // set.
    const auto setText = [&](const QString& text) {
        if (!isNumeric(record, m_field)) {
            record.setText(m_field, text);
            return true;
        }
        const std::optional<Decimal> d = Picture::of(QStringLiteral("@n-14")).parseNumber(text);
        if (!d || !record.setNumber(m_field, d->scaled())) {
            problem = QStringLiteral("\"%1\" is not a number.").arg(text);
            return false;
        }
        return true;
    };
    switch (m_kind) {
    case Kind::Display:
        return true;
    case Kind::Entry: {
        const QString typed = static_cast<QLineEdit*>(m_control.data())->text();
        switch (m_picture.kind()) {
        case Picture::Kind::Text:
            return setText(typed);
        case Picture::Kind::Number: {
            const std::optional<Decimal> d = m_picture.parseNumber(typed);
            // Starts as a failure, so text that does not parse ends up at the problem below
            // without a branch of its own.
            Status s(ErrorCode::ValueDoesNotFit);
            // A decimal field takes the parsed value directly. Other number fields accept whole
            // values only: 12.50 differs from itself at no decimal places and is refused.
            if (d)
                s = record.layout().field(m_field).type == FieldType::Decimal
                        ? record.setDecimal(m_field, *d)
                        : (d->withPlaces(0) == *d ? record.setNumber(m_field, d->scaled())
                                                  : Status(ErrorCode::ValueDoesNotFit));
            if (!s)
                problem = QStringLiteral("\"%1\" is not a number that fits %2.")
                              .arg(typed, m_picture.spec());
            return bool(s);
        }
        case Picture::Kind::Date: {
            // Dates and times are kept as numbers in the record, so the picture first turns the
            // text into a number and setNumber() stores it.
            const std::optional<qint32> day = m_picture.parseDate(typed);
            if (!day) {
                problem = QStringLiteral("\"%1\" is not a date.").arg(typed);
                return false;
            }
            return bool(record.setNumber(m_field, *day));
        }
        case Picture::Kind::Time: {
            const std::optional<qint32> time = m_picture.parseTime(typed);
            if (!time) {
                problem = QStringLiteral("\"%1\" is not a time.").arg(typed);
                return false;
            }
            return bool(record.setNumber(m_field, *time));
        }
        }
        return true;
    }
    case Kind::DropList: {
        // A value that matches no choice stays until the user chooses one.
        auto* box = static_cast<QComboBox*>(m_control.data());
        if (!box->isEditable() && box->currentIndex() < 0)
            return true;
        return setText(box->currentText());
    }
    case Kind::CheckBox: {
        const bool ticked = static_cast<QCheckBox*>(m_control.data())->isChecked();
        if (!m_onText.isEmpty()) {
            // An unticked box leaves a field that held neither text as it was,
            // so that opening and closing a record changes nothing.
            const bool wasOn = record.text(m_field).compare(m_onText, Qt::CaseInsensitive) == 0;
            // With "Yes" and "No" as the two texts, a field holding "Maybe" keeps it while the box
            // stays unticked and becomes "Yes" when it is ticked; a field holding "Yes" becomes
            // "No" when it is unticked.
            if (ticked || wasOn)
                record.setText(m_field, ticked ? m_onText : m_offText);
            return true;
        }
        return bool(record.setNumber(m_field, ticked ? m_on : m_off));
    }
    case Kind::SpinBox:
        return bool(record.setNumber(m_field, static_cast<QSpinBox*>(m_control.data())->value()));
    case Kind::TextBox:
        return setText(static_cast<QPlainTextEdit*>(m_control.data())->toPlainText());
    }
    return true;
}

bool FieldBinding::isEditable() const
{
    if (!m_control)
        return false;
    // A drop list is judged by whether it is enabled, the state setReadOnly() changes for it. The
    // other kinds ask isReadOnlyControl(), which reads the widget's own flag or, for a check box,
    // the property set by setCheckBoxReadOnly().
    switch (m_kind) {
    case Kind::Display:
        return false;
    case Kind::DropList:
        return m_control->isEnabled();
    default:
        return !isReadOnlyControl(m_control);
    }
}

void FieldBinding::setReadOnly(bool readOnly) const
{
    if (!m_control)
        return;
    // Each state set here has to be one that isEditable() recognises, because take() relies on
    // that answer to skip the control. A display label has no state to change, as it never counts
    // as editable.
    switch (m_kind) {
    case Kind::Entry:
        static_cast<QLineEdit*>(m_control.data())->setReadOnly(readOnly);
        break;
    case Kind::SpinBox:
        static_cast<QSpinBox*>(m_control.data())->setReadOnly(readOnly);
        break;
    case Kind::TextBox:
        static_cast<QPlainTextEdit*>(m_control.data())->setReadOnly(readOnly);
        break;
    case Kind::CheckBox:
        setCheckBoxReadOnly(m_control, readOnly);
        break;
    case Kind::DropList:
        m_control->setEnabled(!readOnly);
        break;
    case Kind::Display:
        break;
    }
}
