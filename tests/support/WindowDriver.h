#pragma once

#include "platform/files/ScriptedMessageBoxes.h"
#include "platform/storage/FieldRef.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class FormProcedure;
class QAction;
class QPushButton;
class QTableView;
class WindowProcedure;

// Works the program's windows in a test as a user would: finds them by
// title wherever they are shown (top-level or in the frame's workspace),
// waits for them or for a condition without ever waiting for good, answers
// message boxes through the scripted boxes, finds a form's control by the
// field it is bound to, presses buttons and types into entries.
class WindowDriver
{
public:
    // How long a wait goes on before it gives up: long enough for a loaded
    // machine, since a wait that succeeds returns as soon as it can.
    static constexpr int WaitMs = 10000;

    explicit WindowDriver(ScriptedMessageBoxes& boxes) : m_boxes(boxes) {}

    // Runs the event loop until `done` holds or `ms` have passed; false when
    // time ran out.
    static bool waitFor(const std::function<bool()>& done, int ms = WaitMs);
    // Lets queued steps and deferred deletes run.
    static void settle();
    // Waits until the list of `window` has no read left in the background
    // (a sort by a column, a total) and no long step under way; true at once
    // for any other window.
    static bool listSettled(QWidget* window, int ms = WaitMs);
    // Runs the event loop for `ms`, as time passing while the user does nothing.
    static void idle(int ms);
    // Runs the event loop until a timer of 10 ms has fired `turns` times, as
    // a wait on a timer lets it run; false when the loop was held meanwhile.
    static bool letTurn(int turns = 5);

    // The open windows of window procedures, in the order they were shown.
    static QList<QWidget*> windows(const QString& title = QString());
    // The index-th window titled `title`, once it is open; null on time-out.
    static QWidget* window(const QString& title, int index = 0, int ms = WaitMs);
    // Waits until no window titled `title` is open.
    static bool gone(const QString& title, int ms = WaitMs);
    // A shown top-level window of any kind (the frame, a dialog) titled
    // `title`, at once; null when none is open.
    static QWidget* topLevel(const QString& title);
    static WindowProcedure* procedure(QWidget* window);
    static FormProcedure* form(QWidget* window);

    // A button by its name ("OK", "Cancel", "Insert", ...).
    static QPushButton* button(QWidget* window, const QString& name);
    // The control of a form bound to `field`, as type T; null when none.
    template <typename T = QWidget> static T* control(QWidget* window, FieldRef field)
    {
        return qobject_cast<T*>(boundControl(window, field));
    }
    // A child of `window` by its name, as type T; null when none.
    template <typename T = QWidget> static T* child(QWidget* window, const QString& name)
    {
        return window ? window->findChild<T*>(name) : nullptr;
    }
    // The item `item` of the menu `menu` in the window's menu bar.
    static QAction* menuItem(QWidget* window, const QString& menu, const QString& item);
    static QTableView* list(QWidget* window);
    static QString cell(QWidget* window, int row, int column);
    static int currentRow(QWidget* window);

    static void click(QPushButton* button);
    static void click(QWidget* target, Qt::MouseButton mouseButton = Qt::LeftButton);
    static void doubleClick(QWidget* target);
    // Replaces the text of an entry (line edit, spin box, drop list) by
    // typing; an empty text empties it.
    static void type(QWidget* entry, const QString& text);
    static void key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Gives `control` the focus as a click or Tab would.
    static void focus(QWidget* control);
    // Waits until `window` is on the screen; false when it did not get there.
    static bool exposed(QWidget* window, int ms = WaitMs);
    // Makes `window` the active window; false when it did not become so.
    static bool activate(QWidget* window, int ms = WaitMs);
    // Closes the window as its close box would, in the workspace or not.
    static void close(QWidget* window);
    // The colour most of `control`'s pixels have as its window draws it
    // (what lies under a see-through control shows through); transparent
    // where nothing is drawn.
    static QColor drawnColour(QWidget* control);
    // A click and a key as the window system delivers them: to the window
    // that has `target` (the frame, for a window in its workspace), which
    // hands a click on to an open list or menu; a key goes to the open list
    // or menu, which holds the keyboard while it is open.
    static void clickThroughWindow(QWidget* target, QPoint at);
    static void keyThroughWindow(QWidget* target, int key);

    // The answer for the next message box; the titles of those shown so far.
    void answer(int button) { m_boxes.answerNext(button); }
    QStringList messages() const { return m_boxes.titles(); }
    const QList<Message>& shownMessages() const { return m_boxes.shown(); }
    void forgetMessages() { m_boxes.clear(); }
    bool waitForMessage(const QString& title, int ms = WaitMs) const;

private:
    static QWidget* boundControl(QWidget* window, FieldRef field);

    ScriptedMessageBoxes& m_boxes;
};
