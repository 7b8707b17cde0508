#pragma once

#include "platform/files/RelationManager.h"
#include "platform/storage/FieldRef.h"
#include "platform/windows/BrowseModel.h"
#include "platform/windows/Resizer.h"
#include "platform/windows/WindowProcedure.h"

#include <optional>

class LetterScrollBar;
class QHBoxLayout;
class QKeyEvent;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTableView;

// A browse or select list over one file. A register declares its title,
// columns and sort orders in its constructor and names its form in
// formProcedure(); everything else (the opening sequence, the buttons and
// keys, locators, the popup menu, the rights pattern, the select protocol)
// is the same for every list. Request 4 makes it a select list.
class BrowseProcedure : public WindowProcedure
{
    Q_OBJECT
public:
    struct SortOrder
    {
        QString tab;                          // the tab's caption; empty for a list without tabs
        std::optional<KeyRef> key;            // the key whose order the list takes
        std::optional<FieldRef> locatorField; // a step locator on this field, if any
        bool letterThumb = true; // under a text key the thumb follows the leading character
    };

    BrowseProcedure(ProgramThread& thread, QString name, QString wallpaper, RelationManager& file,
                    std::vector<BrowseColumn> columns);

    RelationManager& relations() { return m_relations; }
    FileManager& file() { return m_relations.fileManager(); }
    BrowseModel* model() const { return m_model; }
    QTableView* list() const { return m_list; }
    QTabBar* tabs() const { return m_tabs; }
    LetterScrollBar* letterBar() const { return m_letters; }
    QPushButton* selectButton() const { return m_select; }
    QPushButton* insertButton() const { return m_insert; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* helpButton() const { return m_help; }
    int currentRow() const;
    int sortOrder() const { return m_order; }
    bool Selecting() const { return m_selecting; }

    // The popup menu for the current state (the caller shows or inspects it).
    QMenu* popupMenu();
    // What a key pressed in a list asks for; First and Last (Home and End,
    // with Ctrl or without) move to the ends of the whole list.
    enum class ListKey { Other, Close, Change, Select, Insert, Delete, First, Last };
    static ListKey listKey(const QKeyEvent* key, bool selecting);
    using WindowProcedure::Run;
    // Runs form `number` with `request`; 2 without calling it in view mode.
    virtual QCoro::Task<quint8> Run(int number, RecordRequest request);

    // The actions the buttons, keys, popup and double click lead to; each
    // does nothing while its action is absent or its button is disabled.
    QCoro::Task<> insertRecord();
    QCoro::Task<> changeRecord();
    QCoro::Task<> deleteRecord();
    // Shows the highlighted record in the form for viewing (Run(1, 6)), for
    // a list with a View button of its own.
    QCoro::Task<> viewRecord();
    QCoro::Task<> selectRecord();
    void closeList();
    // Moves to the first row whose locator field, in the current order, is
    // not before `typed`; nothing without a locator, or with a number
    // locator and a typed text that is not a number.
    void locate(const QString& typed);
    void setSortOrder(int order);
    // A click on the heading of `column` with header sort on: the list is
    // sorted by that column (by the order whose key it leads, when there is
    // one), and a second click on the same heading reverses the order.
    void sortByColumn(int column);
    // The column the list is sorted by (its number plus the number of
    // columns for the lower field of a column group) and whether reversed;
    // -1 when none.
    int sortColumn() const { return m_sortColumn; }
    bool sortReversed() const { return m_sortReversed; }
    // A long step of the list (a sort by a column, a seek of the thumb) runs
    // in the background: meanwhile the window shows that it is busy, takes
    // no input but Esc, which cancels the step, and Close.
    bool isStepping() const;
    QProgressBar* busyIndicator() const { return m_busy; }
    void cancelStep();

    // The buttons of the actions; null when the action does not exist. Set
    // once by Init from the request and the right.
    QPushButton* SelectControl() const { return m_selectControl; }
    QPushButton* InsertControl() const { return m_insertControl; }
    QPushButton* ChangeControl() const { return m_changeControl; }
    QPushButton* DeleteControl() const { return m_deleteControl; }

protected:
    // Settings, given by the register before the window opens.
    void setTitle(const QString& title) { m_title = title; }
    // A heading string above the list; none by default.
    void setHeading(const QString& heading) { m_heading = heading; }
    void addSortOrder(const SortOrder& order) { m_orders.push_back(order); }
    void setRowColours(BrowseModel::RowColours colours) { m_colours = colours; }
    void setHeaderSort(bool on) { m_headerSort = on; }
    void setResizeStrategy(ResizeStrategy strategy) { m_strategy = strategy; }
    void setOpeningSize(int width, int height) { m_openingSize = QSize(width, height); }
    // The register's right, once fetched; nullopt for a list that checks none.
    void setRight(std::optional<bool> granted) { m_right = granted; }
    // Without the right Change stays and opens the form for viewing only.
    void setViewWithoutRight(bool on) { m_viewWithoutRight = on; }
    // Insert, Change and Delete are shown, disabled, and nothing leads to them.
    void setWithoutActions(bool on) { m_withoutActions = on; }
    // Insert, Change and Delete are not shown at all, and nothing leads to
    // them: a select list whose only actions are Select and Close.
    void setSelectAndCloseOnly(bool on) { m_selectAndCloseOnly = on; }
    // A second file read with each row (opened and closed with the list);
    // its fields are columns whose source is the join's number (1, 2 ...).
    void addJoin(const View::Join& join) { m_joins.push_back(join); }
    // A row's own background and icon, decided from its values.
    void setRowColour(std::function<std::optional<QColor>(const View::Row&)> rule)
    {
        m_rowColour = std::move(rule);
    }
    void setRowIcon(std::function<QIcon(const View::Row&)> rule) { m_rowIcon = std::move(rule); }
    // A further button in the button row, after Delete; built with the window.
    QPushButton* addButton(const QString& text);
    // A popup menu of the actions whose control exists, each enabled as its control is.
    struct ListAction
    {
        QString text;
        QPushButton* control;
        std::function<void()> run;
    };
    QMenu* actionMenu(QWidget* parent, const std::vector<ListAction>& actions);
    // Further items of the list's popup menu, after Insert, Change and Delete.
    virtual void addPopupActions([[maybe_unused]] std::vector<ListAction>& actions) {}
    // The form a Run(number, ...) calls.
    virtual ProgramThread::Procedure formProcedure(int number) = 0;
    // Further files to open with the list's (SystemLevels for a rights check)
    // and the rights check; false when the window must not open.
    virtual bool openFiles() { return true; }
    // Its awaitable form, for a list whose further files may have to wait;
    // by default openFiles().
    virtual QCoro::Task<bool> openFilesAsync();
    virtual void closeFiles() {}
    // Each time the sort order is set, before the list is refilled.
    virtual void orderSet() {}
    // The window's controls are built; the register adds its own.
    virtual void windowBuilt() {}
    // A strip above the list (a header with totals), added by windowBuilt().
    void addHeader(QWidget* strip);
    // The current row has been taken into the record buffer.
    virtual void newSelection() {}
    // A further part of the window shown at the right of the list (a second
    // list of the highlighted record's children); none by default.
    virtual QWidget* besideList([[maybe_unused]] QWidget* body) { return nullptr; }

    QCoro::Task<bool> InitFiles() override;
    int Init() override;
    void Kill() override;
    bool TakeEvent(QObject* target, QEvent* event) override;
    void closeRequested() override;

private:
    void buildWindow();
    void setCurrent(int row, bool top = false);
    void onCurrentChanged();
    // The field whose leading character the thumb shows; none when the
    // thumb stands for the share of the file before the row.
    std::optional<FieldRef> letterField();
    // Moves to the first row at or after `leading` in the key that `field`
    // leads, unless the current row already begins with `typed`.
    void moveToLeading(FieldRef field, const QString& typed, const QVariant& leading);
    void scheduleThumb();
    void placeThumb();
    void updateButtons();
    bool hasRecord() const;
    bool allowed(QPushButton* control) const;
    // The highlighted record read whole into the buffer, waiting for another
    // station's commit as a list's page does; false when it is gone (the
    // list is refilled) or still locked after the wait (said once).
    QCoro::Task<bool> fetchHighlighted(bool withBlobs);
    void refillOn(const Record& record);
    void shiftTop(int rows);
    // `onCancel` puts back what the step changed when Esc cancels it.
    void beginStep(std::function<void()> onCancel);
    void endStep();
    void showReadError(const Status& status);

    RelationManager& m_relations;
    std::vector<BrowseColumn> m_columns;
    std::vector<SortOrder> m_orders;
    QString m_title;
    QString m_heading;
    BrowseModel::RowColours m_colours = BrowseModel::RowColours::None;
    bool m_headerSort = false;
    int m_sortColumn = -1;
    bool m_headerPressLower = false; // the last press on the headings was in their lower half
    bool m_sortReversed = false;
    ResizeStrategy m_strategy = ResizeStrategy::Lists;
    QSize m_openingSize;
    std::optional<bool> m_right;
    bool m_viewWithoutRight = false;
    bool m_withoutActions = false;
    bool m_selectAndCloseOnly = false;
    std::vector<View::Join> m_joins;
    int m_joinsOpen = 0; // the joins whose open was counted
    std::function<std::optional<QColor>(const View::Row&)> m_rowColour;
    std::function<QIcon(const View::Row&)> m_rowIcon;
    QHBoxLayout* m_buttonRow = nullptr;
    bool m_selecting = false;
    int m_order = 0;
    std::optional<Record> m_bufferAtOpen;
    QPushButton* m_selectControl = nullptr;
    QPushButton* m_insertControl = nullptr;
    QPushButton* m_changeControl = nullptr;
    QPushButton* m_deleteControl = nullptr;

    BrowseModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QTabBar* m_tabs = nullptr;
    LetterScrollBar* m_letters = nullptr;
    QPushButton* m_select = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_help = nullptr;
    bool m_filesOpen = false;
    bool m_thumbPending = false;
    bool m_stepping = false;
    std::function<void()> m_onCancel;
    QProgressBar* m_busy = nullptr;
    bool m_thumbByView = false; // the list was scrolled, not its highlight moved
    bool m_topOnFill = false;   // how a refill that waits shows its current row
};
