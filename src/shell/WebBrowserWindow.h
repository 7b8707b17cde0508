#pragma once

#include "platform/windows/WindowProcedure.h"
#include "shell/LocalPageRules.h"
#include "shell/Program.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVariant>
#include <QWebEngineView>

class QStatusBar;
class QVBoxLayout;
class QWebEngineProfile;
class BrowserPage;
class BrowserRequestFilter;

// "Web Browser": one web page or local document with its address entry,
// navigation and editing buttons, the "Examples" menu and a status bar.
// Pages run on a profile of the window's own that keeps nothing on disk:
// only http, https and local files are shown, a local page only as the
// local page rules allow (it reads its own folder, sends nothing and runs no
// script), and no download, pop-up window or clipboard read is allowed to a
// page.
class WebBrowserWindow : public WindowProcedure
{
    Q_OBJECT
public:
    static constexpr const char* Caption = "Web Browser";
    static constexpr const char* FileFilter =
        "HTML Files (*.htm *.html *.mht);;Text Files (*.txt);;Image Files (*.gif *.jpeg *.jpg "
        "*.png *.art *.au *.aiff *.xbm);;XML Files (*.xml);;EML Files (*.eml);;All Files (*)";
    // How long a page script may take before its result is taken as blank.
    static constexpr int ScriptWaitMs = 5000;
    // How finely the print preview draws the pages of the page.
    static constexpr int PreviewDpi = 150;

    // The kinds of page information GetInfo reads.
    enum Info : int {
        LocationURL = 1,
        PageTitle = 2,
        DocumentType = 3,
        Busy = 4,
        InnerText = 5,
        OuterText = 6,
        InnerHTML = 7,
        OuterHTML = 8,
        SelectedHTML = 21,
        SelectedOuterHTML = 22,
    };

    // The page and editing commands of the buttons and menu items.
    enum class EditCommand : int {
        SaveAs = 2,
        PrintPreview = 4,
        PageSetup = 5,
        Cut = 7,
        Copy = 8,
        Undo = 9,
        Redo = 10,
        SelectAll = 11,
        ClearSelection = 12,
        Find = 13,
        Delete = 14,
    };
    // The page's events, by the numbers the status bar names them with.
    enum class PageEvent : int {
        LinkHovered = 102,
        UrlChanged = 105,
        TitleChanged = 113,
        LoadStarted = 250,
        LoadFinished = 259,
    };
    // The settings of the "'Update' method" menu.
    enum class Setting { Offline, SilentMode };

    WebBrowserWindow(Program& program, ProgramThread& thread, QString address);
    ~WebBrowserWindow() override;

    QWebEngineView* view() const { return m_view; }
    QLineEdit* addressEntry() const { return m_entry; }
    bool isLoading() const { return m_loading; }
    // The settings of the "'Update' method" menu.
    bool workOffline() const { return m_workOffline; }
    bool silentMode() const { return m_silentMode; }
    // Where "&Code Templates" loads from (a setting).
    static QString SampleAddress();

    // The browser's operations, as the buttons and menu items use them.
    void Load(const QString& address);
    void Update(Setting setting, bool value);
    QCoro::Task<int> NumberOfFrames();
    QCoro::Task<QString> NameOfFrame(int frame);
    QCoro::Task<QString> GetInfo(Info kind, int frame);
    // The page-information and content messages of the "'GetInfo' method" menu.
    QCoro::Task<> showPageInformation();
    QCoro::Task<> showContent(Info kind, QString caption);

    // Writes the page shown to `path` as a single-file web archive.
    void savePage(const QString& path);

signals:
    void scriptDone(int id, QVariant value);
    // A page has finished loading (false: it could not be shown).
    void pageLoaded(bool ok);
    // The page was refused going to `url`, or a request of it was refused.
    void navigationRefused(const QUrl& url);
    void requestRefused(const QUrl& url);

protected:
    QCoro::Task<bool> InitFiles() override;
    int Init() override;
    void Kill() override;
    bool TakeEvent(QObject* target, QEvent* event) override;

private:
    QWidget* buildToolStrip(QWidget* body);
    void buildMenu(QWidget* body, QVBoxLayout* layout);
    void buildEngine();
    QStatusBar* buildStatusBar(QWidget* body);
    void followPage();
    void edit(EditCommand command);
    void moveInHistory(QWebEnginePage::WebAction action);
    void print();
    void printPreview();
    void showPreview(const QByteArray& pdf);
    void pageSetup();
    void saveAs();
    void find();
    QCoro::Task<> chooseLocalFile();
    QCoro::Task<QVariant> runScript(const QString& script);
    void statusText(const QString& text);
    void lastEvent(PageEvent event);
    void refused(const QString& why);
    void watchPageInput(QObject* widget);
    void releaseEngine();

    Program& m_program;
    QString m_start;
    QString m_webSite;
    QString m_lastPath;
    bool m_configOpen = false;
    bool m_workOffline = false;
    bool m_silentMode = false;
    bool m_loading = false;
    int m_nextScript = 0;
    QPointer<QWebEngineView> m_view;
    QPointer<QLineEdit> m_entry;
    QPointer<QLabel> m_zone1;
    QPointer<QLabel> m_zone2;
    QPointer<QToolButton> m_back;
    QPointer<QToolButton> m_forward;
    QString m_hoveredLink;
    LocalPageRules m_rules;
    QWebEngineProfile* m_profile = nullptr;
    BrowserPage* m_page = nullptr;
    BrowserRequestFilter* m_filter = nullptr;
};

// Runs the browser window on `address` until it is closed.
QCoro::Task<> WebBrowserWindowProcedure(Program& program, ProgramThread& thread, QString address);
