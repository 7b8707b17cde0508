/*
 * Checks how themed controls are drawn and how they react to the pointer, using a library that
 * records draw requests as "theme:part:state" strings in place of painting. The fixture hands the
 * library to the manager, builds a window and then attaches the theming to it, in that order.
 * Pointer position is simulated: events are sent straight to a control, while the hover poll reads
 * the fixture's cursor field, so a test can move one without the other. Painting a control clears
 * the record first, so each list holds one repaint.
 */
#include "support/WindowDriver.h"
#include "ui/XPThemeCombo.h"
#include "ui/XPThemeManager.h"
#include "ui/XPThemeSpin.h"
#include "ui/XPThemeWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A theme library that draws nothing and writes down what it was asked to draw.
class RecordingLibrary : public ThemeLibrary
{
public:
    // Keeps a reference to the caller's list, which must therefore outlive the library.
    explicit RecordingLibrary(QStringList& drawn, bool classic = false)
        : m_drawn(drawn), m_classic(classic)
    {
    }
    Theme openTheme(QWidget*, const QString& name) override
    {
        if (m_classic)
            return 0;
        const QStringList known = {QStringLiteral("Edit"), QStringLiteral("Combobox"),
                                   QStringLiteral("Spin")};
        // Handles are the position in the list plus one: Edit 1, Combobox 2, Spin 3. An unknown
        // name gives -1 + 1 = 0, the same answer as the classic look gives for no theme.
        return Theme(known.indexOf(name) + 1);
    }
    void closeTheme(Theme) override {}
    void drawPart(Theme theme, QPainter& painter, int part, int state, const QRect&) override
    {
        // The drawing goes onto the control's overlay.
        auto* onto = dynamic_cast<QWidget*>(painter.device());
        // Drops requests for other controls, and those painted onto something that is not a
        // widget, because a repaint may reach neighbours too.
        if (only && (!onto || onto->parentWidget() != only))
            return;
        // Indexed by the handle, so the order must match the list in openTheme, with a placeholder
        // for 0.
        static const char* names[] = {"?", "Edit", "Combobox", "Spin"};
        m_drawn << QStringLiteral("%1:%2:%3").arg(QLatin1String(names[theme])).arg(part).arg(state);
    }
    void drawParentBackground(QWidget*, QPainter&, const QRect&) override {}

    // Only what is drawn on this control counts, when set.
    static inline QWidget* only = nullptr;

private:
    QStringList& m_drawn;
    bool m_classic;
};

class XPThemeTest : public ::testing::Test
{
protected:
    void build()
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        entry = new QLineEdit(window.get());
        drop = new QComboBox(window.get());
        drop->addItems({QStringLiteral("CRT"), QStringLiteral("MCE")});
        spin = new QSpinBox(window.get());
        // Leaves each half of the spin box at least 12 pixels high, so points 4 from the top and 5
        // from the bottom fall into different halves.
        spin->setMinimumHeight(24);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 entry, drop, spin, new QPlainTextEdit(window.get()),
                 new QCheckBox(QStringLiteral("Check"), window.get()),
                 new QRadioButton(QStringLiteral("Radio"), window.get())})
            layout->addWidget(w);
        window->resize(240, 220);
        window->show();
        ASSERT_TRUE(WindowDriver::exposed(window.get()));
    }
    void start(bool withLibrary = true, bool classic = false)
    {
        // A null library stands for a system without visual styles; the classic flag gives a
        // library that opens no theme.
        manager.Construct(withLibrary ? std::make_unique<RecordingLibrary>(drawn, classic)
                                      : nullptr);
        // The first function is read again at each poll, so changing the cursor field is enough to
        // move the pointer. The second finds the real widget at that place.
        manager.setPointerSource([this] { return cursor; },
                                 [](const QPoint& p) { return QApplication::widgetAt(p); });
        build();
        themed = XPThemeWindow::attachTo(window.get(), &manager);
    }
    // What one paint of `control` draws.
    QStringList paint(QWidget* control)
    {
        // Throws away what earlier events or paints recorded. The repaint below runs at once, so
        // the list is complete when it is returned.
        drawn.clear();
        RecordingLibrary::only = control;
        control->repaint();
        RecordingLibrary::only = nullptr;
        return drawn;
    }
    void move(QWidget* control, QPoint at)
    {
        // The field and the event must agree: the event makes the control hot, and the next poll
        // would undo that if the field still pointed elsewhere.
        cursor = control->mapToGlobal(at);
        QMouseEvent event(QEvent::MouseMove, at, control->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(control, &event);
    }
    void press(QWidget* control, QPoint at)
    {
        // Sends a press with no release and leaves the cursor field alone, so the pointer stays
        // where the last move put it.
        QMouseEvent event(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control, &event);
    }
    template <typename T> T* object(QWidget* control)
    {
        // Gives null both when the window was not themed and when the control's object has another
        // type.
        return dynamic_cast<T*>(themed ? themed->objectOf(control) : nullptr);
    }

    // Declared before the manager and so destroyed after it, because the library given to the
    // manager writes into this list.
    QStringList drawn;
    QPoint cursor{-1000, -1000};
    XPThemeManager manager;
    std::unique_ptr<QWidget> window;
    XPThemeWindow* themed = nullptr;
    QLineEdit* entry = nullptr;
    QComboBox* drop = nullptr;
    QSpinBox* spin = nullptr;
};

} // namespace

// Each control's parts in their states: normal, read-only, hot, pressed, disabled.
TEST_F(XPThemeTest, ControlsAreDrawnInTheStateTheyAreIn)
{
    start();
    ASSERT_NE(themed, nullptr);
    ASSERT_EQ(themed->controls().size(), 3u) << "text box, check box and radio button stay plain";
    EXPECT_EQ(window->property(XPThemeWindow::WindowProperty).value<QObject*>(), themed);
    const QPoint upHalf(spin->width() - 5, 4);
    const QPoint downHalf(spin->width() - 5, spin->height() - 5);
    struct Case
    {
        const char* name;
        std::function<void()> act;
        QWidget* control;
        QStringList drawn;
    };
    // The cases run in order on one window and build on each other: a hot button stays hot for the
    // next case. The expected lists are in drawing order, the frame before its buttons.
    const Case cases[] = {
        {"entry normal", [] {}, entry, {"Edit:1:1"}},
        {"entry read-only", [this] { entry->setReadOnly(true); }, entry, {"Edit:1:6"}},
        {"entry disabled", [this] { entry->setEnabled(false); }, entry, {"Edit:1:4"}},
        {"entry enabled again",
         [this] {
             // Undoes both earlier changes, since the read-only state would otherwise show again
             // once the box is enabled.
             entry->setEnabled(true);
             entry->setReadOnly(false);
         },
         entry,
         {"Edit:1:1"}},
        {"drop list normal", [] {}, drop, {"Edit:1:1", "Combobox:1:1"}},
        {"drop list hot", [this] { move(drop, QPoint(5, 5)); }, drop, {"Edit:1:1", "Combobox:1:2"}},
        {"drop list pressed",
         [this] { press(drop, QPoint(5, 5)); },
         drop,
         {"Edit:1:1", "Combobox:1:3"}},
        {"drop list closed again",
         [this] { press(drop, QPoint(5, 5)); },
         drop,
         {"Edit:1:1", "Combobox:1:2"}},
        {"drop list disabled",
         [this] { drop->setEnabled(false); },
         drop,
         {"Edit:1:4", "Combobox:1:4"}},
        {"spin normal", [] {}, spin, {"Edit:1:1", "Spin:1:0", "Spin:2:0"}},
        {"spin upper half hot",
         [&] { move(spin, upHalf); },
         spin,
         {"Edit:1:1", "Spin:1:2", "Spin:2:0"}},
        {"spin lower half hot",
         [&] { move(spin, downHalf); },
         spin,
         {"Edit:1:1", "Spin:1:0", "Spin:2:2"}},
        {"spin lower half pressed",
         [&] { press(spin, downHalf); },
         spin,
         {"Edit:1:1", "Spin:1:0", "Spin:2:3"}},
        {"spin disabled",
         [this] { spin->setEnabled(false); },
         spin,
         {"Edit:1:4", "Spin:1:4", "Spin:2:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(paint(c.control), c.drawn);
    }
    // The second press closed the list that the first one had opened.
    EXPECT_FALSE(drop->view()->isVisible());
}

// The hot button goes back to normal once the pointer has left, on the
// 100 ms poll, and the poll runs only while the pointer is over the control.
TEST_F(XPThemeTest, LeavingAControlClearsItsHotStateAndStopsThePoll)
{
    start();
    auto* combo = object<XPThemeCombo>(drop);
    auto* spinObject = object<XPThemeSpin>(spin);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(spinObject, nullptr);
    EXPECT_FALSE(combo->isHoverTimerRunning());
    move(drop, QPoint(5, 5));
    EXPECT_EQ(combo->buttonState(), XPThemeCombo::ButtonState::Hot);
    EXPECT_TRUE(combo->isHoverTimerRunning());
    // Long enough for two polls of 100 ms, which must leave the button hot while the pointer is
    // over it.
    WindowDriver::idle(250);
    EXPECT_EQ(combo->buttonState(), XPThemeCombo::ButtonState::Hot) << "still over it";
    // Only the field changes and no event is sent, so the poll alone can notice that the pointer
    // has gone.
    cursor = QPoint(-1000, -1000);
    EXPECT_TRUE(WindowDriver::waitFor(
        [&] { return combo->buttonState() == XPThemeCombo::ButtonState::Left; }, 1000));
    EXPECT_FALSE(combo->isHoverTimerRunning());

    move(spin, QPoint(spin->width() - 5, 4));
    EXPECT_EQ(spinObject->upState(), XPThemeSpin::ButtonState::Hot);
    cursor = QPoint(-1000, -1000);
    EXPECT_TRUE(WindowDriver::waitFor(
        [&] { return spinObject->upState() == XPThemeSpin::ButtonState::Normal; }, 1000));
    // Both arrows have to be back to normal, not just the one that was hot.
    EXPECT_EQ(spinObject->downState(), XPThemeSpin::ButtonState::Normal);
    EXPECT_FALSE(spinObject->isHoverTimerRunning());
}

// Without visual styles nothing is touched; with the classic look the
// objects exist but stay inert; closing gives every control back.
TEST_F(XPThemeTest, NothingIsDrawnWithoutStylesAndDestructGivesTheControlsBack)
{
    {
        // The three blocks share one fixture, so start runs again in each, replacing the window
        // and its controls. Destruct comes before the next Construct.
        start(false);
        EXPECT_FALSE(manager.IsActive());
        EXPECT_EQ(themed, nullptr);
        EXPECT_TRUE(window->findChildren<QWidget*>(QStringLiteral("XPThemeOverlay")).isEmpty());
        EXPECT_TRUE(paint(drop).isEmpty());
        manager.Destruct();
    }
    {
        start(true, true);
        ASSERT_NE(themed, nullptr);
        EXPECT_EQ(themed->controls().size(), 3u);
        // The objects were created, but with no theme to open they leave drawing and mouse presses
        // to the controls.
        for (const auto& o : themed->controls())
            EXPECT_FALSE(o->isThemed());
        EXPECT_TRUE(paint(drop).isEmpty());
        EXPECT_TRUE(paint(spin).isEmpty());
        EXPECT_FALSE(window->property(XPThemeWindow::WindowProperty).isValid());
        press(drop, QPoint(5, 5));
        EXPECT_TRUE(drop->view()->isVisible()) << "the combo box's own handling";
        // Closes the list opened by the press before the manager is shut down.
        drop->hidePopup();
        manager.Destruct();
    }
    {
        start();
        ASSERT_NE(themed, nullptr);
        EXPECT_TRUE(entry->property(XPThemeControl::ControlProperty).isValid());
        // Deleting the window's theming object by itself must remove the properties and overlays,
        // while the window and its controls live on.
        delete themed;
        EXPECT_FALSE(window->property(XPThemeWindow::WindowProperty).isValid());
        for (QWidget* control : std::initializer_list<QWidget*>{entry, drop, spin})
            EXPECT_FALSE(control->property(XPThemeControl::ControlProperty).isValid());
        EXPECT_TRUE(window->findChildren<QWidget*>(QStringLiteral("XPThemeOverlay")).isEmpty());
        EXPECT_TRUE(paint(entry).isEmpty());
    }
}
