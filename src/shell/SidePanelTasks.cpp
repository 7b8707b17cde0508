/*
 * Fills the task panel from a constant table and turns clicks into actions. The constructor walks
 * the table once and notes in m_added the ids that the base class gave out: a row with task 0 for
 * a group, then a row for each of its tasks. TakeClick and the two id lookups search those rows.
 * Theme changes are carried out here; other actions leave through the callback given to the
 * constructor.
 */
#include "shell/SidePanelTasks.h"

namespace {

// One clickable line of a group. Its texts are read with fromLatin1, so they have to stay within
// Latin-1.
struct TaskDef
{
    const char* title;
    const char* icon;
    // Left as {} it keeps the kind Nothing, and a click on the task then does nothing.
    SidePanelAction action;
    // Added hidden and disabled, never to be shown.
    bool hidden = false;
};

struct GroupDef
{
    const char* title;
    const char* icon;
    bool smallIcons;
    // The list only refers to its elements; they last because the table that holds it has static
    // storage.
    std::initializer_list<TaskDef> tasks;
};

using A = SidePanelAction;
using Style = TaskPanel::Style;
using Theme = TaskPanel::Theme;

// Builds the action of a task that needs no argument; the 0 is a filler, as the window starts such
// a procedure with an empty parameter.
constexpr SidePanelAction start(const char* procedure)
{
    return {A::Start, procedure, 0};
}

// The groups and their tasks in the order the panel shows them.
const GroupDef groups[] = {
    {"Switch Board",
     "nettalk.ico",
     false,
     {
         {"Staff Information", "nettalk.ico", start("Staff")},
         {"Computers", "PC.ico", {A::CallWithClass, "Computers", 1}},
         {"Servers", "Server2.ico", {A::CallWithClass, "Computers", 2}},
         {"Accessories", "App.ico", start("BrowseDevices")},
         {"Printers", "REPORT.ICO", start("Printers")},
         {"Toners/Ink Catridges", "pens.ico", {}, true},
         {"Software", "CD.ICO", {}, true},
     }},
    {"Reports",
     "Print.ico",
     false,
     {
         {"Staff Listing", "List.ico", start("PrintStaff")},
         {"Computers List", "list.ico", {A::CallWithHeading, "ReportComputers", 1}},
         {"Servers List", "list.ico", {A::CallWithHeading, "ReportComputers", 2}},
         {"Printers List", "list.ico", start("ReportPrinters")},
         {"Devices Report", "list.ico", start("ReportDevices")},
         {"Departments", "list.ico", start("ReportDepartments")},
         {"Locations", "List.ico", start("ReportLocations")},
         {"Buildings List", "List.ico", start("ReportBuildings")},
         {"System Login Users", "List.ico", start("ReportUsers")},
         {"Control Codes List", "List.ico", start("ReportControlCodes")},
     }},
    {"Contol Parameters",
     "Setup_In.ico",
     false,
     {
         {"Controls Codes", "presentation_chart.ico", start("Controls_Codes")},
         {"Departments", "pie-chart.ico", start("Departments")},
         {"Buildings", "property.ico", start("Buildings")},
         {"Locations", "Provinces.ICO", start("Locations")},
         {"System Users", "dude4.ico", start("SystemUsers")},
     }},
    {"Company Info.",
     "Info16.ico",
     false,
     {
         {"Company Details", "Paste.ico", start("CompanyInformation")},
     }},
    {"Help & About",
     "Help_Fil.ico",
     true,
     {
         {"IT Quorvin", "TimeServer.ico", start("Introduction")},
         {"Backup Data", "Backup_A.ico", start("DataBackup")},
     }},
    {"Themes",
     "note.ico",
     false,
     {
         {"Outlook 2003 - Blue", "drink_blue.ico", {A::Theme, "", 0, Style::Gradient, Theme::Blue}},
         {"Outlook 2003 - Gray",
          "drink_green.ico",
          {A::Theme, "", 0, Style::Gradient, Theme::Grey}},
         {"Outlook XP - Gray", "drink_yellow.ico", {A::Theme, "", 0, Style::Flat, Theme::Grey}},
         {"Outlook XP - Blue", "drink_red.ico", {A::Theme, "", 0, Style::Flat, Theme::Blue}},
     }},
};

} // namespace

SidePanelTasks::SidePanelTasks(Act act, QWidget* parent) : TaskPanel(parent), m_act(std::move(act))
{
    setObjectName(QStringLiteral("OutlookPanel"));
    for (const GroupDef& group : groups) {
        const qint32 header = AddHeader(QString::fromLatin1(group.title),
                                        QString::fromLatin1(group.icon), group.smallIcons);
        // Task 0 marks the row as the group itself, and groupId and TakeClick rely on that
        // meaning.
        m_added.push_back({header, 0, {}});
        for (const TaskDef& def : group.tasks) {
            const qint32 task =
                AddTask(QString::fromLatin1(def.title), QString::fromLatin1(def.icon));
            // These two calls name no task, so they have to follow the AddTask they belong to
            // before another is added.
            if (def.hidden) {
                SetVisible(false);
                SetEnabled(false);
            }
            // Hidden tasks are noted too, so taskId finds them like the others.
            m_added.push_back({header, task, def.action});
        }
    }
    SetFont(QStringLiteral("MS Sans Serif"));
    SetPanelColors(rgb(122, 160, 230), rgb(122, 160, 230), rgb(99, 117, 214));
    SetHeaderColors(rgb(224, 231, 249), rgb(255, 255, 255), rgb(34, 92, 199), rgb(0, 0, 0),
                    rgb(7, 77, 178));
    SetHoveredHeaderColors(rgb(224, 231, 249), rgb(7, 77, 178), rgb(255, 255, 255),
                           rgb(34, 92, 199), rgb(7, 77, 178));
    // A hovered task: a light box with a red outline and a light title.
    SetTaskColors(rgb(0, 0, 0), rgb(224, 231, 249), rgb(136, 136, 136), rgb(224, 231, 249),
                  rgb(255, 0, 0));
    SetAppName(QStringLiteral("Velmora.EXE"));
}

// Compares with the title the panel holds at the moment, not with the table; of two groups with
// the same title the first added would win.
qint32 SidePanelTasks::groupId(const QString& group) const
{
    for (const Added& added : m_added)
        if (added.task == 0 && headerTitle(added.header) == group)
            return added.header;
    return 0;
}

// The group is needed because titles repeat: "Departments" is a task under both "Reports" and
// "Contol Parameters", with a different procedure in each.
qint32 SidePanelTasks::taskId(const QString& group, const QString& task) const
{
    const qint32 header = groupId(group);
    for (const Added& added : m_added)
        if (added.header == header && added.task != 0 && taskTitle(header, added.task) == task)
            return added.task;
    return 0;
}

void SidePanelTasks::TakeClick(qint32 headerId, qint32 taskId, quint8, qint32)
{
    // A click on a header arrives with task 0, the same convention as in m_added.
    if (taskId == 0) {
        // Exactly the clicked group is open; clicking the open one keeps it so.
        ExpandHeader(headerId, true, false);
        return;
    }
    // Both ids have to match. A pair that was never added falls out of the loop without effect.
    for (const Added& added : m_added) {
        if (added.header != headerId || added.task != taskId)
            continue;
        const SidePanelAction& action = added.action;
        if (action.kind == SidePanelAction::Theme) {
            // The new look shows at the next repaint.
            SetStyle(action.look);
            SetTheme(action.colours);
        } else if (action.kind != SidePanelAction::Nothing && m_act) {
            // Passes on the stored action, which the callback has to copy if it needs it after
            // returning. An empty callback drops the click.
            m_act(action);
        }
        return;
    }
}
