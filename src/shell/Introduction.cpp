/*
 * Shows a borderless picture window with a text that glides over it in steps, and ends it on a
 * click or when the focus leaves. Init builds the widgets and starts the timer, glide moves the
 * text at each tick, and createViewer adds the logo once the window reports that it has opened.
 * Clicks and focus changes both go through askClose, which holds a request made during the glide
 * until the last step.
 */
#include "shell/Introduction.h"

#include "data/ThreadDictionary.h"
#include "platform/fonts/PinnedFonts.h"
#include "platform/windows/DecorateWindow.h"
#include "platform/windows/DialogUnits.h"
#include "ui/ImageBitmap.h"
#include "ui/ImageViewer.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>

IntroductionWindow::IntroductionWindow(Program& program, ProgramThread& thread,
                                       std::unique_ptr<GlideTimer> timer)
    : WindowProcedure(thread, QStringLiteral("Introduction"), program.globals.Wallpaper),
      m_timer(std::move(timer))
{
    // A caller may pass a timer of its own; without one the program's timer is made, with this
    // object as its context.
    if (!m_timer)
        m_timer = GlideTimer::make(this);
}

IntroductionWindow::~IntroductionWindow() = default;

QString IntroductionWindow::movingText()
{
    return QStringLiteral("I.T. Quorvin Database Management System") +
           QString(98, QLatin1Char(' ')) + QStringLiteral("Developed By");
}

QCoro::Task<bool> IntroductionWindow::InitFiles()
{
    // Opened for the window's life; nothing reads it.
    RelationManager& code = ThreadDictionary::of(thread()).relations(FileId::Code);
    const Status opened = co_await code.openAsync();
    if (!opened.isOk())
        co_return false; // the file manager has shown why
    // Tells Kill that there is a file to close; after a failed open it stays false.
    m_codeOpen = true;
    co_return true;
}

int IntroductionWindow::Init()
{
    WindowProcedure::Init();
    auto* body = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    body->setObjectName(name());
    body->setFocusPolicy(Qt::StrongFocus);
    body->setFixedSize(DialogUnits::size(body, 220, 201));
    const QFont& font = body->font();

    auto* picture = new QLabel(body);
    picture->setObjectName(QStringLiteral("Abouth IT.jpg"));
    picture->setPixmap(QPixmap(QStringLiteral(":/shell/Abouth IT.jpg")));
    picture->setScaledContents(true);
    picture->setGeometry(QRect(QPoint(0, 0), body->size()));

    m_region = new QWidget(body);
    m_region->setObjectName(QStringLiteral("LogoRegion"));
    m_region->setGeometry(DialogUnits::x(font, 40), DialogUnits::y(font, 150),
                          DialogUnits::x(font, 140), DialogUnits::y(font, 40));

    m_text = new QLabel(movingText(), body);
    m_text->setObjectName(QStringLiteral("MovingText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_text->setFont(PinnedFonts::font(QStringLiteral("MS Sans Serif"), 9));
    m_text->setStyleSheet(QStringLiteral("color: rgb(0, 255, 255); background: transparent;"));
    m_text->setAttribute(Qt::WA_TranslucentBackground);
    m_top = GlideFrom;
    placeText();

    setWindow(body);
    openWindow();
    // Never shown as a caption; it names the window in the desktop's task list.
    DecorateWindow(body, QStringLiteral("Introduction"), {}, nullptr);
    // Inside the frame the body sits in an MDI subwindow with a border of its own, which has to go
    // too. setWindowFlags hides the widget, so it must be shown again.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(body->parentWidget())) {
        sub->setWindowFlags(Qt::FramelessWindowHint);
        sub->show();
    }
    body->activateWindow();
    body->setFocus(Qt::ActiveWindowFocusReason);

    // The text moves while the window opens, before it answers any click.
    m_gliding = true;
    m_steps = 0;
    m_timer->start(GlideMs, [this] { glide(); });
    connect(this, &WindowProcedure::opened, this, &IntroductionWindow::createViewer);
    // Acts only when the focus goes from inside this window to outside it. A null now, as when
    // another program becomes active, counts as outside; a null old, as when the focus first
    // arrives, does not count as leaving.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        QWidget* w = window();
        if (w && old && (old == w || w->isAncestorOf(old)) &&
            !(now && (now == w || w->isAncestorOf(now))))
            askClose();
    });
    return 0;
}

void IntroductionWindow::placeText()
{
    if (!m_text)
        return;
    const QFont& font = window() ? window()->font() : m_text->font();
    m_text->setGeometry(DialogUnits::x(font, 10), DialogUnits::y(font, m_top),
                        DialogUnits::x(font, 200), DialogUnits::y(font, 40));
    m_text->update();
}

void IntroductionWindow::glide()
{
    if (!m_gliding)
        return;
    m_top -= GlideStep;
    ++m_steps;
    placeText();
    if (m_steps < GlideSteps)
        return;
    m_timer->stop();
    m_gliding = false;
    // Carries out the close that askClose put off; without such a request the window stays open
    // after the glide.
    if (m_closeAsked)
        post(RequestResult::Completed);
}

void IntroductionWindow::createViewer()
{
    // Does nothing on a second call or after Kill. The test of m_region covers m_text as well,
    // since Init sets both and Kill clears both.
    if (m_viewer || !window() || !m_region)
        return;
    m_viewer = std::make_unique<ImageViewer>();
    if (!m_viewer->Create(window(), m_region)) {
        // The logo is optional: without a viewer the window works on, and a later call may try
        // again.
        m_viewer.reset();
        return;
    }
    m_viewer->SetBkColor(0);
    ImageBitmap& bitmap = m_viewer->bitmap();
    bitmap.SetStretchFilter(0);
    bitmap.SetDrawMode(0);
    bitmap.SetMasterAlpha(255);
    // A blank module names the program's own resources.
    bitmap.LoadFromResource(QString::fromLatin1(LogoResource), QString(), 0);
    m_viewer->SetZoom(100);
    m_viewer->SetAllowFocus(false);
    m_viewer->SetScrollsVisible(false);
    m_viewer->SetMouseMode(3);
    m_viewer->refresh();
    // Clicks on the logo close the window as well.
    if (QWidget* v = m_viewer->viewer()) {
        v->installEventFilter(this);
        // A mouse press goes to the innermost widget, so the filter is needed on each nested child
        // and not just on the viewer.
        for (QWidget* child : v->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    // The viewer was created after the text and would lie over it.
    m_text->raise();
}

void IntroductionWindow::askClose()
{
    if (m_gliding) {
        m_closeAsked = true;
        return;
    }
    post(RequestResult::Completed);
}

bool IntroductionWindow::TakeEvent(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            askClose();
        // Other buttons are swallowed too, but do not close the window.
        return true;
    }
    // Qt reports the second press of a quick pair as a double click and not as another press.
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            askClose();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true; // every key is ignored
    default:
        return false;
    }
}

void IntroductionWindow::Kill()
{
    // Stopped first, so that no tick reaches widgets that are going away.
    m_timer->stop();
    m_gliding = false;
    if (m_viewer) {
        // Destroyed while the window it was created in still stands, before the base class ends
        // it.
        m_viewer->Destroy();
        m_viewer.reset();
    }
    // Plain pointers to children of the body; once null, placeText and createViewer return early
    // if they are still called.
    m_text = nullptr;
    m_region = nullptr;
    WindowProcedure::Kill();
    // Last, so the file stays open for the window's whole life, and only when InitFiles opened it.
    if (m_codeOpen) {
        ThreadDictionary::of(thread()).relations(FileId::Code).close();
        m_codeOpen = false;
    }
}

QCoro::Task<> Introduction(Program& program, ProgramThread& thread,
                           std::unique_ptr<GlideTimer> timer)
{
    // Held in the coroutine's frame, so the window and its timer last until Run is done.
    IntroductionWindow window(program, thread, std::move(timer));
    co_await window.Run();
}
