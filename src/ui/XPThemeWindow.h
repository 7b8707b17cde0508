#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class XPThemeControl;
class XPThemeManager;

// The visual styles of one window: one control object per entry, drop
// list, combo box and spin box of the window, made by Attach and destroyed
// by Destruct, which also gives every control its own drawing back. Text
// boxes, check boxes, radio buttons, sheets and tabs are left as they are.
class XPThemeWindow : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* WindowProperty = "XPT:WClassAddr";

    explicit XPThemeWindow(XPThemeManager* manager, QObject* parent = nullptr);
    ~XPThemeWindow() override;

    void Construct();
    void Attach(QWidget* window);
    void AttachControl(QWidget* control, int number);
    void RegisterControl(std::unique_ptr<XPThemeControl> object, int number);
    void RedrawControls();
    void Destruct();

    // When the manager is active: a window object living as long as
    // `window`, attached to it; null otherwise.
    static XPThemeWindow* attachTo(QWidget* window, XPThemeManager* manager);

    const std::vector<std::unique_ptr<XPThemeControl>>& controls() const { return m_controls; }
    XPThemeControl* objectOf(const QWidget* control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    XPThemeManager* m_manager;
    // One object per themed control; this window object owns them.
    std::vector<std::unique_ptr<XPThemeControl>> m_controls;
    // Controls left unthemed: by control and by class name. Nothing adds to them.
    QSet<const QWidget*> m_excludedControls;
    QSet<QString> m_excludedClasses;
    // The window, watched from its first themed control on.
    QPointer<QWidget> m_window;
    bool m_watching = false;
};
