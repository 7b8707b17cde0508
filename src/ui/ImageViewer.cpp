/*
 * Puts a scroll area with a drawing surface in the place of a window's control and paints the
 * viewer's bitmap on it. Setters change the state and call refresh where the surface has to be
 * sized or painted anew. Mouse, focus and paint events of the surface go through ViewerCallback,
 * which turns a numeric code into a call of the matching virtual operation. Most setters do
 * nothing until Create has made the viewer.
 */
#include "ui/ImageViewer.h"

#include "ui/ImageBitmap.h"
#include "ui/ImageValues.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

// The widget the picture is drawn on, inside the viewer's scroll area.
class ImageViewer::Surface : public QWidget
{
public:
    Surface(ImageViewer& owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}

    // The picture's size at the current zoom: 200 x 100 at 250 percent gives 500 x 250. A tiny
    // picture never shrinks below 1 x 1, while no picture gives an invalid size, which refresh
    // tests for.
    QSize pictureSize() const
    {
        const QImage* image = m_owner.m_bitmap->GetObject();
        if (!image || image->isNull())
            return {};
        return (QSizeF(image->size()) * (m_owner.m_zoom / 100.0)).toSize().expandedTo({1, 1});
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QImage* image = m_owner.m_bitmap->GetObject();
        if (!image || image->isNull())
            return;
        QPainter p(this);
        const ImageBitmap& b = *m_owner.m_bitmap;
        p.setOpacity(b.masterAlpha() / 255.0);
        p.setRenderHint(QPainter::SmoothPixmapTransform, b.stretchFilter() != 0);
        QRect target(QPoint(0, 0), pictureSize());
        if (b.drawMode() == ImageBitmap::Stretch)
            target = rect();
        else if (b.drawMode() == ImageBitmap::Fit)
            target = QRect(QPoint(0, 0), image->size().scaled(size(), Qt::KeepAspectRatio));
        p.drawImage(target, *image);
        // Sent on every paint that has a picture, from inside the paint event. A handler that
        // calls refresh asks for another paint, which sends the notification again.
        ViewerCallback(&m_owner, PictureShown, 0, 0, 0);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        m_drag = e->position().toPoint();
        ViewerCallback(&m_owner, MouseDown, m_drag.x(), m_drag.y(), int(e->button()));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint at = e->position().toPoint();
        if (m_owner.m_mouseMode == MousePan && (e->buttons() & Qt::LeftButton) &&
            m_owner.m_viewer) {
            // The press point is not moved along, because scrolling moves the surface under the
            // mouse. Pressed at x 100 and moved to 110, the bar goes back by 10, the surface
            // shifts right by 10 and the mouse is over 100 again.
            const QPoint by = at - m_drag;
            QScrollBar* h = m_owner.m_viewer->horizontalScrollBar();
            QScrollBar* v = m_owner.m_viewer->verticalScrollBar();
            h->setValue(h->value() - by.x());
            v->setValue(v->value() - by.y());
        }
        ViewerCallback(&m_owner, MouseMove, at.x(), at.y(), 0);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const QPoint at = e->position().toPoint();
        ViewerCallback(&m_owner, MouseUp, at.x(), at.y(), 0);
    }
    // The base version would pass the event on to mousePressEvent; without that call the second
    // click is reported as DoubleClick only, not as MouseDown too.
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        const QPoint at = e->position().toPoint();
        ViewerCallback(&m_owner, DoubleClick, at.x(), at.y(), 0);
    }
    void focusInEvent(QFocusEvent*) override { ViewerCallback(&m_owner, GotFocus, 0, 0, 0); }
    void focusOutEvent(QFocusEvent*) override { ViewerCallback(&m_owner, LostFocus, 0, 0, 0); }

private:
    ImageViewer& m_owner;
    QPoint m_drag;
};

ImageViewer::ImageViewer() : m_bitmap(new ImageBitmap) {}

// The derived part is already gone here, so notifications raised while the viewer is taken down
// reach the empty base operations.
ImageViewer::~ImageViewer()
{
    delete m_bitmap;
    m_bitmap = nullptr;
    Destroy();
}

bool ImageViewer::Create(QWidget* window, QWidget* control)
{
    if (m_viewer || !window || !control || !window->isAncestorOf(control))
        return false;
    m_window = window;
    m_control = control;
    QWidget* parent = control->parentWidget();
    auto* area = new QScrollArea(parent);
    // The scroll area owns the surface once it is set as its widget, so deleting the area deletes
    // both, and Destroy only has to clear this pointer.
    m_surface = new Surface(*this, area);
    area->setWidget(m_surface);
    area->setAlignment(Qt::AlignCenter);
    area->setFocusPolicy(Qt::NoFocus);
    m_viewer = area;
    if (QLayout* layout = parent ? parent->layout() : nullptr;
        layout && layout->indexOf(control) >= 0) {
        // replaceWidget hands back the layout item of the replaced widget, which the caller must
        // delete; the control itself lives on.
        delete layout->replaceWidget(control, area);
    }
    area->setGeometry(control->geometry());
    area->setMinimumSize(control->minimumSize());
    // Read before the control is hidden below. isHidden tells whether the control itself was
    // hidden, so one in a window not yet shown still gets a visible viewer.
    const bool hidden = control->isHidden();
    control->hide();
    area->setVisible(!hidden);
    refresh();
    return true;
}

// May be called repeatedly, and Create can make a new viewer afterwards. The control takes its
// layout place back only if it still exists.
void ImageViewer::Destroy()
{
    if (m_viewer) {
        if (m_control && m_viewer->parentWidget() && m_viewer->parentWidget()->layout())
            delete m_viewer->parentWidget()->layout()->replaceWidget(m_viewer, m_control);
        delete m_viewer;
    }
    m_viewer = nullptr;
    m_surface = nullptr;
}

// In ActualSize the surface gets the zoomed picture's size, and the area scrolls when that is
// larger than the viewer. In the other modes the area resizes the surface to its own visible part.
// Without a picture the surface shrinks to 1 x 1.
void ImageViewer::refresh()
{
    if (!m_surface || !m_bitmap)
        return;
    const QSize size = m_surface->pictureSize();
    const bool fitted = m_bitmap->drawMode() != ImageBitmap::ActualSize;
    m_viewer->setWidgetResizable(fitted);
    if (!fitted)
        m_surface->resize(size.isValid() ? size : QSize(1, 1));
    m_surface->update();
}

void ImageViewer::SetZoom(float percent)
{
    if (!m_viewer)
        return;
    m_zoom = std::clamp(percent, 5.0f, 5000.0f);
    refresh();
    // The zoom travels as a whole number in thousandths and ViewerCallback divides it again: 150
    // percent is sent as 150000. The clamped value is reported, so asking for 2 sends 5000; the
    // largest, 5000000, fits the integer.
    ViewerCallback(this, ZoomChanged, qint32(m_zoom * 1000), 0, 0);
}

void ImageViewer::SetVisible(bool visible)
{
    if (m_viewer)
        m_viewer->setVisible(visible);
}

void ImageViewer::SetScrollsVisible(bool visible)
{
    if (!m_viewer)
        return;
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    m_viewer->setHorizontalScrollBarPolicy(policy);
    m_viewer->setVerticalScrollBarPolicy(policy);
}

void ImageViewer::SetPosition(std::optional<int> x, std::optional<int> y, std::optional<int> width,
                              std::optional<int> height)
{
    if (!m_viewer)
        return;
    const QRect now = m_viewer->geometry();
    m_viewer->setGeometry(x.value_or(now.x()), y.value_or(now.y()), width.value_or(now.width()),
                          height.value_or(now.height()));
}

void ImageViewer::SetMouseMode(int mode)
{
    if (!m_viewer)
        return;
    m_mouseMode = mode;
    if (m_surface)
        m_surface->setCursor(mode == MousePan ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void ImageViewer::SetBkColor(quint32 colour)
{
    if (!m_viewer)
        return;
    QPalette palette = m_viewer->palette();
    palette.setColor(QPalette::Window, ImageValues::ResolveColor(colour));
    m_viewer->setPalette(palette);
    m_viewer->setBackgroundRole(QPalette::Window);
    m_viewer->setAutoFillBackground(true);
    if (m_surface) {
        m_surface->setPalette(palette);
        m_surface->setAutoFillBackground(true);
    }
}

void ImageViewer::SetAllowFocus(bool allow)
{
    if (m_surface)
        m_surface->setFocusPolicy(allow ? Qt::StrongFocus : Qt::NoFocus);
}

void ImageViewer::ViewerCallback(ImageViewer* viewer, int code, qint32 a, qint32 b, qint32 c)
{
    if (!viewer)
        return;
    switch (code) {
    case 1:
        viewer->OnEvent1(a, b, c);
        break;
    case 2:
        viewer->OnEvent2(float(a) / 1000.0f, float(b) / 1000.0f);
        break;
    case 3:
        viewer->OnEvent3();
        break;
    case 4:
        viewer->OnEvent4();
        break;
    case 5:
        viewer->OnEvent5(a, b);
        break;
    case 6:
        viewer->OnEvent6(a, b);
        break;
    case 7:
        viewer->OnEvent7(a, b);
        break;
    case 8:
        viewer->OnEvent8(a, b, c);
        break;
    case 9:
        viewer->OnEvent9(a, b, c);
        break;
    case 10: {
        // A temporary bitmap over the viewer's picture, let go again before
        // it is disposed of, so that the picture itself survives.
        ImageBitmap shown;
        // The first call deletes the empty picture that the temporary was made with. The handler
        // then works on the viewer's own picture, so it must not replace it with destroyOld, which
        // would leave the viewer's bitmap pointing at a deleted image. The drawing settings of the
        // temporary are the defaults, not the viewer's.
        shown.SetObject(viewer->m_bitmap ? viewer->m_bitmap->GetObject() : nullptr, true);
        viewer->OnEvent10(shown);
        shown.SetObject(nullptr, false);
        break;
    }
    case 11:
        viewer->OnEvent11(a, b);
        break;
    case 12:
        viewer->OnEvent12();
        break;
    // An unknown code is ignored.
    default:
        break;
    }
}
