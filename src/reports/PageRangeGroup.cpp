/*
 * Builds a titled box of four radio buttons with two page boxes below them. The button ids 1 to 4
 * are the option values that set() takes and option() returns, so the order of the choices is part
 * of the interface. Toggling a button or calling set() ends in follow(), which enables the page
 * boxes for option 4 alone.
 */
#include "reports/PageRangeGroup.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* pageBox(QWidget* parent, const QString& name, const QString& tip)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setToolTip(tip);
    box->setStatusTip(tip);
    // Both boxes stand at 1 of 1 until set() brings the page count.
    box->setRange(1, 1);
    return box;
}

} // namespace

PageRangeGroup::PageRangeGroup(const QString& title, const QString& verb, QWidget* parent)
    : QGroupBox(title, parent), m_options(new QButtonGroup(this)),
      m_from(pageBox(this, QStringLiteral("From:"), QStringLiteral("Select Starting Page"))),
      m_to(pageBox(this, QStringLiteral("To:"), QStringLiteral("Select Ending Page")))
{
    struct Choice
    {
        const char* text;
        QString tip;
    };
    const Choice choices[] = {
        {"All Pages", verb + QStringLiteral(" All Pages")},
        {"Marked Pages Only", verb + QStringLiteral(" Marked Pages Only")},
        {"Unmarked Pages Only", verb + QStringLiteral(" Unmarked Pages Only")},
        {"Range of Pages", verb + QStringLiteral(" A Range Of Pages")},
    };
    auto* layout = new QVBoxLayout(this);
    int id = 1;
    for (const Choice& c : choices) {
        auto* radio = new QRadioButton(QString::fromLatin1(c.text), this);
        radio->setObjectName(QString::fromLatin1(c.text));
        radio->setToolTip(c.tip);
        radio->setStatusTip(id == 2 ? verb + QStringLiteral(" Mark Pages Only") : c.tip);
        m_options->addButton(radio, id++);
        layout->addWidget(radio);
    }
    auto* range = new QFormLayout;
    range->addRow(QStringLiteral("From:"), m_from);
    range->addRow(QStringLiteral("To:"), m_to);
    layout->addLayout(range);
    // Connected after the buttons are made; follow() reads the checked id itself, so it does not
    // matter which button was toggled.
    connect(m_options, &QButtonGroup::idToggled, this, [this] { follow(); });
}

void PageRangeGroup::set(quint8 option, qint32 from, qint32 to, qint32 pages, bool anyMarked)
{
    choice(2)->setEnabled(anyMarked);
    choice(3)->setEnabled(anyMarked);
    // An empty report still gets the range 1 to 1. The ranges must be set before the values,
    // because a spin box clamps to its current range: with 3 pages, a `to` of 9 becomes 3.
    const int last = std::max(1, pages);
    m_from->setRange(1, last);
    m_to->setRange(1, last);
    m_from->setValue(from);
    m_to->setValue(to);
    // An unknown option, or 2 or 3 while no page is marked, falls back to all pages.
    QAbstractButton* chosen = m_options->button(option);
    if (!chosen || !chosen->isEnabled())
        chosen = m_options->button(1);
    chosen->setChecked(true);
    // Needed although toggling calls it too: checking a button that is already checked emits no
    // signal.
    follow();
}

quint8 PageRangeGroup::option() const
{
    // checkedId() is -1 while nothing is checked, which reads as 1, all pages.
    return quint8(std::max(1, m_options->checkedId()));
}

qint32 PageRangeGroup::from() const
{
    return m_from->value();
}

qint32 PageRangeGroup::to() const
{
    return m_to->value();
}

QRadioButton* PageRangeGroup::choice(quint8 option) const
{
    return qobject_cast<QRadioButton*>(m_options->button(option));
}

void PageRangeGroup::follow()
{
    const bool range = option() == 4;
    m_from->setEnabled(range);
    m_to->setEnabled(range);
}
