/*
 * Asks for a grid size with two spin boxes. Init() fills them from the constructor's values; OK
 * and the close box both copy them back through takeValues() before posting Completed, so closing
 * the window does not discard a change. across() and down() return the copies and do not need the
 * boxes.
 */
#include "reports/DisplayWindow.h"

#include "reports/DialogButtons.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

DisplayWindow::DisplayWindow(ProgramThread& thread, qint32 across, qint32 down)
    : WindowProcedure(thread, QStringLiteral("SelectWindow"), QStringLiteral("blueback.jpg")),
      m_startAcross(across), m_startDown(down)
{
}

qint32 DisplayWindow::across() const
{
    return m_startAcross;
}

qint32 DisplayWindow::down() const
{
    return m_startDown;
}

void DisplayWindow::takeValues()
{
    // Settles text still being edited before value() is read; a box left empty returns to its last
    // valid number.
    m_across->interpretText();
    m_down->interpretText();
    m_startAcross = m_across->value();
    m_startDown = m_down->value();
}

int DisplayWindow::Init()
{
    auto* window = new QWidget;
    window->setWindowTitle(Caption);
    auto* group = new QGroupBox(QStringLiteral("Pages Displayed"), window);
    auto spin = [group](const QString& name, qint32 value) {
        auto* box = new QSpinBox(group);
        box->setObjectName(name);
        box->setRange(1, 10);
        // Clamped to the range: a start value of 0 shows as 1, and 12 as 10.
        box->setValue(value);
        return box;
    };
    m_across = spin(QStringLiteral("Across"), m_startAcross);
    m_down = spin(QStringLiteral("Down"), m_startDown);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Across"), m_across);
    form->addRow(QStringLiteral("Down"), m_down);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(group);
    QPushButton* ok = DialogButtons::add(window, layout, QString()).ok;
    connect(ok, &QPushButton::clicked, this, [this] {
        takeValues();
        post(RequestResult::Completed);
    });
    setWindow(window);
    openWindow();
    return 0;
}

void DisplayWindow::closeRequested()
{
    takeValues();
    post(RequestResult::Completed);
}
