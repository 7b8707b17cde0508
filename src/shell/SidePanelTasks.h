#pragma once

#include "ui/TaskPanel.h"

#include <QString>
#include <functional>

// What a task of the side panel does when it is clicked.
struct SidePanelAction
{
    enum Kind {
        Nothing,
        // Starts `procedure` on a thread of its own and returns at once.
        Start,
        // Calls `procedure` on the side panel's thread with the class id
        // `number` (1 computers, 2 servers) and waits until it closes.
        CallWithClass,
        // The same with the description of the Code row `number` as its heading.
        CallWithHeading,
        // Restyles the panel with `look` and `colours`.
        Theme,
    };
    Kind kind = Nothing;
    const char* procedure = "";
    int number = 0;
    TaskPanel::Style look = TaskPanel::Style::Gradient;
    TaskPanel::Theme colours = TaskPanel::Theme::Grey;
};

// The side panel's task panel: its six groups and their tasks in order, the
// side panel's own colours and font, and the dispatch of every click. A click
// on a group opens it and closes the others; a theme task restyles the panel;
// every other task's action goes to `act`, which the side panel's window
// carries out.
class SidePanelTasks : public TaskPanel
{
    Q_OBJECT
public:
    using Act = std::function<void(const SidePanelAction&)>;

    explicit SidePanelTasks(Act act, QWidget* parent = nullptr);

    // The id of a group by its title, and of a task by its group's and its
    // own title; 0 when there is none.
    qint32 groupId(const QString& group) const;
    qint32 taskId(const QString& group, const QString& task) const;

protected:
    void TakeClick(qint32 headerId, qint32 taskId, quint8 button, qint32 value) override;

private:
    struct Added
    {
        qint32 header;
        qint32 task;
        SidePanelAction action;
    };

    Act m_act;
    std::vector<Added> m_added;
};
