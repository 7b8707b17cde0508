#pragma once

#include "platform/windows/WindowProcedure.h"
#include "reports/ReportPreviewer.h"

#include <QList>
#include <functional>
#include <optional>

class PageThumbnail;
class PageView;
class QComboBox;
class QProgressDialog;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;

// The preview window of a ReportPreviewer: its toolbar, the zoomed page or
// the thumbnail grid, and the status zones (2 the zoom, 4 "Marked", 5 the
// page position). Every change of page, zoom or grid shows the preview
// again from the previewer's state. The window ends with Print (after the
// print window), Exit or its close box.
class PreviewWindow : public WindowProcedure
{
    Q_OBJECT
public:
    static inline const QString BlankCaption = QStringLiteral("Report Preview");
    static inline const QString SaveCurrentCaption = QStringLiteral("Save Current Page to File...");
    static inline const QString SaveCurrentFilter =
        QStringLiteral("Text File|*.TXT|Windows MetaFile|*.WMF|All Files|*.*");

    PreviewWindow(ProgramThread& thread, ReportPreviewer& previewer, bool maximize);
    ~PreviewWindow() override;

    // A toolbar button by its tip ("Next Page", "Delete Page", ...).
    QPushButton* button(const QString& tip) const;
    QComboBox* zoomList() const { return m_zoomList; }
    // The progress of a print under way; null when none is.
    QProgressDialog* printing() const { return m_printing; }
    PageView* pageView() const { return m_page; }
    QScrollArea* pageArea() const { return m_area; }
    const QList<PageThumbnail*>& cells() const { return m_cells; }
    QLabel* zone(int number) const;

    // Shows the previewer's current page, zoom and grid.
    void Show();

protected:
    int Init() override;
    bool TakeEvent(QObject* target, QEvent* event) override;
    void closeRequested() override;

private:
    // When a toolbar button may be pressed: always, while there are pages,
    // while one page shows, or as the previewer's navigation says.
    enum class Enabled { Always, AnyPage, OnePage, PageMove };
    // A toolbar button: its tip (also its name), its icon, when it may be
    // pressed, what a click does, and a status text of its own if any.
    struct Tool
    {
        QString tip;
        const char* icon;
        Enabled enabled;
        std::function<void()> action;
        bool ReportPreviewer::Navigation::*move = nullptr; // PageMove: its flag
        const char* statusTip = nullptr;
        QPushButton* button = nullptr;
    };
    // The toolbar left to right.
    QList<Tool> tools();
    QPushButton* addButton(const QString& tip, const QString& icon);
    QComboBox* makeZoomList(QWidget* window);
    // The zoom list and the views' clicks.
    void connectViews();
    void measure();
    void showZoomed();
    void showThumbnails();
    void placeCells();
    void refreshButtons();
    void message(const QString& text);
    void run(QCoro::Task<> step);

    QCoro::Task<> printReport();
    QCoro::Task<> jump();
    QCoro::Task<> display();
    QCoro::Task<> saveCurrentPage();
    QCoro::Task<> savePages();
    void printCurrentPage();

    ReportPreviewer& m_previewer;
    bool m_maximize;
    bool m_userActed = false;
    QList<Tool> m_tools;
    QComboBox* m_zoomList = nullptr;
    QStackedWidget* m_views = nullptr;
    QScrollArea* m_area = nullptr;
    PageView* m_page = nullptr;
    QWidget* m_grid = nullptr;
    QList<PageThumbnail*> m_cells;
    qint32 m_cellsAcross = 0;
    qint32 m_cellsDown = 0;
    QList<QLabel*> m_zones;
    std::optional<QCoro::Task<>> m_step;
    QTimer* m_numbering = nullptr;
    QProgressDialog* m_printing = nullptr;
};
