#pragma once

#include "CodesFixture.h"
#include "platform/windows/WindowProcedure.h"

#include <QComboBox>

// The organisation registers' windows on a fresh folder: start a browse on a
// thread of its own or call a select list as a form would, find windows by
// title, and end whatever a test left open.
struct OrganisationFixture : CodesFixture
{
    ~OrganisationFixture()
    {
        for (int round = 0; round < 40 && ProgramThread::running() > 1; ++round) {
            QList<QWidget*> open;
            for (QWidget* w : WindowDriver::windows())
                if (w->isVisible() && w->isEnabled())
                    open << w;
            if (!open.isEmpty()) {
                QWidget* top = open.last(); // the one that takes input
                boxes.answerNext(MessageButton::Yes);
                if (QPushButton* cancel = button(top, "Cancel"))
                    click(cancel);
                else if (QPushButton* close = button(top, "Close"))
                    click(close);
            }
            waitFor([] { return false; }, 30);
        }
    }

    // The result of a select list called from a procedure of its own thread,
    // and the record buffer of the list's file afterwards.
    struct Outcome
    {
        bool done = false;
        int response = -1;
        std::optional<Record> buffer;
    };
    void callSelect(FileId file, std::function<QCoro::Task<>(ProgramThread&)> select,
                    Outcome& outcome, std::function<void(Record&)> before = {})
    {
        start([file, select, &outcome, before](ProgramThread& t) -> QCoro::Task<> {
            Record& buffer = ThreadDictionary::of(t).buffer(file);
            if (before)
                before(buffer);
            ProgramThread::Procedure named = select;
            outcome.response = co_await t.call(RecordRequest::Select, std::move(named));
            outcome.buffer = buffer;
            outcome.done = true;
        });
    }

    static QWidget* listTitled(const QString& title, int index = 0)
    {
        waitFor([&] { return windows(true, title).size() > index; });
        return windows(true, title).value(index);
    }
    static QWidget* formTitled(const QString& title, int index = 0)
    {
        waitFor([&] { return windows(false, title).size() > index; });
        return windows(false, title).value(index);
    }
    static bool noWindow(const QString& title)
    {
        return waitFor([&] { return WindowDriver::windows(title).isEmpty(); });
    }
    static QStringList column(QWidget* w, int c)
    {
        QStringList out;
        for (int r = 0; r < table(w)->model()->rowCount(); ++r)
            out << cell(w, r, c);
        return out;
    }
    static void pickRow(QWidget* w, int row)
    {
        table(w)->setCurrentIndex(table(w)->model()->index(row, 0));
    }

    qint64 department(const QString& name, qint64 id = 0)
    {
        return add(FileId::Department, [&](Record& r) {
            if (id != 0) {
                EXPECT_TRUE(r.setNumber(dbo_dep::DepartmentID, id));
            }
            r.setText(dbo_dep::Department, name);
        });
    }
    qint64 subDepartment(const QString& name, qint64 departmentId)
    {
        return add(FileId::Sub_Depts, [&](Record& r) {
            r.setText(dbo_sub::Sub_Department, name);
            EXPECT_TRUE(r.setNumber(dbo_sub::DepartmentID, departmentId));
        });
    }
    // Every row of `file` as its fields joined by "/", in primary key order.
    QStringList rowsOf(FileId id)
    {
        FileManager& fm = file(id);
        if (fm.openCount() == 0) {
            EXPECT_TRUE(fm.open());
        }
        QStringList out;
        Record r(fm.layout());
        ViewQuery q;
        q.key = fm.layout().keyAt(0);
        EXPECT_TRUE(fm.select(q, r, [&] {
            QStringList fields;
            for (int i = 0; i < fm.layout().fieldCount(); ++i)
                fields << r.value(fm.layout().fieldAt(i)).toString();
            out << fields.join('/');
            return true;
        }));
        return out;
    }
};
