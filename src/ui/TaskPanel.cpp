/*
 * Draws and runs a panel of stacked headers, of which at most one is open and shows its tasks. The
 * list is built first, and Init must follow before the panel paints more than a plain background
 * or reacts to the pointer. layOut turns the list, the widget's size and the scroll position into
 * rectangles; painting, hover tracking and clicks each run it first, so that what is drawn and
 * what is hit agree. A click ends in TakeClick with the ids of the item, and opening a header is
 * left to ExpandHeader.
 */
#include "ui/TaskPanel.h"

#include "platform/fonts/PinnedFonts.h"
#include "platform/windows/IconMap.h"
#include "ui/ImageValues.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QStyleOption>
#include <algorithm>

namespace {

// The panel's measures, in pixels.
// The inner area lies this far inside both borders, or inside the outer one alone.
constexpr int BothBordersInset = 5, OuterBorderInset = 1;
// Under an open header with tasks, before its first task; between two task rows.
constexpr int TasksTopGap = 3, TaskRowGap = 5;
// Icons of headers and of tasks with small or large icons.
constexpr int HeaderIconSize = 16, SmallIconSize = 16, LargeIconSize = 32;
// A header's icon stands this far right of its left edge, its title this far
// further when there is an icon; titles keep this distance from the sides.
constexpr int HeaderIconLeft = 3, HeaderIconIndent = 20, TitleInset = 5;
// A task's icon is drawn this far below its row's top.
constexpr int TaskIconTop = 2;
// The scroll arrows: square, this far inside the header's right edge; a task
// beside an arrow has its hot rectangle stop this far from the right edge.
constexpr int ArrowSize = 15, ArrowInset = 2, ArrowClearance = 20;
constexpr int TitleFontPixels = 13;

// A one-pixel line from (x1, y1) to (x2, y2) without its end point, as the
// drawing steps give them; every line of the panel is horizontal or vertical.
void line(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& colour)
{
    // From (0, 5) to (10, 5) this covers x 0 to 9, so callers can pass a rectangle's right or
    // bottom, which lie just outside it. A slanting, reversed or zero-length line draws nothing.
    if (y1 == y2 && x2 > x1)
        painter.fillRect(x1, y1, x2 - x1, 1, colour);
    else if (x1 == x2 && y2 > y1)
        painter.fillRect(x1, y1, 1, y2 - y1, colour);
}

// Right and bottom are not part of the area, as in the panel's other rectangles; an empty or
// reversed one is skipped.
void fill(QPainter& painter, int left, int top, int right, int bottom, const QColor& colour)
{
    if (right > left && bottom > top)
        painter.fillRect(left, top, right - left, bottom - top, colour);
}

// A vertical gradient over whatever rectangle it fills, top colour first.
QBrush verticalGradient(const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(0, 0, 0, 1);
    // In this mode 0 to 1 spans the shape being filled, so one brush serves every size. In plain
    // coordinates the whole gradient would be one pixel high.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return QBrush(gradient);
}

} // namespace

TaskPanel::TaskPanel(QWidget* parent, bool gradientAvailable)
    : QWidget(parent), m_noGradient(!gradientAvailable)
{
    // Qt no longer clears the widget before a paint, so paintEvent has to cover every pixel
    // itself, before Init as well as after.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_hoverTimer.setInterval(HoverMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &TaskPanel::OnHoverTimer);
    rebuildFonts();
    SetTheme(Theme::Grey);
}

TaskPanel::~TaskPanel()
{
    Restore();
}

// Takes the panel's event filter off the tasks' buttons, which may outlive the panel. Qt ignores
// the request for a button that never had the filter, so mimicked and other buttons need no
// telling apart.
void TaskPanel::Restore()
{
    for (Header& h : m_headerList)
        for (Task& t : h.tasks)
            if (t.button)
                t.button->removeEventFilter(this);
}

// ---- building ------------------------------------------------------------

qint32 TaskPanel::newId(const std::vector<qint32>& taken) const
{
    // The upper bound is excluded, so ids run from 1 to 2147483647 and always fit the signed type.
    // 0 stays free to mean "no task" or "the header itself". A number already taken is drawn
    // again.
    qint32 id = 0;
    do
        id = qint32(QRandomGenerator::global()->bounded(1u, 2147483648u));
    while (std::find(taken.begin(), taken.end(), id) != taken.end());
    return id;
}

// Renders the icon in its normal and its greyed form at `size` logical pixels. A null icon empties
// both pixmaps, which the drawing code takes as nothing to draw.
void TaskPanel::makePixmaps(const QIcon& icon, int size, QPixmap& normal, QPixmap& disabled)
{
    // Sharp on screens of more than one device pixel per pixel.
    const qreal ratio = qApp->devicePixelRatio();
    normal = icon.isNull() ? QPixmap() : icon.pixmap(QSize(size, size), ratio);
    disabled = icon.isNull() ? QPixmap() : icon.pixmap(QSize(size, size), ratio, QIcon::Disabled);
}

qint32 TaskPanel::AddHeader(const QString& title, const QString& iconName, bool smallIcons)
{
    std::vector<qint32> taken;
    for (const Header& h : m_headerList)
        taken.push_back(h.id);
    Header h;
    h.id = newId(taken);
    h.title.text = title;
    // Only the first header starts open. Together with ExpandHeader, which closes all before it
    // opens one, this keeps at most one header open, as layOut's docking expects.
    h.expanded = m_headerList.empty();
    h.iconName = iconName.trimmed();
    h.smallIcons = smallIcons;
    if (!h.iconName.isEmpty()) {
        QPixmap unused;
        makePixmaps(IconMap::icon(h.iconName), HeaderIconSize, h.icon, unused);
    }
    m_headerList.push_back(std::move(h));
    m_currentHeader = m_headerList.back().id;
    // With no current task, SetVisible acts on the header just added until AddTask makes a task
    // current.
    m_currentTask = 0;
    return m_currentHeader;
}

qint32 TaskPanel::AddTask(const QString& title, const QString& iconName,
                          QAbstractButton* leftAction, bool mimicButton, bool dontMimicIcon)
{
    // Tasks go to the header added last. Without one the result is 0, which is no valid id.
    Header* owner = header(m_currentHeader);
    if (!owner)
        return 0;
    // Task ids are unique only within their header, so a task is always looked up by both ids.
    std::vector<qint32> taken;
    for (const Task& t : owner->tasks)
        taken.push_back(t.id);
    Task t;
    t.id = newId(taken);
    t.title.text = title;
    t.iconName = iconName.trimmed();
    t.button = leftAction;
    // A task without a button cannot mimic one, whatever the caller asked for.
    t.mimicButton = mimicButton && leftAction;
    t.dontMimicIcon = dontMimicIcon;
    if (!t.iconName.isEmpty())
        makePixmaps(IconMap::icon(t.iconName), owner->smallIcons ? SmallIconSize : LargeIconSize,
                    t.icon, t.disabledIcon);
    // The button's enabled changes repaint the panel.
    if (t.mimicButton)
        leftAction->installEventFilter(this);
    owner->tasks.push_back(std::move(t));
    m_currentTask = owner->tasks.back().id;
    return m_currentTask;
}

// Linear search that gives null for an unknown id, 0 included. The pointer leads into the list
// itself, so it is for immediate use and not for keeping while headers are added.
TaskPanel::Header* TaskPanel::header(qint32 id)
{
    for (Header& h : m_headerList)
        if (h.id == id)
            return &h;
    return nullptr;
}

const TaskPanel::Header* TaskPanel::header(qint32 id) const
{
    // Shares the search above. The cast is harmless, since that search changes nothing and the
    // result goes out as const again.
    return const_cast<TaskPanel*>(this)->header(id);
}

TaskPanel::Task* TaskPanel::task(qint32 headerId, qint32 taskId)
{
    Header* h = header(headerId);
    if (!h)
        return nullptr;
    for (Task& t : h->tasks)
        if (t.id == taskId)
            return &t;
    return nullptr;
}

const TaskPanel::Task* TaskPanel::task(qint32 headerId, qint32 taskId) const
{
    return const_cast<TaskPanel*>(this)->task(headerId, taskId);
}

TaskPanel::Task* TaskPanel::currentTask()
{
    return task(m_currentHeader, m_currentTask);
}

// Acts on whatever was added last: the header while the current task is 0, otherwise the task.
// Like the other marks it shows at the next paint, as nothing is repainted here.
void TaskPanel::SetVisible(bool visible)
{
    if (m_currentTask == 0) {
        if (Header* h = header(m_currentHeader))
            h->visible = visible;
    } else if (Task* t = currentTask()) {
        t->visible = visible;
    }
}

void TaskPanel::SetEnabled(bool enabled)
{
    // Right after AddHeader the current task is 0, which matches no task, so the call then does
    // nothing; headers have no enabled mark.
    if (Task* t = currentTask())
        t->enabled = enabled;
}

void TaskPanel::SetTaskVisible(qint32 headerId, qint32 taskId, bool visible)
{
    if (Task* t = task(headerId, taskId))
        t->visible = visible;
}

void TaskPanel::SetTaskEnabled(qint32 headerId, qint32 taskId, bool enabled)
{
    if (Task* t = task(headerId, taskId))
        t->enabled = enabled;
}

void TaskPanel::SetHeaderVisible(qint32 headerId, bool visible)
{
    if (Header* h = header(headerId))
        h->visible = visible;
}

// Closes every header before opening the named one, so an unknown id, or `expand` and `force` both
// false, leaves all closed. The scroll position stays as it was; OnClick is what puts it back to
// 1.
void TaskPanel::ExpandHeader(qint32 headerId, bool expand, bool force)
{
    for (Header& h : m_headerList) {
        h.expanded = false;
        h.hovered = false;
    }
    if (Header* h = header(headerId))
        h->expanded = force || expand;
}

// ---- looks and colours -----------------------------------------------------

QColor TaskPanel::resolve(quint32 value) const
{
    // Any of the top four bits marks a system colour whose number is the low byte: 0x8000000F is
    // looked up as number 0x0F. Other values go on unchanged as plain colours.
    if (value & 0xF0000000u)
        return ImageValues::ResolveColor(SystemColour | (value & 0xFFu));
    return ImageValues::ResolveColor(value);
}

void TaskPanel::SetStyle(Style style)
{
    m_style = style;
}

void TaskPanel::SetTheme(Theme theme)
{
    // A value outside the two themes leaves the present colours alone. A known one replaces the
    // colours set through the other colour setters, so own colours have to be set after the theme.
    if (theme != Theme::Grey && theme != Theme::Blue)
        return;
    const bool grey = theme == Theme::Grey;
    const auto pick = [grey](quint32 g, quint32 b) { return grey ? g : b; };
    m_panel.background = resolve(ButtonFace);
    m_panel.gradientFrom = resolve(pick(rgb(255, 255, 255), rgb(204, 228, 252)));
    m_panel.gradientTo = resolve(pick(rgb(204, 204, 204), rgb(134, 172, 228)));
    m_headers.background = resolve(pick(ButtonFace, rgb(134, 172, 228)));
    m_headers.gradientFrom = resolve(pick(rgb(255, 255, 255), rgb(204, 228, 252)));
    m_headers.gradientTo = resolve(pick(rgb(204, 204, 204), rgb(134, 172, 228)));
    m_headers.text = resolve(rgb(0, 0, 0));
    m_headers.border = resolve(pick(rgb(129, 128, 124), rgb(26, 76, 167)));
    m_headersHovered.background = resolve(pick(rgb(184, 189, 211), rgb(251, 179, 90)));
    m_headersHovered.gradientFrom = resolve(pick(rgb(184, 189, 211), rgb(251, 244, 146)));
    m_headersHovered.gradientTo = resolve(pick(rgb(185, 188, 207), rgb(251, 179, 90)));
    m_headersHovered.text = resolve(rgb(0, 0, 0));
    m_headersHovered.border = resolve(pick(rgb(129, 128, 124), rgb(26, 76, 167)));
    // The fields of this group serve as edges of a flat header: gradientFrom is the top and left
    // line, background the outer bottom and right line, gradientTo the line just inside that, and
    // text the extra lines under the pointer.
    m_headerBorders.gradientFrom = resolve(pick(WindowColour, rgb(221, 221, 255)));
    m_headerBorders.background = resolve(pick(AppWorkspace, rgb(70, 108, 164)));
    m_headerBorders.gradientTo = resolve(pick(ActiveBorder, rgb(110, 148, 202)));
    m_headerBorders.text = resolve(pick(WindowText, rgb(0, 0, 0)));
    m_tasks.text = resolve(rgb(0, 0, 0));
    m_tasks.hoveredText = resolve(rgb(0, 0, 0));
    m_tasks.disabledText = resolve(rgb(136, 136, 136));
    // For tasks, background fills the hover box and gradientFrom is the colour of its one-pixel
    // edge; no gradient is drawn.
    m_tasks.background = resolve(rgb(191, 191, 223));
    // 08000000h has none of the top four bits set: its colour bytes are 0.
    m_tasks.gradientFrom = resolve(0x08000000u);
    // gradientFrom colours the outer border's top and left and the inner border's bottom and
    // right; gradientTo takes the opposite sides. background fills the space between the two
    // borders.
    m_borders.gradientFrom = resolve(WindowColour);
    m_borders.gradientTo = resolve(AppWorkspace);
    m_borders.background = resolve(ButtonFace);
    rebuildBrushes();
}

void TaskPanel::SetFont(const QString& faceName)
{
    m_fontName = faceName;
    rebuildFonts();
}

void TaskPanel::SetAppName(const QString& moduleName)
{
    QString name = moduleName;
    // Only trailing spaces go: "  Main  " becomes "  Main". A name made of spaces alone ends up
    // empty, which also ends the loop.
    while (name.endsWith(u' '))
        name.chop(1);
    m_appName = name;
}

void TaskPanel::SetPanelColors(quint32 background, quint32 gradientFrom, quint32 gradientTo)
{
    m_panel.background = resolve(background);
    m_panel.gradientFrom = resolve(gradientFrom);
    m_panel.gradientTo = resolve(gradientTo);
    rebuildBrushes();
}

void TaskPanel::SetHeaderColors(quint32 background, quint32 gradientFrom, quint32 gradientTo,
                                quint32 text, quint32 border)
{
    // The values stand in the order of the group's fields: background, gradientFrom, gradientTo,
    // text, hoveredText, disabledText, border. The two this setter has no argument for are carried
    // over from the old group.
    m_headers = {resolve(background),   resolve(gradientFrom),  resolve(gradientTo), resolve(text),
                 m_headers.hoveredText, m_headers.disabledText, resolve(border)};
    rebuildBrushes();
}

void TaskPanel::SetHoveredHeaderColors(quint32 background, quint32 gradientFrom, quint32 gradientTo,
                                       quint32 text, quint32 border)
{
    m_headersHovered = {
        resolve(background), resolve(gradientFrom),        resolve(gradientTo),
        resolve(text),       m_headersHovered.hoveredText, m_headersHovered.disabledText,
        resolve(border)};
    rebuildBrushes();
}

void TaskPanel::SetTaskColors(quint32 text, quint32 hoveredText, quint32 disabledText,
                              quint32 background, quint32 gradientFrom)
{
    m_tasks.text = resolve(text);
    m_tasks.hoveredText = resolve(hoveredText);
    m_tasks.disabledText = resolve(disabledText);
    m_tasks.background = resolve(background);
    m_tasks.gradientFrom = resolve(gradientFrom);
    rebuildBrushes();
}

void TaskPanel::SetHeaderBorderColors(quint32 gradientFrom, quint32 background, quint32 gradientTo,
                                      quint32 text)
{
    // No rebuildBrushes here or in SetBorderColors: no pen, brush or cached picture is made from
    // these colours, as the lines read them at each paint.
    m_headerBorders.gradientFrom = resolve(gradientFrom);
    m_headerBorders.background = resolve(background);
    m_headerBorders.gradientTo = resolve(gradientTo);
    m_headerBorders.text = resolve(text);
}

void TaskPanel::SetBorderColors(quint32 gradientFrom, quint32 gradientTo, quint32 background)
{
    // Taken as plain colours: a system-colour number is not looked up here.
    const auto plain = [](quint32 v) {
        // The lowest byte is red, then green, then blue: 0xA46C46 gives red 70, green 108 and blue
        // 164. The top byte is dropped.
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    };
    m_borders.gradientFrom = plain(gradientFrom);
    m_borders.gradientTo = plain(gradientTo);
    m_borders.background = plain(background);
}

void TaskPanel::rebuildBrushes()
{
    // fillGradient compares only the sizes of these pictures, so after a change of colour they
    // have to be emptied, or the old gradient would stay until the next resize.
    m_panelFill = QPixmap();
    m_headerFill = QPixmap();
    m_hoveredHeaderFill = QPixmap();
    m_headerTextPen = QPen(m_headers.text);
    m_taskTextPen = QPen(m_tasks.text);
    m_hoveredTaskTextPen = QPen(m_tasks.hoveredText);
    m_disabledTaskTextPen = QPen(m_tasks.disabledText);
    // The panel runs from gradientTo at the top to gradientFrom at the bottom, the reverse of the
    // headers. Paint therefore passes gradientTo as the panel's solid colour.
    m_panelGradient = verticalGradient(m_panel.gradientTo, m_panel.gradientFrom);
    m_headerGradient = verticalGradient(m_headers.gradientFrom, m_headers.gradientTo);
    m_hoveredHeaderGradient =
        verticalGradient(m_headersHovered.gradientFrom, m_headersHovered.gradientTo);
}

void TaskPanel::rebuildFonts()
{
    // The panel's width was measured for a narrow face: its titles are drawn
    // in the installed family with Arial's widths, the narrowest the program
    // has, whatever face was set, so that they break alike on every station.
    m_boldFont = QFont();
    m_boldFont.setFamilies({PinnedFonts::family(QStringLiteral("Arial"))});
    m_boldFont.setPixelSize(TitleFontPixels);
    m_boldFont.setWeight(QFont::Bold);
    // The titles' weight 100 asks for the thinnest cut; the panel's face has
    // none thinner than its regular one, which is what the desktop then draws.
    m_plainFont = m_boldFont;
    m_plainFont.setWeight(QFont::Normal);
    // -1 matches no width that drawTitle accepts, so each title is cut and laid out afresh with
    // the new fonts when it is next drawn.
    for (Header& h : m_headerList) {
        h.title.width = -1;
        for (Task& t : h.tasks)
            t.title.width = -1;
    }
}

void TaskPanel::Init(Style style, bool innerBorder, bool outerBorder)
{
    m_style = style;
    m_innerBorder = innerBorder;
    m_outerBorder = outerBorder;
    m_scrollPos = 1;
    // Opens the way for painting, pointer handling and resizing, which all test this flag. It has
    // to be set before the Refresh below, or that would paint only the plain background.
    m_attached = true;
    // Without tracking, Qt reports moves only while a button is held and no item would light up
    // under a free pointer.
    setMouseTracking(true);
    Refresh();
}

void TaskPanel::Refresh()
{
    // Paints at once, before returning, whereas update() waits for the event loop and merges
    // several requests into one.
    repaint();
}

// ---- what the panel holds --------------------------------------------------

QList<qint32> TaskPanel::headerIds() const
{
    QList<qint32> ids;
    for (const Header& h : m_headerList)
        ids << h.id;
    return ids;
}

QList<qint32> TaskPanel::taskIds(qint32 headerId) const
{
    QList<qint32> ids;
    if (const Header* h = header(headerId))
        for (const Task& t : h->tasks)
            ids << t.id;
    return ids;
}

QString TaskPanel::headerTitle(qint32 headerId) const
{
    const Header* h = header(headerId);
    return h ? h->title.text : QString();
}

QString TaskPanel::taskTitle(qint32 headerId, qint32 taskId) const
{
    const Task* t = task(headerId, taskId);
    return t ? t->title.text : QString();
}

bool TaskPanel::isExpanded(qint32 headerId) const
{
    const Header* h = header(headerId);
    return h && h->expanded;
}

bool TaskPanel::isHeaderVisible(qint32 headerId) const
{
    const Header* h = header(headerId);
    return h && h->visible;
}

bool TaskPanel::isTaskVisible(qint32 headerId, qint32 taskId) const
{
    const Task* t = task(headerId, taskId);
    return t && t->visible;
}

bool TaskPanel::isTaskEnabled(qint32 headerId, qint32 taskId) const
{
    const Task* t = task(headerId, taskId);
    return t && t->enabled;
}

bool TaskPanel::isHovered(qint32 headerId, qint32 taskId) const
{
    if (taskId == 0) {
        const Header* h = header(headerId);
        return h && h->hovered;
    }
    const Task* t = task(headerId, taskId);
    return t && t->hovered;
}

bool TaskPanel::hasIcon(qint32 headerId, qint32 taskId) const
{
    if (taskId == 0) {
        const Header* h = header(headerId);
        return h && !h->icon.isNull();
    }
    const Task* t = task(headerId, taskId);
    return t && !t->icon.isNull();
}

QRect TaskPanel::headerHotRect(qint32 headerId) const
{
    const Header* h = header(headerId);
    if (!h)
        return {};
    // Built from two corner points, so the right and bottom values belong to the result: left 0
    // and right 200 give a width of 201. The scroll rectangles are built from differences and
    // leave them out.
    return QRect(QPoint(h->mouse.left, h->mouse.top), QPoint(h->mouse.right, h->mouse.bottom));
}

QRect TaskPanel::taskHotRect(qint32 headerId, qint32 taskId) const
{
    const Task* t = task(headerId, taskId);
    // A task that the last layout did not place may still hold the rectangle of an earlier one, so
    // it reports none.
    if (!t || !t->placed)
        return {};
    return QRect(QPoint(t->mouse.left, t->mouse.top), QPoint(t->mouse.right, t->mouse.bottom));
}

QRect TaskPanel::scrollUpRect() const
{
    if (!m_scrollUpShown)
        return {};
    return QRect(m_scrollUp.left, m_scrollUp.top, m_scrollUp.right - m_scrollUp.left,
                 m_scrollUp.bottom - m_scrollUp.top);
}

QRect TaskPanel::scrollDownRect() const
{
    // layOut sets the left edge to 0 when there is no down arrow, so no separate flag is needed as
    // for the up arrow.
    if (m_scrollDown.left <= 0)
        return {};
    return QRect(m_scrollDown.left, m_scrollDown.top, m_scrollDown.right - m_scrollDown.left,
                 m_scrollDown.bottom - m_scrollDown.top);
}

QAbstractButton* TaskPanel::leftAction(qint32 headerId, qint32 taskId) const
{
    const Task* t = task(headerId, taskId);
    return t ? t->button.data() : nullptr;
}

// ---- the pointer -----------------------------------------------------------

void TaskPanel::TakeClick(qint32, qint32, quint8, qint32) {}

void TaskPanel::setHandCursor(bool hand)
{
    // Without the gradient fill the panel leaves the cursor as it is.
    if (m_noGradient)
        return;
    const Qt::CursorShape shape = hand ? Qt::PointingHandCursor : Qt::ArrowCursor;
    // TrackHover comes here at every move of the pointer; the remembered shape limits setCursor to
    // real changes.
    if (m_cursorShape == int(shape))
        return;
    m_cursorShape = int(shape);
    setCursor(shape);
}

void TaskPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_attached)
        return QWidget::mouseMoveEvent(event);
    // The timer runs from the first move over the panel until OnHoverTimer finds the pointer
    // elsewhere and stops it.
    if (!m_hoverTimer.isActive())
        m_hoverTimer.start();
    const QPoint at = event->position().toPoint();
    TrackHover(at.x(), at.y());
    QWidget::mouseMoveEvent(event);
}

void TaskPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_attached)
        return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // Clicks act on release. Buttons other than the left one are passed as 0, which OnClick
    // ignores.
    OnClick(event->button() == Qt::LeftButton ? 1 : 0, at.x(), at.y());
}

void TaskPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_attached)
        return;
    // The size taken as a position lies outside every item: the marks go.
    TrackHover(width(), height());
    Refresh();
}

bool TaskPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && m_attached)
        for (const Header& h : m_headerList)
            for (const Task& t : h.tasks)
                if (t.button == watched) {
                    // A repaint is enough, since Paint has UpdateMimic copy the button's state
                    // into the task. Returning false lets the button handle the change itself as
                    // well.
                    Refresh();
                    return false;
                }
    return QWidget::eventFilter(watched, event);
}

void TaskPanel::TrackHover(int x, int y)
{
    // Visibility, size or scroll position may have changed since the last paint, so the rectangles
    // are worked out again before the point is tested.
    layOut();
    bool any = false;
    for (Header& h : m_headerList) {
        h.hovered = h.visible && h.mouse.contains(x, y);
        any = any || h.hovered;
    }
    for (Header& h : m_headerList) {
        if (!h.expanded || !h.visible)
            continue;
        for (Task& t : h.tasks) {
            // Hidden and disabled tasks keep their mark.
            if (!t.visible || !t.enabled)
                continue;
            // The test of `placed` keeps out tasks scrolled off the top, whose rectangles date
            // from an earlier layout.
            t.hovered = t.placed && t.mouse.contains(x, y);
            any = any || t.hovered;
        }
    }
    setHandCursor(any);
    // Moves come in quick succession; update() lets Qt merge their repaints.
    update();
}

void TaskPanel::OnHoverTimer()
{
    // Finds the widget really shown under the pointer, so moving onto another window that covers
    // the panel counts as leaving too.
    if (QApplication::widgetAt(QCursor::pos()) == this)
        return;
    m_hoverTimer.stop();
    // Clears every mark, including those of hidden and disabled tasks and of closed headers'
    // tasks, which TrackHover passes over.
    for (Header& h : m_headerList) {
        h.hovered = false;
        for (Task& t : h.tasks)
            t.hovered = false;
    }
    Refresh();
}

void TaskPanel::OnClick(quint8 button, int x, int y)
{
    if (button != 1)
        return;
    layOut();
    // The arrows come before the items because they lie within the task area. The scroll position
    // is the 1-based number of the first task shown, so at 1 there is nothing above to scroll to.
    if (m_scrollPos > 1 && m_scrollUpShown && m_scrollUp.contains(x, y)) {
        --m_scrollPos;
        Refresh();
        return;
    }
    if (m_scrollDown.left > 0 && m_scrollDown.contains(x, y)) {
        ++m_scrollPos;
        Refresh();
        return;
    }
    // The item drawn on top at the point: the last one a paint draws there.
    const Header* hitHeader = nullptr;
    const Task* hitTask = nullptr;
    for (const Header& h : m_headerList) {
        if (!h.visible)
            continue;
        if (h.mouse.contains(x, y)) {
            // Headers are tried in drawing order and later hits replace earlier ones. Where a
            // docked header covers a task that did not fit, the header wins and the task found
            // before is dropped.
            hitHeader = &h;
            hitTask = nullptr;
        }
        for (const Task& t : h.tasks)
            if (t.placed && t.visible && t.enabled && t.mouse.contains(x, y)) {
                hitHeader = &h;
                hitTask = &t;
            }
    }
    if (!hitHeader) {
        setHandCursor(false);
        return;
    }
    // From here on the ids are what is handed out; the pointers into the list are not used after
    // TakeClick, whose handler may change the list.
    const qint32 headerId = hitHeader->id;
    setHandCursor(true);
    if (!hitTask) {
        // A newly opened header is to start at its first task. Whether the header was open goes to
        // TakeClick as 1 or 0, and its state is not changed here.
        m_scrollPos = 1;
        const qint32 expanded = hitHeader->expanded ? 1 : 0;
        update();
        TakeClick(headerId, 0, button, expanded);
        return;
    }
    const qint32 taskId = hitTask->id;
    // The click is queued, so the button's own handlers run from the event loop and not inside
    // this one. Qt drops the call if the button is destroyed first, and click() does nothing on a
    // disabled button.
    if (hitTask->mimicButton && hitTask->button)
        QMetaObject::invokeMethod(hitTask->button.data(), &QAbstractButton::click,
                                  Qt::QueuedConnection);
    TakeClick(headerId, taskId, button, 0);
}

// Copies the button's state into its task; Paint calls it for mimicking tasks of the open header.
// The button thus has the last word: what SetTaskEnabled sets on such a task is overwritten when
// it is next drawn.
void TaskPanel::UpdateMimic(const Header& owner, Task& t)
{
    if (!t.button)
        return;
    t.enabled = t.button->isEnabled();
    // Without an icon on the button the task keeps the picture it has, such as the one AddTask
    // made from its name.
    if (t.dontMimicIcon || t.button->icon().isNull())
        return;
    const QIcon icon = t.button->icon();
    // The cache key changes with the icon's content, so the two pixmaps are rendered again only
    // for a new icon and not at every paint.
    if (icon.cacheKey() == t.mimickedIconKey)
        return;
    t.mimickedIconKey = icon.cacheKey();
    makePixmaps(icon, owner.smallIcons ? SmallIconSize : LargeIconSize, t.icon, t.disabledIcon);
}

// ---- drawing -----------------------------------------------------------------

void TaskPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Before Init the whole widget is still filled, because Qt does not clear it beforehand.
    if (!m_attached) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    Paint(painter);
}

void TaskPanel::fillGradient(QPainter& painter, const Rect& r, const QBrush& gradient,
                             QPixmap& cache, const QColor& solid)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    const QRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // Without the gradient fill the rectangle takes the gradient's first colour.
    if (m_noGradient) {
        painter.fillRect(area, solid);
        return;
    }
    // The gradient is painted once into a pixmap and then only copied. Headers share one width and
    // height, so one pixmap serves all in the normal look and another those under the pointer.
    if (cache.size() != area.size()) {
        cache = QPixmap(area.size());
        QPainter fill(&cache);
        fill.fillRect(QRect(QPoint(0, 0), area.size()), gradient);
    }
    painter.drawPixmap(area.topLeft(), cache);
}

void TaskPanel::useFont(QPainter& painter, const QFont& font)
{
    // Giving the painter a font costs a copy: only when it changes.
    if (m_paintFont == &font)
        return;
    m_paintFont = &font;
    painter.setFont(font);
}

const QPixmap& TaskPanel::arrow(bool up)
{
    QPixmap& cached = up ? m_arrowUp : m_arrowDown;
    if (cached.isNull()) {
        cached = QPixmap(ArrowSize, ArrowSize);
        // A new pixmap holds undefined pixels, and the style need not paint all of them, so it is
        // filled first.
        cached.fill(palette().color(QPalette::Button));
        QPainter p(&cached);
        QStyleOption option;
        option.initFrom(this);
        option.rect = QRect(0, 0, ArrowSize, ArrowSize);
        option.state = QStyle::State_Enabled | QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &p, this);
        // The arrow sign keeps 2 pixels from each side of the 15-pixel button and so is 11 pixels
        // square.
        option.rect = QRect(2, 2, ArrowSize - 4, ArrowSize - 4);
        style()->drawPrimitive(up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &option, &p, this);
    }
    return cached;
}

int TaskPanel::headerHeight() const
{
    return m_style == Style::Gradient ? GradientHeaderHeight : FlatHeaderHeight;
}

// The area inside the outer border. A panel 200 wide gives 5 to 195 with both borders and 1 to 199
// with the outer one alone. With the inner border alone, or none, it is the whole widget.
TaskPanel::Rect TaskPanel::withinBorders() const
{
    const Rect o{0, 0, width(), height()};
    if (m_innerBorder && m_outerBorder)
        return {o.left + BothBordersInset, o.top + BothBordersInset, o.right - BothBordersInset,
                o.bottom - BothBordersInset};
    if (m_outerBorder)
        return {o.left + OuterBorderInset, o.top + OuterBorderInset, o.right - OuterBorderInset,
                o.bottom - OuterBorderInset};
    return o;
}

void TaskPanel::layOut()
{
    Rect p = withinBorders();
    if (m_innerBorder)
        p = {p.left + 1, p.top + 1, p.right - 1, p.bottom - 1}; // the border's own pixel
    m_inner = p;

    // Whatever the last layout showed is withdrawn first, since the loop below only sets marks. An
    // arrow or task no longer shown would otherwise still take clicks.
    m_scrollDown.left = 0;
    m_scrollUpShown = false;
    for (Header& hd : m_headerList)
        for (Task& t : hd.tasks) {
            t.placed = false;
            t.upArrow = t.downArrow = false;
        }
    if (!m_showHeaders)
        return;

    const int n = int(m_headerList.size());
    int y = p.top;
    for (int i = 1; i <= n; ++i) {
        Header& header = m_headerList[size_t(i - 1)];
        if (!header.visible)
            continue;
        const int r = header.smallIcons ? SmallTaskRowHeight : TaskRowHeight;
        const Rect hd{p.left, y, p.right, y + headerHeight()};
        header.box = hd;
        // A collapsed header gives its bottom pixel row to the next one, so its hot area ends a
        // row earlier and the next begins a row later: with boxes 0 to 20 and 19 to 39, these are
        // 1 to 19 and 20 to 38 if both are collapsed.
        header.mouse = {hd.left, hd.top + 1, hd.right, header.expanded ? hd.bottom : hd.bottom - 1};
        y = hd.bottom;
        if (!header.expanded) {
            // Neighbouring collapsed headers share one pixel row.
            y -= 1;
            continue;
        }
        if (!header.tasks.empty())
            y += TasksTopGap;
        // Room for the headers after the open one. Say headers are 20 high, the second of four is
        // open and the area ends at 400: reserve is 40, and y becomes 400 - 40 + 1 = 361 after the
        // tasks. The third then takes 361 to 381 and the fourth 380 to 400.
        const int reserve = (hd.bottom - hd.top) * (n - i);
        const int count = int(header.tasks.size());
        // Tasks before the scroll position are not placed. Those too low to fit still are; Paint
        // draws the docked headers over them.
        for (int j = m_scrollPos; j <= count; ++j) {
            Task& t = header.tasks[size_t(j - 1)];
            if (!t.visible)
                continue;
            t.top = y;
            t.mouse = {hd.left, y, hd.right, y + r - 1};
            t.placed = true;
            // An arrow covers x from right - 17 to right - 2, while the hot area of a task beside
            // it stops at right - 20, so the two never overlap.
            const int arrowLeft = hd.right - ArrowInset - ArrowSize;
            if (j == m_scrollPos && m_scrollPos > 1) {
                t.upArrow = true;
                t.mouse.right = hd.right - ArrowClearance;
                t.upArrowBox = {arrowLeft, y, hd.right - ArrowInset, y + ArrowSize};
                m_scrollUp = t.upArrowBox;
                m_scrollUpShown = true;
            }
            // While a task does not fit there is a task further down to
            // scroll to, the last one included.
            if (y + r > p.bottom - reserve && m_scrollPos < count) {
                // The arrow's place depends on the bottom of the task area and not on the row, so
                // every task that does not fit gives the same box. Once the scroll position
                // reaches the last task, no down arrow appears.
                const int arrowBottom = p.bottom - reserve - ArrowInset;
                t.downArrow = true;
                t.mouse.right = hd.right - ArrowClearance;
                t.downArrowBox = {arrowLeft, arrowBottom - ArrowSize, hd.right - ArrowInset,
                                  arrowBottom};
                m_scrollDown = t.downArrowBox;
            }
            y += r + TaskRowGap;
        }
        // The headers after the open one are docked to the bottom, the last
        // ending on the panel's inner edge.
        y = p.bottom - reserve + (n - i - 1);
    }
}

void TaskPanel::Paint(QPainter& painter)
{
    // Must come first: the boxes, task positions and arrow marks used below are all set there.
    layOut();
    // A new painter starts with its own font, so the one remembered from the last paint must be
    // forgotten, or useFont could skip setting it.
    m_paintFont = nullptr;
    const Rect o{0, 0, width(), height()};
    const Rect p = withinBorders();

    if (m_innerBorder && m_outerBorder)
        fill(painter, o.left, o.top, o.right, o.bottom, m_borders.background);
    if (m_style == Style::Flat || !m_useGradient)
        fill(painter, p.left, p.top, p.right, p.bottom, m_panel.background);
    else
        fillGradient(painter, p, m_panelGradient, m_panelFill, m_panel.gradientTo);
    if (m_outerBorder) {
        line(painter, o.left, o.top, o.right, o.top, m_borders.gradientFrom);
        line(painter, o.left, o.top, o.left, o.bottom - 1, m_borders.gradientFrom);
        line(painter, o.left, o.bottom - 1, o.right, o.bottom - 1, m_borders.gradientTo);
        line(painter, o.right - 1, o.top, o.right - 1, o.bottom - 1, m_borders.gradientTo);
    }
    // The same two colours as the outer border with the sides exchanged. It is drawn on the edge
    // of p, the pixel that layOut leaves out of m_inner.
    if (m_innerBorder) {
        line(painter, p.left, p.top, p.right, p.top, m_borders.gradientTo);
        line(painter, p.left, p.top, p.left, p.bottom - 1, m_borders.gradientTo);
        line(painter, p.left, p.bottom - 1, p.right, p.bottom - 1, m_borders.gradientFrom);
        line(painter, p.right - 1, p.top, p.right - 1, p.bottom - 1, m_borders.gradientFrom);
    }
    if (!m_showHeaders)
        return;

    // In the layout's order, so that a docked header covers the tasks that
    // did not fit above it.
    const int n = int(m_headerList.size());
    for (int i = 1; i <= n; ++i) {
        Header& header = m_headerList[size_t(i - 1)];
        if (!header.visible)
            continue;
        DrawHeader(painter, header, header.box, i == n);
        if (!header.expanded)
            continue;
        const int r = header.smallIcons ? SmallTaskRowHeight : TaskRowHeight;
        const int count = int(header.tasks.size());
        for (int j = m_scrollPos; j <= count; ++j) {
            Task& t = header.tasks[size_t(j - 1)];
            // Done ahead of the placement test, so that hidden tasks follow their buttons too. The
            // layout stays valid, as it depends on visibility and not on the enabled state or the
            // icon.
            if (t.mimicButton)
                UpdateMimic(header, t);
            if (!t.placed)
                continue;
            DrawTask(painter, header, t, m_inner, t.top, r);
            if (t.upArrow)
                painter.drawPixmap(t.upArrowBox.left, t.upArrowBox.top, arrow(true));
            if (t.downArrow)
                painter.drawPixmap(t.downArrowBox.left, t.downArrowBox.top, arrow(false));
        }
    }
}

void TaskPanel::DrawHeader(QPainter& painter, Header& h, const Rect& hd, bool last)
{
    Rect t{hd.left + TitleInset, hd.top, hd.right - TitleInset, hd.bottom};
    if (m_style == Style::Gradient) {
        // One choice of group keeps the solid fallback colour and the border in step with the
        // gradient picked below.
        const ColorGroup& colours = h.hovered ? m_headersHovered : m_headers;
        fillGradient(painter, hd, h.hovered ? m_hoveredHeaderGradient : m_headerGradient,
                     h.hovered ? m_hoveredHeaderFill : m_headerFill, colours.gradientFrom);
        line(painter, hd.left, hd.top, hd.right - 1, hd.top, colours.border);
        line(painter, hd.left, hd.top, hd.left, hd.bottom, colours.border);
        line(painter, hd.right - 1, hd.top, hd.right - 1, hd.bottom, colours.border);
        line(painter, hd.left, hd.bottom - 1, hd.right, hd.bottom - 1, colours.border);
        if (!h.iconName.isEmpty()) {
            if (!h.icon.isNull())
                painter.drawPixmap(hd.left + HeaderIconLeft,
                                   hd.top + (hd.bottom - hd.top - HeaderIconSize) / 2, h.icon);
            // The title moves right for any named icon, even if no picture was found: it then
            // starts 25 pixels from the header's left edge instead of 5.
            t.left += HeaderIconIndent;
        }
        painter.setPen(m_headerTextPen);
        drawTitle(painter, h.title, m_boldFont, t, false);
        return;
    }
    // Flat headers show no icon and centre their title in the plain font. The order of the lines
    // matters at the corners, where the outer bottom and right lines are drawn last and cover the
    // ends of the others.
    fill(painter, hd.left, hd.top, hd.right, hd.bottom, m_headers.background);
    line(painter, hd.left, hd.top, hd.right, hd.top, m_headerBorders.gradientFrom);
    line(painter, hd.left, hd.top, hd.left, hd.bottom - 1, m_headerBorders.gradientFrom);
    line(painter, hd.left + 1, hd.bottom - 2, hd.right - 1, hd.bottom - 2,
         m_headerBorders.gradientTo);
    line(painter, hd.right - 2, hd.top + 1, hd.right - 2, hd.bottom - 2,
         m_headerBorders.gradientTo);
    line(painter, hd.left, hd.bottom - 1, hd.right, hd.bottom - 1, m_headerBorders.background);
    line(painter, hd.right - 1, hd.top, hd.right - 1, hd.bottom - 1, m_headerBorders.background);
    if (h.hovered) {
        // The header after a collapsed one is drawn later and covers the shared bottom row, so the
        // hover line moves up one. An open header, or the last in the list, keeps its bottom row
        // and has the line there.
        const int b = (!h.expanded && !last) ? hd.bottom - 2 : hd.bottom - 1;
        line(painter, hd.left + 1, b, hd.right - 1, b, m_headerBorders.text);
        line(painter, hd.right - 1, hd.top + 1, hd.right - 1, hd.bottom, m_headerBorders.text);
    }
    painter.setPen(m_headerTextPen);
    drawTitle(painter, h.title, m_plainFont, t, true);
}

void TaskPanel::DrawTask(QPainter& painter, const Header& owner, Task& t, const Rect& p, int y,
                         int r)
{
    const int s = owner.smallIcons ? SmallIconSize : LargeIconSize;
    const Rect row{p.left, y, p.right - 1, y + r};
    const int cx = p.left + (row.right - row.left) / 2;
    // A task counts as having an icon if it was given a name or has taken one from its button; a
    // key of 0 means none was taken.
    const bool named = !t.iconName.isEmpty() || t.mimickedIconKey != 0;
    // The hover box frames the icon, or with small icons and none the whole row.
    Rect ib = owner.smallIcons ? Rect{row.left + 1, y, row.left + s + 6, y + s + 5}
                               : Rect{cx - s / 2 - 3, y, cx + s / 2 + 1, y + s + 2};
    if (owner.smallIcons && !named)
        ib.right = row.right;
    // Drawn before the icon and title, which lie on top of it. The edge lines stop short of the
    // corners, leaving the box with its four corner pixels open.
    if (t.hovered) {
        fill(painter, ib.left + 1, ib.top + 1, ib.right - 1, ib.bottom - 1, m_tasks.background);
        const QColor& edge = m_tasks.gradientFrom;
        line(painter, ib.left, ib.top + 1, ib.left, ib.bottom - 1, edge);
        line(painter, ib.left + 1, ib.top, ib.right - 1, ib.top, edge);
        line(painter, ib.left + 1, ib.bottom - 1, ib.right - 1, ib.bottom - 1, edge);
        line(painter, ib.right - 1, ib.top + 1, ib.right - 1, ib.bottom - 1, edge);
    }
    if (!named) {
        // The hover box is already drawn; from here its right edge only tells where a small-icon
        // title begins. Without an icon the text starts 3 + 2 + 5 = 10 pixels from the row's left,
        // with one 22 + 2 + 5 = 29.
        ib.right = row.left + 3;
    } else {
        const QPixmap& icon = t.enabled ? t.icon : t.disabledIcon;
        if (!icon.isNull())
            painter.drawPixmap(owner.smallIcons ? row.left + 4 : cx - s / 2, y + TaskIconTop, icon);
    }
    // Under a large icon the title area reaches s below the row, so that centring puts the text
    // midway between the icon's height and the row's end: with s 32 and r 50, the middle of 0 to
    // 82 is 41, as is that of 32 to 50.
    Rect title = owner.smallIcons ? Rect{ib.right + 2, ib.top + 1, row.right, ib.bottom - 1}
                                  : Rect{row.left, y, row.right, y + r + s};
    title.left += TitleInset;
    title.right -= TitleInset;
    // Hover is tested first, so a task disabled while marked keeps the hover pen until its mark is
    // cleared.
    painter.setPen(t.hovered    ? m_hoveredTaskTextPen
                   : !t.enabled ? m_disabledTaskTextPen
                                : m_taskTextPen);
    drawTitle(painter, t.title, m_plainFont, title, !owner.smallIcons);
}

void TaskPanel::drawTitle(QPainter& painter, Title& title, const QFont& font, const Rect& area,
                          bool centred)
{
    const int width = area.right - area.left;
    if (width <= 0 || area.bottom <= area.top)
        return;
    // The cut title is made again only when the width or the font changes.
    if (title.width != width) {
        // The width is remembered as the key of the cut text; rebuildFonts sets it to -1 to force
        // a new cut.
        title.width = width;
        const QString shown = QFontMetrics(font).elidedText(title.text, Qt::ElideRight, width);
        // Plain text keeps a title with characters such as "<" from being read as markup.
        title.shown.setTextFormat(Qt::PlainText);
        title.shown.setText(shown);
        title.shown.prepare(QTransform(), font);
    }
    // Read after prepare, which lays the text out in this font; the size is what centres it. A
    // text 60 wide in an area of 100 starts 20 from the left when centred.
    const QSizeF size = title.shown.size();
    const int x = centred ? area.left + int((width - size.width()) / 2) : area.left;
    const int y = area.top + int((area.bottom - area.top - size.height()) / 2);
    // drawStaticText uses the painter's font, so it has to be the one the text was prepared with.
    useFont(painter, font);
    painter.drawStaticText(x, y, title.shown);
}
