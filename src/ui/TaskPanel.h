#pragma once

#include <QBrush>
#include <QFont>
#include <QIcon>
#include <QPen>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <vector>

class QAbstractButton;

// The program's own navigation control: a vertical panel of collapsible
// headers, each with a list of tasks (an icon and a title), drawn by the
// panel itself. It marks what the pointer is over (with the hand cursor),
// notices within 100 ms that the pointer has left, scrolls the open header's
// tasks with two arrows, and reports every click on a header or an enabled
// task to TakeClick, which the owner overrides to act on it. It has two
// colour themes (grey and blue) and two looks (gradient headers with icons,
// or flat, button-like headers without them). A task may mimic a button of
// its window: it follows the button's enabled state and icon, and a click on
// it presses the button.
//
// Coordinates are pixels of the panel; rectangles given as left, top, right,
// bottom have their right and bottom edge outside, as a drawing rectangle
// does, while hot rectangles include every bound.
class TaskPanel : public QWidget
{
    Q_OBJECT
public:
    // A colour value as the owner gives it: red in the low byte, then green,
    // then blue. A value with any of its top four bits set names a system
    // colour by the number in its low byte, resolved when it is set.
    static constexpr quint32 rgb(int red, int green, int blue)
    {
        return quint32(red & 0xFF) | quint32(green & 0xFF) << 8 | quint32(blue & 0xFF) << 16;
    }
    static constexpr quint32 SystemColour = 0x80000000u;
    static constexpr quint32 ButtonFace = SystemColour | 15u;
    static constexpr quint32 WindowColour = SystemColour | 5u;
    static constexpr quint32 AppWorkspace = SystemColour | 12u;
    static constexpr quint32 ActiveBorder = SystemColour | 10u;
    static constexpr quint32 WindowText = SystemColour | 8u;

    struct ColorGroup
    {
        QColor background, gradientFrom, gradientTo, text, hoveredText, disabledText, border;
    };

    // Gradient headers with icons, or flat, button-like headers without them.
    enum class Style : quint8 { Flat = 0, Gradient = 1 };
    // The two colour themes.
    enum class Theme : int { Grey = 1, Blue = 2 };

    // Heights of a header in the gradient and the flat look, of a task row
    // with large and with small icons, and the hover timer's interval.
    static constexpr int GradientHeaderHeight = 30;
    static constexpr int FlatHeaderHeight = 20;
    static constexpr int TaskRowHeight = 55;
    static constexpr int SmallTaskRowHeight = 18;
    static constexpr int HoverMs = 100;

    // `gradientAvailable` false stands for a platform without the gradient
    // fill: the gradients are drawn as solid fills and the cursor never changes.
    explicit TaskPanel(QWidget* parent = nullptr, bool gradientAvailable = true);
    ~TaskPanel() override;

    // Adds a visible, collapsed header (the first one added starts expanded);
    // it becomes the current header, with no current task. Returns its id.
    qint32 AddHeader(const QString& title, const QString& iconName, bool smallIcons = false);
    // Adds a visible, enabled task to the current header and makes it the
    // current task; returns its id, 0 when there is no header yet. With
    // `mimicButton` the task follows `leftAction`'s enabled state (and its
    // icon unless `dontMimicIcon`), and a click on it presses the button.
    qint32 AddTask(const QString& title, const QString& iconName,
                   QAbstractButton* leftAction = nullptr, bool mimicButton = false,
                   bool dontMimicIcon = false);
    // The current task, or the current header when there is no current task.
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    void SetTaskVisible(qint32 headerId, qint32 taskId, bool visible);
    void SetTaskEnabled(qint32 headerId, qint32 taskId, bool enabled);
    void SetHeaderVisible(qint32 headerId, bool visible);
    // Collapses every header and clears every header's hover mark, then
    // expands `headerId` when `force` is set, else sets it to `expand`.
    void ExpandHeader(qint32 headerId, bool expand, bool force);

    void SetStyle(Style style);
    // A value that is no theme changes nothing.
    void SetTheme(Theme theme);
    void SetFont(const QString& faceName);
    // The module whose icons the panel would draw; icons here always come
    // from the program's icon map, so it is only kept.
    void SetAppName(const QString& moduleName);
    void SetPanelColors(quint32 background, quint32 gradientFrom, quint32 gradientTo);
    void SetHeaderColors(quint32 background, quint32 gradientFrom, quint32 gradientTo, quint32 text,
                         quint32 border);
    void SetHoveredHeaderColors(quint32 background, quint32 gradientFrom, quint32 gradientTo,
                                quint32 text, quint32 border);
    void SetTaskColors(quint32 text, quint32 hoveredText, quint32 disabledText, quint32 background,
                       quint32 gradientFrom);
    void SetHeaderBorderColors(quint32 gradientFrom, quint32 background, quint32 gradientTo,
                               quint32 text);
    // Stored as given, without resolving system colours.
    void SetBorderColors(quint32 gradientFrom, quint32 gradientTo, quint32 background);

    // Starts drawing and taking the pointer, once the headers and tasks are added.
    void Init(Style style, bool innerBorder, bool outerBorder);
    // Repaints the whole panel at once.
    void Refresh();

    // What the panel holds and where it laid its items out, for its owner
    // and its tests.
    Style panelStyle() const { return m_style; }
    // The number of the first task shown under an open header, 1 unscrolled.
    int scrollPosition() const { return m_scrollPos; }
    bool gradientAvailable() const { return !m_noGradient; }
    const QString& fontName() const { return m_fontName; }
    const QString& appName() const { return m_appName; }
    const ColorGroup& panelColors() const { return m_panel; }
    const ColorGroup& headerColors() const { return m_headers; }
    const ColorGroup& hoveredHeaderColors() const { return m_headersHovered; }
    const ColorGroup& taskColors() const { return m_tasks; }
    const ColorGroup& headerBorderColors() const { return m_headerBorders; }
    const ColorGroup& borderColors() const { return m_borders; }
    QList<qint32> headerIds() const;
    QList<qint32> taskIds(qint32 headerId) const;
    QString headerTitle(qint32 headerId) const;
    QString taskTitle(qint32 headerId, qint32 taskId) const;
    bool isExpanded(qint32 headerId) const;
    bool isHeaderVisible(qint32 headerId) const;
    bool isTaskVisible(qint32 headerId, qint32 taskId) const;
    bool isTaskEnabled(qint32 headerId, qint32 taskId) const;
    bool isHovered(qint32 headerId, qint32 taskId = 0) const;
    bool hasIcon(qint32 headerId, qint32 taskId = 0) const;
    // The hot rectangles, every bound inside; a task that is not shown has a
    // null one. They follow the panel's state at every paint, move and click.
    QRect headerHotRect(qint32 headerId) const;
    QRect taskHotRect(qint32 headerId, qint32 taskId) const;
    // The arrows as laid out (drawing rectangles); null when not shown.
    QRect scrollUpRect() const;
    QRect scrollDownRect() const;
    bool hoverTimerRunning() const { return m_hoverTimer.isActive(); }
    QAbstractButton* leftAction(qint32 headerId, qint32 taskId) const;

protected:
    // Every click on a visible header (taskId 0, value the header's expanded
    // flag) or a visible, enabled task (value 0). `button` 1 is the left
    // button. The panel itself does nothing more; the owner acts here.
    virtual void TakeClick(qint32 headerId, qint32 taskId, quint8 button, qint32 value);

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A rectangle as the drawing steps measure it.
    struct Rect
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool contains(int x, int y) const
        {
            return x >= left && x <= right && y >= top && y <= bottom;
        }
    };
    // A title cut with an ellipsis to the width it was last drawn in.
    struct Title
    {
        QString text;
        QStaticText shown;
        int width = -1;
    };
    struct Task
    {
        qint32 id = 0;
        Title title;
        bool visible = true;
        bool enabled = true;
        bool hovered = false;
        QPointer<QAbstractButton> button;
        bool mimicButton = false;
        bool dontMimicIcon = false;
        // Where the layout put it: shown at all, its row's top, its hot
        // rectangle, and whether a scroll arrow is drawn over it.
        bool placed = false;
        int top = 0;
        Rect mouse;
        bool upArrow = false, downArrow = false;
        Rect upArrowBox, downArrowBox;
        QString iconName;
        QPixmap icon;
        // The icon greyed, drawn while the task is disabled.
        QPixmap disabledIcon;
        // The mimicked button's icon the pixmaps were made from, 0 for none.
        qint64 mimickedIconKey = 0;
    };
    struct Header
    {
        qint32 id = 0;
        Title title;
        bool visible = true;
        bool expanded = false;
        bool hovered = false;
        // Where the layout put it: its drawing rectangle and hot rectangle.
        Rect box;
        Rect mouse;
        QString iconName;
        QPixmap icon;
        bool smallIcons = false;
        std::vector<Task> tasks;
    };

    Header* header(qint32 id);
    const Header* header(qint32 id) const;
    Task* task(qint32 headerId, qint32 taskId);
    const Task* task(qint32 headerId, qint32 taskId) const;
    Task* currentTask();
    qint32 newId(const std::vector<qint32>& taken) const;
    static void makePixmaps(const QIcon& icon, int size, QPixmap& normal, QPixmap& disabled);
    QColor resolve(quint32 value) const;
    void rebuildBrushes();
    void rebuildFonts();

    void TrackHover(int x, int y);
    void OnHoverTimer();
    void OnClick(quint8 button, int x, int y);
    void UpdateMimic(const Header& owner, Task& t);
    void Restore();
    void setHandCursor(bool hand);

    // Where every header, task and arrow lies, from the panel's size and
    // state; painting, hovering and clicking all start with it.
    // The panel inside its outer borders (the inner border's line included).
    Rect withinBorders() const;
    void layOut();
    int headerHeight() const;

    void Paint(QPainter& painter);
    void DrawHeader(QPainter& painter, Header& h, const Rect& hd, bool last);
    void DrawTask(QPainter& painter, const Header& owner, Task& t, const Rect& p, int y, int r);
    void drawTitle(QPainter& painter, Title& title, const QFont& font, const Rect& area,
                   bool centred);
    // Fills with one of the gradients, drawn once per size and colour set
    // into `cache`, or with `solid` when there is no gradient fill.
    void fillGradient(QPainter& painter, const Rect& r, const QBrush& gradient, QPixmap& cache,
                      const QColor& solid);
    void useFont(QPainter& painter, const QFont& font);
    const QPixmap& arrow(bool up);

    std::vector<Header> m_headerList;
    QString m_fontName = QStringLiteral("MS Sans Serif");
    Style m_style = Style::Gradient;
    bool m_innerBorder = false;
    bool m_outerBorder = false;
    bool m_noGradient = false;
    bool m_useGradient = true;
    QString m_appName;
    bool m_showHeaders = true;
    int m_scrollPos = 1;
    // The panel's inner area, inside the borders.
    Rect m_inner;
    Rect m_scrollUp;
    Rect m_scrollDown;
    bool m_scrollUpShown = false;
    qint32 m_currentHeader = 0;
    qint32 m_currentTask = 0;
    bool m_attached = false;
    QTimer m_hoverTimer;
    ColorGroup m_panel, m_headers, m_headersHovered, m_tasks, m_headerBorders, m_borders;

    // Made when fonts, colours or the style change, never while painting.
    QFont m_boldFont;
    QFont m_plainFont;
    QBrush m_panelGradient;
    QBrush m_headerGradient;
    QBrush m_hoveredHeaderGradient;
    QPixmap m_arrowUp;
    QPixmap m_arrowDown;
    QPen m_headerTextPen, m_taskTextPen, m_hoveredTaskTextPen, m_disabledTaskTextPen;
    QPixmap m_panelFill;
    QPixmap m_headerFill;
    QPixmap m_hoveredHeaderFill;
    // The cursor shape the panel set last, -1 before it set one.
    int m_cursorShape = -1;
    // The font the paint under way last gave the painter.
    const QFont* m_paintFont = nullptr;
};
