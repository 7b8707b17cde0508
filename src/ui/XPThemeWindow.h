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

    const std::vector<std::unique_ptr<XPThemeControl>>& controls() const { return CONTROLSQ; }
    XPThemeControl* objectOf(const QWidget* control) const;

    // Controls left unthemed: by control and by class name. Nothing adds to them.
    QSet<const QWidget*> EXCLUDEQ;
    QSet<QString> EXCLUDETYPEQ;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    XPThemeManager* m_manager;
    std::vector<std::unique_ptr<XPThemeControl>> CONTROLSQ;
    QPointer<QWidget> HWND;
    bool WNDPROCADDR = false;
};
