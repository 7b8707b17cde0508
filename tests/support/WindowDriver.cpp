#include "WindowDriver.h"

#include "platform/windows/BrowseProcedure.h"
#include "platform/windows/FormProcedure.h"
#include "platform/windows/WindowProcedure.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

bool WindowDriver::waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(2);
    }
    return true;
}

bool WindowDriver::listSettled(QWidget* window, int ms)
{
    auto* list = dynamic_cast<BrowseProcedure*>(procedure(window));
    if (!list)
        return true;
    const QPointer<BrowseProcedure> alive(list);
    return waitFor(
        [&] {
            return !alive || !alive->model() ||
                   (!alive->isStepping() && alive->model()->background().pending() == 0);
        },
        ms);
}

void WindowDriver::settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

bool WindowDriver::letTurn(int turns)
{
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(10);
    return waitFor([&] { return ticks >= turns; });
}

void WindowDriver::idle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(2);
    }
}

QList<QWidget*> WindowDriver::windows(const QString& title)
{
    QList<QWidget*> shown;
    const auto take = [&](QWidget* w) {
        if (w && w->isVisible() && WindowProcedure::of(w) &&
            (title.isNull() || w->windowTitle() == title) && !shown.contains(w))
            shown << w;
    };
    for (QWidget* top : QApplication::topLevelWidgets()) {
        take(top);
        QList<QMdiArea*> areas = top->findChildren<QMdiArea*>();
        if (auto* area = qobject_cast<QMdiArea*>(top))
            areas.prepend(area);
        for (QMdiArea* area : areas)
            for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
                take(sub->widget());
    }
    return shown;
}

QWidget* WindowDriver::window(const QString& title, int index, int ms)
{
    waitFor([&] { return windows(title).size() > index; }, ms);
    const QList<QWidget*> found = windows(title);
    return index < found.size() ? found[index] : nullptr;
}

bool WindowDriver::gone(const QString& title, int ms)
{
    return waitFor([&] { return windows(title).isEmpty(); }, ms);
}

QWidget* WindowDriver::topLevel(const QString& title)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == title)
            return top;
    return nullptr;
}

WindowProcedure* WindowDriver::procedure(QWidget* window)
{
    return WindowProcedure::of(window);
}

FormProcedure* WindowDriver::form(QWidget* window)
{
    return qobject_cast<FormProcedure*>(WindowProcedure::of(window));
}

QWidget* WindowDriver::boundControl(QWidget* window, FieldRef field)
{
    FormProcedure* f = form(window);
    return f ? f->control(field) : nullptr;
}

QPushButton* WindowDriver::button(QWidget* window, const QString& name)
{
    return window ? window->findChild<QPushButton*>(name) : nullptr;
}

QAction* WindowDriver::menuItem(QWidget* window, const QString& menu, const QString& item)
{
    auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar)
        return nullptr;
    for (QAction* m : bar->actions())
        if (m->text() == menu && m->menu())
            for (QAction* a : m->menu()->actions())
                if (a->text() == item)
                    return a;
    return nullptr;
}

QTableView* WindowDriver::list(QWidget* window)
{
    return window ? window->findChild<QTableView*>() : nullptr;
}

QString WindowDriver::cell(QWidget* window, int row, int column)
{
    return list(window)->model()->index(row, column).data().toString();
}

int WindowDriver::currentRow(QWidget* window)
{
    return list(window)->currentIndex().row();
}

void WindowDriver::click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowDriver::click(QWidget* target, Qt::MouseButton mouseButton)
{
    QTest::mouseClick(target, mouseButton);
}

void WindowDriver::doubleClick(QWidget* target)
{
    QTest::mouseDClick(target, Qt::LeftButton);
}

void WindowDriver::type(QWidget* entry, const QString& text)
{
    QWidget* target = entry;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(entry))
        target = spin->findChild<QLineEdit*>();
    else if (auto* box = qobject_cast<QComboBox*>(entry); box && box->isEditable())
        target = box->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(target))
        line->selectAll();
    // Typing nothing over the selection would leave it standing.
    if (text.isEmpty())
        QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClicks(target, text);
}

void WindowDriver::key(QWidget* target, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void WindowDriver::focus(QWidget* control)
{
    control->setFocus(Qt::TabFocusReason);
}

bool WindowDriver::exposed(QWidget* window, int ms)
{
    return waitFor(
        [window] { return window->windowHandle() && window->windowHandle()->isExposed(); }, ms);
}

bool WindowDriver::activate(QWidget* window, int ms)
{
    window->activateWindow();
    return waitFor([window] { return window->isActiveWindow(); }, ms);
}

void WindowDriver::close(QWidget* window)
{
    WindowProcedure* owner = procedure(window);
    QWidget* frame = owner ? owner->hostFrame() : nullptr;
    (frame ? frame : window)->close();
}

bool WindowDriver::waitForMessage(const QString& title, int ms) const
{
    return waitFor([&] { return m_boxes.titles().contains(title); }, ms);
}

QColor WindowDriver::drawnColour(QWidget* control)
{
    if (!control)
        return {};
    QWidget* window = control->window();
    const QImage image =
        window->grab(QRect(control->mapTo(window, QPoint(0, 0)), control->size())).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    return QColor::fromRgba(most);
}

void WindowDriver::clickThroughWindow(QWidget* target, QPoint at)
{
    QWidget* top = target->window();
    QWindow* handle = top->windowHandle();
    const QPoint inWindow = target->mapTo(top, at);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, inWindow);
    // A person's button comes up a moment later, within a double click's time.
    idle(50);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, inWindow);
    settle();
}

void WindowDriver::keyThroughWindow(QWidget* target, int key)
{
    // An open list or menu holds the keyboard: the key goes to its window.
    QWidget* popup = QApplication::activePopupWidget();
    QWindow* handle = popup ? popup->windowHandle() : target->window()->windowHandle();
    QTest::keyClick(handle, Qt::Key(key));
    settle();
}
