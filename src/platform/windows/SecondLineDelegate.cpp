/*
 * Builds a two-line cell text: the base class fills the style option, then a line separator and a
 * further field are appended to its text. That field is found by column in the list of lower
 * columns, by row in the model and by source among the row's records, and its picture formats it.
 * The model is held by reference and must outlive the delegate.
 */
#include "platform/windows/SecondLineDelegate.h"

SecondLineDelegate::SecondLineDelegate(const BrowseModel& model,
                                       std::vector<std::optional<BrowseColumn>> below,
                                       QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_below(std::move(below))
{
}

QString SecondLineDelegate::secondLine(const QModelIndex& index) const
{
    const int column = index.column();
    // Validity is tested first: an invalid index has column -1, which passes the size test but
    // would wrap to a huge size_t.
    if (!index.isValid() || column >= int(m_below.size()) || !m_below[size_t(column)] ||
        index.row() >= m_model.rowCount())
        return {};
    const BrowseColumn& c = *m_below[size_t(column)];
    const View::Row& row = m_model.rowAt(index.row());
    if (c.source < 0 || c.source >= int(row.records.size()))
        return {};
    const Record& record = row.records[size_t(c.source)];
    const Picture p = Picture::of(c.picture);
    switch (p.kind()) {
    case Picture::Kind::Text:
        return p.formatText(record.text(c.field)).trimmed();
    case Picture::Kind::Date:
        return p.formatDate(qint32(record.number(c.field))).trimmed();
    case Picture::Kind::Time:
        return p.formatTime(qint32(record.number(c.field))).trimmed();
    case Picture::Kind::Number:
        break;
    }
    return p.formatNumber(record.decimal(c.field)).trimmed();
}

void SecondLineDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const
{
    // This must come first, as it sets the text and alignment that are changed below.
    QStyledItemDelegate::initStyleOption(option, index);
    // The line separator keeps both lines in the cell's own alignment.
    option->text += QChar(QChar::LineSeparator) + secondLine(index);
    option->displayAlignment = (option->displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
}
