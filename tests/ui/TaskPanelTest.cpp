/*
 * Drives a task panel with synthetic mouse events and setter calls, then checks the pixels it
 * draws, the hot rectangles it reports and the clicks it passes on. A click travels from QTest
 * into the panel, which calls TakeClick; the recording override only stores it, so a clicked
 * header does not open by itself and the tests open headers through ExpandHeader. Expected
 * positions are worked out from the fixture's edge constants, the header height of the look and
 * the 60 or 23 pixel row step, so a change to the fixture's size, borders or contents moves many
 * of the numbers below.
 */
#include "ui/TaskPanel.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One reported click. A click on a header has task 0 and a value of 1 if that header was open at
// the time, 0 if it was closed.
struct Click
{
    qint32 header, task, value;
    bool operator==(const Click&) const = default;
};

// Stands in for the panel's owner: it keeps the clicks in order and does not call the base
// handler, so what a test sees is the panel's own reaction alone.
class RecordingPanel : public TaskPanel
{
public:
    using TaskPanel::TaskPanel;
    std::vector<Click> clicks;

protected:
    void TakeClick(qint32 header, qint32 task, quint8 button, qint32 value) override
    {
        // The button number is checked here and not stored, because the tests click with the left
        // button only.
        EXPECT_EQ(button, 1);
        clicks.push_back({header, task, value});
    }
};

// A panel of 150 by 400 pixels with both borders, so that its inner area is
// (6, 6) to (144, 394): "One" with three large tasks (the last without an
// icon), "Two" with small icons (the second without an icon) and "Three"
// with eight tasks, more than fit.
class TaskPanelTest : public ::testing::Test
{
protected:
    // The outer border takes 5 pixels and the inner one 1, so the edges are 0 + 6, 150 - 6 and 400
    // - 6. Drawing ends one pixel before Right and Bottom, which is why pixels are sampled at
    // Right - 1, while hot rectangles include Right itself.
    static constexpr int W = 150, H = 400, Left = 6, Right = 144, Bottom = 394;

    explicit TaskPanelTest(bool gradient = true) : panel(nullptr, gradient)
    {
        // AddTask names no header: a task joins the header added last, so the order of these calls
        // decides which tasks belong together. The returned ids are kept because they are random.
        one = panel.AddHeader(QStringLiteral("One"), QStringLiteral("nettalk.ico"));
        ones = {panel.AddTask(QStringLiteral("Computers"), QStringLiteral("PC.ico")),
                panel.AddTask(QStringLiteral("Servers"), QStringLiteral("Server2.ico")),
                panel.AddTask(QStringLiteral("Plain"), QString())};
        // The last argument asks for small icons, which gives this header the short rows.
        two = panel.AddHeader(QStringLiteral("Two"), QStringLiteral("Print.ico"), true);
        twos = {panel.AddTask(QStringLiteral("Listing"), QStringLiteral("List.ico")),
                panel.AddTask(QStringLiteral("No icon"), QString())};
        three = panel.AddHeader(QStringLiteral("Three"), QStringLiteral("note.ico"));
        for (int i = 1; i <= 8; ++i)
            threes.push_back(
                panel.AddTask(QStringLiteral("Task %1").arg(i), QStringLiteral("list.ico")));
        panel.resize(W, H);
        panel.show();
        panel.Init(TaskPanel::Style::Gradient, true, true);
    }

    // Grabbing renders the panel at once, without waiting for the event loop. Image and widget
    // coordinates agree only at a device pixel ratio of 1.
    QImage paint() { return panel.grab().toImage(); }
    // A pixel and a colour compared as the 8-bit values that are drawn.
    static QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y); }
    static QRgb rgb(const QColor& colour) { return colour.rgb(); }
    // For pixels one row inside a gradient, which has already moved a little from its end colour.
    // A channel may differ by up to 7; 8 fails.
    static bool near(QRgb a, const QColor& b)
    {
        return std::abs(qRed(a) - b.red()) < 8 && std::abs(qGreen(a) - b.green()) < 8 &&
               std::abs(qBlue(a) - b.blue()) < 8;
    }
    // Both corners are part of the rectangle, as QRect takes them: hot(6, 7, 144, 36) is 139
    // pixels wide and 30 high.
    static QRect hot(int left, int top, int right, int bottom)
    {
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }
    // Presses and releases, then paints, so the next step starts from a painted panel. A test
    // about the time before a repaint has to call QTest::mouseClick itself.
    void click(QPoint at)
    {
        QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, at);
        paint();
    }
    void clickHeader(qint32 header) { click(panel.headerHotRect(header).center()); }
    void move(QPoint at) { QTest::mouseMove(&panel, at); }

    RecordingPanel panel;
    qint32 one, two, three;
    std::vector<qint32> ones, twos, threes;
};

class NoGradientTaskPanelTest : public TaskPanelTest
{
protected:
    // Passes false on to the panel's constructor, so the same headers and tasks are built in a
    // panel that has no gradient fill.
    NoGradientTaskPanelTest() : TaskPanelTest(false) {}
};

TEST_F(TaskPanelTest, IdsAreRandomDistinctAndOnlyTheFirstHeaderStartsOpen)
{
    const QList<qint32> headers = panel.headerIds();
    ASSERT_EQ(headers.size(), 3);
    for (qint32 id : headers) {
        EXPECT_GE(id, 1);
        EXPECT_EQ(panel.taskIds(id).size(), id == one ? 3 : id == two ? 2 : 8);
    }
    EXPECT_EQ(QSet<qint32>(headers.begin(), headers.end()).size(), 3);
    EXPECT_EQ(QSet<qint32>(threes.begin(), threes.end()).size(), 8);
    EXPECT_TRUE(panel.isExpanded(one));
    EXPECT_FALSE(panel.isExpanded(two));
    EXPECT_FALSE(panel.isExpanded(three));

    // The calls in these tests start from a closed header, and it ends up open when either flag is
    // true. With both false it stays closed.
    panel.ExpandHeader(three, false, true);
    // Adding the three booleans counts the open headers, so opening "Three" must have closed
    // "One".
    EXPECT_EQ(panel.isExpanded(one) + panel.isExpanded(two) + panel.isExpanded(three), 1);
    EXPECT_TRUE(panel.isExpanded(three));
    // Even though "Two" was closed already, the call also closes "Three", which leaves no header
    // open.
    panel.ExpandHeader(two, false, false);
    EXPECT_FALSE(panel.isExpanded(two));
    EXPECT_FALSE(panel.isExpanded(three));
    // Unknown ids change nothing.
    panel.SetTaskEnabled(one, 0x7fffffff, false);
    // The call above pairs a real header with an unknown task, this one an unknown header with a
    // real task. Both ids have to match before a task is changed.
    panel.SetTaskVisible(0x7fffffff, ones[0], false);
    EXPECT_TRUE(panel.isTaskEnabled(one, ones[0]));
    EXPECT_TRUE(panel.isTaskVisible(one, ones[0]));
}

// Headers of 30 pixels in the gradient look and 20 in the flat one; the
// open header's tasks in 55-pixel rows 60 apart; the headers after it docked
// to the bottom, the last ending on the inner edge, neighbours sharing a row.
TEST_F(TaskPanelTest, HeadersAndRowsLieWhereTheLookMeasuresThem)
{
    for (TaskPanel::Style style : {TaskPanel::Style::Gradient, TaskPanel::Style::Flat}) {
        SCOPED_TRACE(int(style));
        const int h = style == TaskPanel::Style::Gradient ? 30 : 20;
        panel.SetStyle(style);
        const QImage image = paint();
        // The hot area lies one pixel lower than the drawing: in the gradient look the header is
        // drawn on rows 6 to 35 and reacts on rows 7 to 36.
        EXPECT_EQ(panel.headerHotRect(one), hot(Left, Left + 1, Right, Left + h));
        for (int j = 0; j < 3; ++j) {
            // With h = 30 the rows start at 39, 99 and 159 and the last one ends at 213. With h =
            // 20 they start at 29, 89 and 149.
            const int top = Left + h + 3 + 60 * j;
            EXPECT_EQ(panel.taskHotRect(one, ones[size_t(j)]), hot(Left, top, Right, top + 54));
        }
        // First drawn row of "Two". For h = 30 it is 394 - 60 + 1 = 335, so "Two" reacts on 336 to
        // 364 and "Three" on 365 to 393.
        const int docked = Bottom - 2 * h + 1;
        EXPECT_EQ(panel.headerHotRect(two), hot(Left, docked + 1, Right, docked + h - 1));
        EXPECT_EQ(panel.headerHotRect(three), hot(Left, docked + h, Right, docked + 2 * h - 2));
        // "Three" begins on the last drawn row of "Two", hence h - 1: 335 + 29 + 30 = 394. Without
        // the shared row the stack would be one pixel too tall.
        EXPECT_EQ(docked + h - 1 + h, Bottom);
        EXPECT_TRUE(panel.taskHotRect(two, twos[0]).isNull()) << "a closed header's task";

        // The header's own drawing at its measured edges.
        const int mid = Left + h / 2;
        if (style == TaskPanel::Style::Gradient) {
            // Left also serves as the top coordinate here, since the inner area starts at 6 in
            // both directions.
            EXPECT_EQ(at(image, Left, Left), rgb(panel.headerColors().border));
            EXPECT_EQ(at(image, Right - 1, Left + h - 1), rgb(panel.headerColors().border));
            // Sampled near the right edge, away from icon and title, and one row inside the
            // border: the gradient runs from gradientFrom at the top to gradientTo at the bottom.
            EXPECT_TRUE(near(at(image, Right - 3, Left + 1), panel.headerColors().gradientFrom));
            EXPECT_TRUE(near(at(image, Right - 3, Left + h - 2), panel.headerColors().gradientTo));
        } else {
            EXPECT_EQ(at(image, Right - 4, mid), rgb(panel.headerColors().background));
            EXPECT_EQ(at(image, Left, Left), rgb(panel.headerBorderColors().gradientFrom));
            EXPECT_EQ(at(image, Right - 4, Left + h - 2),
                      rgb(panel.headerBorderColors().gradientTo));
            EXPECT_EQ(at(image, Right - 4, Left + h - 1),
                      rgb(panel.headerBorderColors().background));
            // A hovered closed header that is not the last gets two more lines.
            const QColor text = panel.headerBorderColors().text;
            // Taken before the pointer moves, so that the same pixel can be seen to change to the
            // text colour when the header is hovered.
            EXPECT_EQ(at(image, Left + 5, docked + h - 2),
                      rgb(panel.headerBorderColors().gradientTo));
            move(panel.headerHotRect(two).center());
            const QImage hovered = paint();
            EXPECT_EQ(at(hovered, Right - 1, docked + 5), rgb(text));
            EXPECT_EQ(at(hovered, Left + 5, docked + h - 2), rgb(text));
        }
        EXPECT_EQ(panel.hasIcon(one), true);
    }
    // Both borders: 5 pixels of border colour, then the one-pixel inner border.
    const QImage image = paint();
    // The two borders are shaded in opposite ways: the outer one has gradientFrom at the top left
    // and gradientTo at the bottom right, the inner one the reverse.
    EXPECT_EQ(at(image, 0, 0), rgb(panel.borderColors().gradientFrom));
    EXPECT_EQ(at(image, W - 1, H - 1), rgb(panel.borderColors().gradientTo));
    EXPECT_EQ(at(image, 2, 2), rgb(panel.borderColors().background));
    EXPECT_EQ(at(image, 5, 5), rgb(panel.borderColors().gradientTo));
    EXPECT_EQ(at(image, W - 6, H - 6), rgb(panel.borderColors().gradientFrom));
}

TEST_F(TaskPanelTest, ThePanelBackgroundIsAGradientInTheGradientLookOnly)
{
    panel.SetPanelColors(TaskPanel::rgb(10, 20, 30), TaskPanel::rgb(250, 250, 250),
                         TaskPanel::rgb(0, 0, 200));
    // With "Two" open its small rows end at 108 and "Three" docks below 360, so rows 120 and 350
    // show nothing but the panel's background.
    panel.ExpandHeader(two, true, false);
    QImage image = paint();
    // Below the small rows, above the docked header: top colour is GRADIENTTO.
    const QRgb upper = at(image, Right - 3, 120), lower = at(image, Right - 3, 350);
    // Red runs from 0 at the top to 250 at the bottom, so it must grow downwards. Blue runs from
    // 200 to 250 and is above 190 even near the top, which a swapped or solid fill would not
    // satisfy together with the red.
    EXPECT_LT(qRed(upper), qRed(lower));
    EXPECT_GT(qBlue(upper), 190);
    panel.SetStyle(TaskPanel::Style::Flat);
    image = paint();
    EXPECT_EQ(at(image, Right - 3, 120), rgb(QColor(10, 20, 30)));
    EXPECT_EQ(at(image, Right - 3, 330), rgb(QColor(10, 20, 30)));
}

TEST_F(NoGradientTaskPanelTest, WithoutTheGradientFillFillsAreSolidAndTheCursorStays)
{
    EXPECT_FALSE(panel.gradientAvailable());
    panel.SetPanelColors(TaskPanel::rgb(10, 20, 30), TaskPanel::rgb(250, 250, 250),
                         TaskPanel::rgb(0, 0, 200));
    panel.ExpandHeader(two, true, false);
    const QImage image = paint();
    // The solid fill takes the colour the gradient would have at its top: gradientTo for the
    // panel, but gradientFrom for a header.
    EXPECT_EQ(at(image, Right - 3, 120), rgb(QColor(0, 0, 200)));
    EXPECT_EQ(at(image, Right - 3, 330), rgb(QColor(0, 0, 200)));
    EXPECT_EQ(at(image, Right - 3, Left + 2), rgb(panel.headerColors().gradientFrom));

    // A cursor set by the owner has to survive both hovering and clicking, although hovering
    // itself is still tracked.
    panel.setCursor(Qt::CrossCursor);
    move(panel.headerHotRect(one).center());
    EXPECT_TRUE(panel.isHovered(one));
    EXPECT_EQ(panel.cursor().shape(), Qt::CrossCursor);
    clickHeader(three);
    EXPECT_EQ(panel.cursor().shape(), Qt::CrossCursor);
}

// Small-icon rows are 18 pixels, 23 apart, icon at the left; a task without
// an icon has a hover box across the whole row.
TEST_F(TaskPanelTest, SmallIconRowsAreShortAndAnIconlessHoverBoxSpansTheRow)
{
    panel.ExpandHeader(two, true, false);
    paint();
    const QRect h2 = panel.headerHotRect(two);
    // Two stacked headers end at 6 + 2 * 30 - 1 = 65, so the small rows cover 68 to 85 and 91 to
    // 108.
    const int first = h2.bottom() + 3;
    EXPECT_EQ(panel.taskHotRect(two, twos[0]), hot(Left, first, Right, first + 17));
    EXPECT_EQ(panel.taskHotRect(two, twos[1]), hot(Left, first + 23, Right, first + 23 + 17));
    EXPECT_TRUE(panel.taskHotRect(one, ones[0]).isNull());

    move(panel.taskHotRect(two, twos[1]).center());
    EXPECT_TRUE(panel.isHovered(two, twos[1]));
    QImage image = paint();
    // The row's far right, past any title, carries the hover fill.
    EXPECT_EQ(at(image, Right - 4, first + 23 + 3), rgb(panel.taskColors().background));
    // Two pixels further right lies the edge of the hover box, drawn in another colour than its
    // fill.
    EXPECT_EQ(at(image, Right - 2, first + 23 + 3), rgb(panel.taskColors().gradientFrom));

    move(panel.taskHotRect(two, twos[0]).center());
    image = paint();
    // With an icon the box ends 22 pixels in (16-pixel icon and its margin).
    EXPECT_EQ(at(image, Left + 2, first + 1), rgb(panel.taskColors().background));
    // The same distance from the right edge that was filled for the task without an icon must stay
    // unfilled here.
    EXPECT_NE(at(image, Right - 4, first + 3), rgb(panel.taskColors().background));
}

TEST_F(TaskPanelTest, ClicksReachTheOneItemDrawnThereAndOnlyEnabledVisibleTasks)
{
    paint();
    clickHeader(two);
    // This works only because the click on "Two" was reported without opening it; "One" still
    // shows its tasks.
    click(panel.taskHotRect(one, ones[1]).center());
    ASSERT_EQ(panel.clicks.size(), 2u);
    EXPECT_EQ(panel.clicks[0], (Click{two, 0, 0}));
    EXPECT_EQ(panel.clicks[1], (Click{one, ones[1], 0}));
    EXPECT_EQ(panel.clicks[0].value, 0) << "the header was closed";
    clickHeader(one);
    EXPECT_EQ(panel.clicks.back(), (Click{one, 0, 1}));

    // A disabled task ignores clicks and hover; a hidden one takes no room.
    panel.SetTaskEnabled(one, ones[0], false);
    // A disabled task keeps its row, so there is a real place to click. A hidden one has a null
    // rectangle instead.
    const QPoint disabled = panel.taskHotRect(one, ones[0]).center();
    panel.clicks.clear();
    click(disabled);
    move(disabled);
    EXPECT_TRUE(panel.clicks.empty());
    EXPECT_FALSE(panel.isHovered(one, ones[0]));
    // Remembered before the first task is hidden: rows 99 to 153, centre 126. The task then moves
    // up by one row step to 39.
    const QRect second = panel.taskHotRect(one, ones[1]);
    panel.SetTaskVisible(one, ones[0], false);
    paint();
    EXPECT_TRUE(panel.taskHotRect(one, ones[0]).isNull());
    EXPECT_EQ(panel.taskHotRect(one, ones[1]).top(), second.top() - 60);

    // Where a task of a header now closed was drawn, only what is drawn now acts.
    panel.ExpandHeader(two, true, true);
    paint();
    // Row 126 is past the small rows of "Two", which end at 108, so the click meets empty
    // background and nothing may be reported.
    click(second.center());
    EXPECT_TRUE(panel.clicks.empty());
}

TEST_F(TaskPanelTest, ADockedHeaderTakesTheClickOverATaskThatDidNotFit)
{
    // The inner area now ends at 244, so "Two" docks at 186 to 214 while the third task's row,
    // starting at 159, would reach 213. The click lands where the two overlap.
    panel.resize(W, 250);
    paint();
    const QRect beneath = panel.taskHotRect(one, ones[2]);
    const QRect docked = panel.headerHotRect(two);
    ASSERT_TRUE(beneath.intersects(docked));
    click(beneath.intersected(docked).center());
    ASSERT_EQ(panel.clicks.size(), 1u);
    EXPECT_EQ(panel.clicks[0].header, two);
    EXPECT_EQ(panel.clicks[0].task, 0);
}

// Clicks and hover follow what the panel holds, not its last paint: the
// tasks of a header the owner opened take them before any repaint.
TEST_F(TaskPanelTest, ClicksAndHoverFollowTheStateBeforeAnyRepaint)
{
    paint();
    panel.ExpandHeader(three, true, true);
    // Under the two closed headers, where the first task of "Three" now is;
    // the last paint had the second task of "One" there.
    const QPoint firstOfThree(W / 2, Left + 3 * 30 - 2 + 3 + 27);
    // The point is at height 6 + 90 - 2 + 3 + 27 = 124: three headers sharing two rows, the gap of
    // 3 and half a row. The click is sent directly because the click helper would paint
    // afterwards.
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, firstOfThree);
    ASSERT_EQ(panel.clicks.size(), 1u);
    EXPECT_EQ(panel.clicks[0], (Click{three, threes[0], 0}));
    panel.ExpandHeader(one, true, true);
    // The second row of "One" covers 99 to 153, so the same point at 124 now belongs to that task,
    // again without a paint in between.
    move(firstOfThree);
    EXPECT_TRUE(panel.isHovered(one, ones[1]));
}

TEST_F(TaskPanelTest, AnOpenHeaderThatDoesNotFitScrollsByOneTaskPerArrowClick)
{
    // Below the three headers the rows start at 97, and five fit: the fifth ends at 97 + 240 + 54
    // = 391, above 394. Eight tasks therefore need scrolling.
    panel.ExpandHeader(three, true, false);
    paint();
    EXPECT_TRUE(panel.scrollUpRect().isNull());
    const QRect down = panel.scrollDownRect();
    // Beside the tasks, its bottom 2 pixels above the panel's inner edge.
    EXPECT_EQ(down, QRect(QPoint(Right - 17, Bottom - 17), QPoint(Right - 3, Bottom - 3)));
    const QRect firstRow = panel.taskHotRect(three, threes[0]);

    click(down.center());
    // The position counts from 1 and names the first task shown, so after one step the first task
    // has no rectangle and the second has taken its place.
    EXPECT_EQ(panel.scrollPosition(), 2);
    EXPECT_TRUE(panel.taskHotRect(three, threes[0]).isNull());
    const QRect moved = panel.taskHotRect(three, threes[1]);
    EXPECT_EQ(moved.top(), firstRow.top());
    EXPECT_EQ(moved.right(), Right - 20) << "room for the up arrow";
    // The up arrow is 15 pixels square like the down arrow and is level with the top of the first
    // shown row, which was shortened to stop before it.
    EXPECT_EQ(panel.scrollUpRect(),
              QRect(QPoint(Right - 17, moved.top()), QPoint(Right - 3, moved.top() + 14)));
    EXPECT_TRUE(panel.clicks.empty()) << "the arrows are not items";

    click(moved.center());
    ASSERT_EQ(panel.clicks.size(), 1u);
    EXPECT_EQ(panel.clicks[0].task, threes[1]) << "not the task scrolled out above it";

    // The list moves until its last task fits, then the arrow goes.
    click(down.center());
    EXPECT_EQ(panel.scrollPosition(), 3);
    EXPECT_FALSE(panel.scrollDownRect().isNull());
    click(down.center());
    // At position 4 tasks 4 to 8 fill the five rows. At position 3 the eighth was still cut off,
    // so the down arrow had to stay.
    EXPECT_EQ(panel.scrollPosition(), 4);
    EXPECT_TRUE(panel.scrollDownRect().isNull());
    EXPECT_LE(panel.taskHotRect(three, threes[7]).bottom(), Bottom);
    click(panel.scrollUpRect().center());
    EXPECT_EQ(panel.scrollPosition(), 3);
    clickHeader(three);
    // Clicking the open header takes its list back to the first task.
    EXPECT_EQ(panel.scrollPosition(), 1);
}

TEST_F(TaskPanelTest, HoverMarksWithTheHandCursorGoOnceThePointerHasLeft)
{
    paint();
    EXPECT_FALSE(panel.hoverTimerRunning());
    // Starts on the outer border, where there is no item, so that the next move really enters the
    // task from outside.
    move(QPoint(1, 1));
    move(panel.taskHotRect(one, ones[0]).center());
    EXPECT_TRUE(panel.isHovered(one, ones[0]));
    EXPECT_FALSE(panel.isHovered(one, ones[1]));
    EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(panel.hoverTimerRunning());
    // Row 250 lies between the last task, ending at 213, and the docked headers from 336. Leaving
    // an item inside the panel clears the mark at once.
    move(QPoint(Right - 3, 250)); // an empty part of the panel
    EXPECT_FALSE(panel.isHovered(one, ones[0]));
    EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
    move(panel.headerHotRect(three).center());
    EXPECT_TRUE(panel.isHovered(three));

    QWidget other;
    // Placed beside the panel so that the pointer can rest on a different window without covering
    // the one under test.
    other.setGeometry(panel.geometry().translated(W + 20, 0));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::mouseMove(&other, QPoint(10, 10));
    // The wait runs the event loop, which lets the hover timer fire and notice that the pointer is
    // gone. The timer must then have stopped itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isHovered(three); }, 10000));
    EXPECT_FALSE(panel.hoverTimerRunning());
}

TEST_F(TaskPanelTest, ThemesSetTheirColoursWithSystemColoursResolved)
{
    const QPalette palette = QApplication::palette();
    panel.SetTheme(TaskPanel::Theme::Blue);
    EXPECT_EQ(panel.panelColors().background, palette.color(QPalette::Button));
    EXPECT_EQ(panel.panelColors().gradientTo, QColor(134, 172, 228));
    EXPECT_EQ(panel.headerColors().border, QColor(26, 76, 167));
    EXPECT_EQ(panel.hoveredHeaderColors().gradientFrom, QColor(251, 244, 146));
    EXPECT_EQ(panel.headerBorderColors().background, QColor(70, 108, 164));
    EXPECT_EQ(panel.taskColors().gradientFrom, QColor(0, 0, 0)) << "08000000h is no system colour";
    // The value 3 has no theme behind it. The blue border checked next shows that the previous
    // theme was left whole.
    panel.SetTheme(TaskPanel::Theme(3));
    EXPECT_EQ(panel.headerColors().border, QColor(26, 76, 167)) << "unknown themes do nothing";
    panel.SetTheme(TaskPanel::Theme::Grey);
    EXPECT_EQ(panel.headerColors().background, palette.color(QPalette::Button));
    EXPECT_EQ(panel.headerBorderColors().gradientFrom, palette.color(QPalette::Base));
    EXPECT_EQ(panel.headerBorderColors().text, palette.color(QPalette::Text));
    EXPECT_EQ(panel.taskColors().disabledText, QColor(136, 136, 136));

    // Every setter but the border one resolves system colours; that one
    // keeps the value's bytes.
    panel.SetTaskColors(TaskPanel::WindowColour, 0x10000005u, 0, 0, 0);
    EXPECT_EQ(panel.taskColors().text, palette.color(QPalette::Base));
    EXPECT_EQ(panel.taskColors().hoveredText, palette.color(QPalette::Base));
    panel.SetBorderColors(TaskPanel::WindowColour, TaskPanel::rgb(1, 2, 3), 0);
    // The low byte of the system colour value is 5 and becomes red, since bytes are read as red,
    // green, blue from the lowest up.
    EXPECT_EQ(panel.borderColors().gradientFrom, QColor(5, 0, 0));
    EXPECT_EQ(panel.borderColors().gradientTo, QColor(1, 2, 3));
}

TEST_F(TaskPanelTest, AMimickingTaskFollowsItsButtonAndPressesIt)
{
    QPushButton button(QStringLiteral("Go"));
    button.setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    QSignalSpy pressed(&button, &QPushButton::clicked);
    const qint32 header = panel.AddHeader(QStringLiteral("Four"), QString());
    // The icon name is empty, so an icon on this task can come only from the button it mimics.
    const qint32 mimic = panel.AddTask(QStringLiteral("Print"), QString(), &button, true);
    panel.ExpandHeader(header, true, true);
    paint();
    EXPECT_EQ(panel.leftAction(header, mimic), &button);
    // Compared with the button's own icon because a platform without an icon theme gives a null
    // one, and the task then has none either.
    EXPECT_EQ(panel.hasIcon(header, mimic), !button.icon().isNull());

    button.setEnabled(false);
    paint();
    EXPECT_FALSE(panel.isTaskEnabled(header, mimic));
    click(panel.taskHotRect(header, mimic).center());
    EXPECT_TRUE(panel.clicks.empty());

    button.setEnabled(true);
    paint();
    EXPECT_TRUE(panel.isTaskEnabled(header, mimic));
    click(panel.taskHotRect(header, mimic).center());
    ASSERT_EQ(panel.clicks.size(), 1u);
    // The spy counts only signals that arrive during the wait, so this also proves that the button
    // was not pressed while the click was still being handled.
    EXPECT_TRUE(pressed.wait(1000)) << "the press arrives after the click";
    EXPECT_EQ(pressed.size(), 1);
}

} // namespace
