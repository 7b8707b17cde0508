/*
 * Builds and owns the themed objects for one window's controls. attachTo makes the window object,
 * and Attach passes each descendant widget to AttachControl, which picks a class by widget type
 * and hands the object to RegisterControl. An event filter on the window then redraws the controls
 * when it is shown or its activation changes, until Destruct removes the filter and kills the
 * objects.
 */
#include "ui/XPThemeWindow.h"

#include "ui/XPThemeCombo.h"
#include "ui/XPThemeEdit.h"
#include "ui/XPThemeManager.h"
#include "ui/XPThemeSpin.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

XPThemeWindow::XPThemeWindow(XPThemeManager* manager, QObject* parent)
    : QObject(parent), m_manager(manager)
{
}

XPThemeWindow::~XPThemeWindow()
{
    Destruct();
}

void XPThemeWindow::Construct()
{
    m_watching = false;
    m_controls.clear();
    m_excludedControls.clear();
    m_excludedClasses.clear();
}

XPThemeWindow* XPThemeWindow::attachTo(QWidget* window, XPThemeManager* manager)
{
    if (!window || !manager || !manager->IsActive())
        return nullptr;
    // The window is the parent and deletes this object with itself, so the caller must not own the
    // returned pointer.
    auto* themed = new XPThemeWindow(manager, window);
    themed->setObjectName(QStringLiteral("XPThemeWindow"));
    themed->Construct();
    themed->Attach(window);
    return themed;
}

void XPThemeWindow::Attach(QWidget* window)
{
    if (!window)
        return;
    int number = 0;
    // The search covers nested widgets too. The number rises for widgets that get no object as
    // well: a label followed by an entry leaves the entry with number 2.
    for (QWidget* control : window->findChildren<QWidget*>())
        AttachControl(control, ++number);
}

void XPThemeWindow::AttachControl(QWidget* control, int number)
{
    if (!control || m_excludedControls.contains(control) ||
        m_excludedClasses.contains(QString::fromLatin1(control->metaObject()->className())))
        return;
    // The entry inside a combo box or spin box belongs to that control.
    QWidget* parent = control->parentWidget();
    const bool inner = qobject_cast<QComboBox*>(parent) != nullptr ||
                       qobject_cast<QAbstractSpinBox*>(parent) != nullptr;
    std::unique_ptr<XPThemeControl> object;
    if (qobject_cast<QLineEdit*>(control) && !inner)
        object = std::make_unique<XPThemeEdit>(m_manager);
    else if (qobject_cast<QComboBox*>(control))
        object = std::make_unique<XPThemeCombo>(m_manager);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        // A date field with a calendar drop-down, or one without arrows, has
        // no spin buttons to draw: it gets the entry's frame.
        auto* date = qobject_cast<QDateTimeEdit*>(control);
        if ((date && date->calendarPopup()) || spin->buttonSymbols() == QAbstractSpinBox::NoButtons)
            object = std::make_unique<XPThemeEdit>(m_manager);
        else
            object = std::make_unique<XPThemeSpin>(m_manager);
    }
    if (!object)
        return;
    // Init comes first because RegisterControl asks the object for its control and whether it is
    // themed. An object that Init left unthemed is still registered.
    object->Init(control, number);
    RegisterControl(std::move(object), number);
}

void XPThemeWindow::RegisterControl(std::unique_ptr<XPThemeControl> object, int)
{
    XPThemeControl* added = object.get();
    m_controls.push_back(std::move(object));
    QWidget* window = added->control() ? added->control()->window() : nullptr;
    // The window is watched once, from its first themed control on.
    if (window && !m_watching && added->isThemed()) {
        m_window = window;
        // The property holds a plain pointer to this object, so Destruct has to clear it before
        // the object goes.
        window->setProperty(WindowProperty, QVariant::fromValue<QObject*>(this));
        window->installEventFilter(this);
        m_watching = true;
    }
}

void XPThemeWindow::RedrawControls()
{
    for (const auto& object : m_controls)
        object->Invalidate();
}

XPThemeControl* XPThemeWindow::objectOf(const QWidget* control) const
{
    for (const auto& object : m_controls)
        if (object->control() == control)
            return object.get();
    return nullptr;
}

bool XPThemeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window &&
        (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate ||
         event->type() == QEvent::WindowDeactivate))
        RedrawControls();
    // The event is only observed; the window must still receive it.
    return false;
}

void XPThemeWindow::Destruct()
{
    if (m_watching) {
        // Null when the window was destroyed first; there is then no filter or property to take
        // back.
        if (m_window) {
            m_window->removeEventFilter(this);
            m_window->setProperty(WindowProperty, QVariant());
        }
        m_watching = false;
    }
    // Kill is virtual, so it is called while the objects are still whole. With the list emptied
    // afterwards, the destructor can run Destruct again after an explicit call.
    for (const auto& object : m_controls)
        object->Kill();
    m_controls.clear();
}
