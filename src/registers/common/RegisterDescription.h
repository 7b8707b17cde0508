#pragma once

#include "data/Globals.h"
#include "data/Layouts.h"
#include "platform/files/View.h"
#include "platform/threads/ProgramThread.h"
#include "platform/windows/BrowseModel.h"
#include "platform/windows/Resizer.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

class RegisterForm;
class RegisterList;

// What a register window is, as a value: the shared list and form procedures
// (RegisterList, RegisterForm) run it. A register gives only what differs
// from the shared behaviour; logic of its own goes into the hooks.

// A procedure of the program that a window calls on its own thread.
using RegisterProcedure = std::function<QCoro::Task<>(ProgramThread&, const Globals&)>;

// Which right a window needs: one flag of the user's SystemLevels row, or a
// rule over the whole row. A window with neither checks no right.
struct RightSpec
{
    std::optional<dbo_usr_lvl::Field> flag{};
    std::function<bool(const Record& levels)> rule{};
    bool any() const { return flag.has_value() || bool(rule); }
    bool grantedBy(const Record& levels) const
    {
        return rule ? rule(levels) : flag ? levels.number(*flag) != 0 : true;
    }
};

// A file read with each list row: its fields become columns whose source is
// the join's number (1 for the first). Only those columns (and the join's key
// and links) are read of the joined records, which are for showing only.
struct JoinSpec
{
    FileId file{};
    std::optional<KeyRef> key{};
    std::vector<std::pair<FieldRef, FieldRef>> links{}; // list file's field = joined file's field
    View::Join::Kind kind = View::Join::Kind::Outer;
    bool firstOnly = true;
    std::vector<FieldRef> fields{}; // only these are read (and the linked ones); all when empty
};

struct OrderSpec
{
    QString tab{};
    std::optional<KeyRef> key{}; // none: the order in which the file holds the records
    std::optional<FieldRef> locator{};
    bool letterThumb = true;
};

// A further list button, shown only on the listed tabs (every tab when none).
struct ListButtonSpec
{
    QString text{};
    std::vector<int> tabs{};
    std::function<void(RegisterList&)> action{};
    bool inPopup = false; // also an item of the list's popup menu, while the button is shown
};

// An aggregate over the filtered list, each record counted once however many
// rows its joins give: one query, counted again each time the list is filled
// again from its view (opening, after an insert, change or delete, after a
// sort change) and handed to `counted`; a count that fails leaves the last
// one. `store` runs when the list closes, awaited (it may wait for a lock),
// while the list's files are still open; it counts what it writes itself,
// since the list's count may be stale by then. With a prompt the total is
// shown at the right of the header strip through `picture`.
struct TotalSpec
{
    FieldRef field;
    std::function<QCoro::Task<>(RegisterList&)> store{};
    std::function<void(const Decimal&, RegisterList&)> counted{};
    QString prompt{};
    QString picture = QStringLiteral("@N$-13.2b");
};

struct ListSpec
{
    QString procedure{};
    QString title{};
    FileId file{};
    std::vector<BrowseColumn> columns{};
    std::vector<OrderSpec> orders{};
    QString heading{}; // a heading string above the list
    std::vector<JoinSpec> joins{};
    // The structured filter, set again each time the order is set.
    std::function<Filter(RegisterList&)> filter{};
    RightSpec right{};
    bool viewWithoutRight = false; // Change stays and views when the right is missing
    bool withoutActions = false;   // Insert, Change and Delete shown, disabled, without action
    // Insert, Change and Delete neither shown nor reached: Select and Close alone.
    bool selectAndCloseOnly = false;
    // The least size it opens at, in dialog units, for a list whose buttons
    // leave it narrower than its columns need; none by default.
    QSize openingSize{};
    BrowseModel::RowColours colours = BrowseModel::RowColours::None;
    std::function<std::optional<QColor>(const View::Row&)> rowColour{};
    std::function<QIcon(const View::Row&)> rowIcon{};
    bool headerSort = false;
    ResizeStrategy resize = ResizeStrategy::ListsAndEntries;
    std::vector<ListButtonSpec> buttons{};
    std::optional<TotalSpec> total{};
    // A read-only text at the left of a header strip above the list (the
    // class the list shows); no strip when neither it nor a total prompt is given.
    std::function<QString(RegisterList&)> headerText{};
    // The form Run(number, request) calls.
    std::function<RegisterProcedure(RegisterList&, int number)> form{};
    // The current row has been taken into the record buffer.
    std::function<void(RegisterList&)> newSelection{};
};

// A drop list filled from the rows of a file that pass a filter (the code
// lists of one category); choosing a row copies further fields of it.
struct ChoicesSpec
{
    FileId file{};
    std::optional<KeyRef> key{};
    FieldRef shown; // the chosen row's field that the bound field takes
    Filter filter{};
    std::vector<std::pair<FieldRef, FieldRef>> copy{}; // chosen row's field -> form's field
};

// A further button beside a form's field (the mail button beside an address).
struct FieldButtonSpec
{
    QString text{};
    QString tip{};
    std::function<void(RegisterForm&)> action{};
    // Stays usable in a view (it changes nothing in the record).
    bool inView = false;
};

struct FieldSpec
{
    enum class Kind { Entry, Password, DisplayOnly, CheckBox, DropList };
    QString prompt{};
    FieldRef field;
    QString picture = QStringLiteral("@s20");
    Kind kind = Kind::Entry;
    bool readOnly = false;
    bool history = true;
    std::optional<ChoicesSpec> choices{};
    // The number of a LookupSpec, run by a button beside the field (an entry
    // or a drop list).
    std::optional<int> lookup{};
    // A date entry with a button beside it that opens the calendar titled
    // "Select a Date" on the field's date; a chosen date replaces it.
    bool calendar = false;
    QString buttonText = QStringLiteral("..."); // the look-up's or the calendar's button
    // A check box over a text field stores these texts; its own text is `box`.
    QString checkedText{};
    QString uncheckedText{};
    QString box{};
    std::vector<FieldButtonSpec> buttons{}; // beside the field, after the look-up's
    // A drop list whose field may also be typed: a value in no list stays.
    bool typed = false;
    QString tip{};
};

// A select list called through Run(number): fields copied into the looked-up
// file's buffer before the call, and back into the form's record after a
// completed choice.
struct LookupSpec
{
    FileId file{};
    RegisterProcedure procedure{};
    std::vector<std::pair<FieldRef, FieldRef>> before{}; // form's field -> looked-up file's field
    std::vector<std::pair<FieldRef, FieldRef>> after{};  // looked-up file's field -> form's field
    // When set, the looked-up buffer is cleared before the copies and then
    // read by this key, so that the list opens on the form's current choice
    // (on its first row when there is none).
    std::optional<KeyRef> fetchBy{};
    // A select list that depends on the form's record at the time of the
    // call (one limited by a field of it); used instead of `procedure`.
    std::function<RegisterProcedure(RegisterForm&)> procedureFor{};
    // After a completed choice has been copied into the record.
    std::function<void(RegisterForm&)> chosen{};
    // After the list has closed, chosen or not (rows may have been added in it).
    std::function<void(RegisterForm&)> closed{};
};

// A button beside one cell of the row being edited in an InPlaceList: the
// calendar, whose chosen day replaces the cell's date, or a select list,
// called with request 4, whose chosen row's `shown` field replaces the
// cell's text (the cell keeps its text when nothing is chosen).
struct CellButtonSpec
{
    enum class Kind { Calendar, Lookup };
    int column = 0;
    Kind kind = Kind::Calendar;
    QString icon{};
    FileId file{}; // Lookup: the file whose record buffer the list leaves the row in
    RegisterProcedure procedure{};
    std::optional<FieldRef> shown{};
};

// A list of a child file's rows on a form page, edited in the list itself:
// only the rows linked to the form's record, each written as it is saved.
struct InPlaceListSpec
{
    int tab = 0; // the page it stands on, 0 for the first
    FileId file{};
    KeyRef key;       // the order of the rows
    FieldRef link;    // the child's field holding the owner's id
    FieldRef ownerId; // the owner's id in the form's record
    std::vector<BrowseColumn> columns{};
    std::optional<FieldRef> summed{};  // a child field added up over the rows...
    std::optional<FieldRef> sumInto{}; // ...into this field of the form's record
    std::vector<CellButtonSpec> cellButtons{};
    // Insert, Change and Delete are reached by keys, popup and double click
    // alone: their buttons are not shown.
    bool buttonsHidden = false;
};

// A titled group of fields, beside the page's other groups.
struct GroupSpec
{
    QString title{};
    std::vector<FieldSpec> fields{};
    // The group box's object name, by which a form finds it to add rows of
    // its own; the title is the user's caption and may change.
    QString name{};
};

struct TabSpec
{
    QString caption{};
    std::vector<FieldSpec> fields{};
    std::vector<GroupSpec> groups{}; // below the fields
};

struct FormSpec
{
    QString procedure{};
    QString title{};
    FileId file{};
    std::vector<TabSpec> tabs{};
    std::vector<LookupSpec> lookups{};
    std::vector<InPlaceListSpec> lists{};
    RightSpec right{};       // a change without the right becomes a view
    bool tabsHidden = false; // the pages are switched by the form's own buttons
    ResizeStrategy resize = ResizeStrategy::ListsAndEntries;
    std::function<void(RegisterForm&)> prime{};
    std::function<bool(RegisterForm&)> validate{};
};
