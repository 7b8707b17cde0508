#pragma once

#include "registers/common/RegisterList.h"
#include "registers/equipment/ComputerWindows.h"
#include "registers/equipment/UpdateComputerForm.h"
#include "registers/organisation/CodesFixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>

// A data folder with the two class rows of Code (1 computers, 2 servers),
// computers and staff added row by row, and the computers windows found by
// their procedure: the form holds a list of its own.
struct ComputersFixture : ::testing::Test, CodesFixture
{
    // A called window's result. It lives here, and the procedures started
    // by the tests capture it (and the globals) by address, not the test:
    // a window a test leaves open ends in this fixture's clean-up, when the
    // test's own part is gone.
    int response = -1;

    ComputersFixture()
    {
        addCode("CMP", "PC", "Computers");
        addCode("CMP", "SRV", "Servers");
    }
    ~ComputersFixture() override
    {
        for (int round = 0; round < 20 && !all().isEmpty(); ++round) {
            for (QWidget* w : all())
                if (w->isEnabled()) {
                    boxes.answerNext(MessageButton::Yes);
                    if (QPushButton* b = button(w, "Cancel"))
                        click(b);
                    else if (QPushButton* c = button(w, "Close"))
                        click(c);
                }
            waitFor([] { return false; }, 30);
        }
    }

    static QList<QWidget*> all()
    {
        QList<QWidget*> out;
        for (QWidget* w : WindowDriver::windows())
            if (w->windowTitle().startsWith("Computers Information"))
                out << w;
        return out;
    }
    // The open list (browse or select list) and form of the computers.
    static QWidget* browse()
    {
        QWidget* found = nullptr;
        waitFor([&] {
            for (QWidget* w : all())
                if (dynamic_cast<BrowseProcedure*>(WindowDriver::procedure(w)) && w->isEnabled())
                    found = w;
            return found != nullptr;
        });
        return found;
    }
    static UpdateComputerForm* form()
    {
        UpdateComputerForm* found = nullptr;
        waitFor([&] {
            for (QWidget* w : all())
                if (auto* f = dynamic_cast<UpdateComputerForm*>(WindowDriver::procedure(w)))
                    found = f;
            return found != nullptr;
        });
        return found;
    }
    static bool noForm()
    {
        return waitFor([] {
            for (QWidget* w : all())
                if (dynamic_cast<UpdateComputerForm*>(WindowDriver::procedure(w)))
                    return false;
            return true;
        });
    }
    static QString label(QWidget* w, const char* name)
    {
        WindowDriver::listSettled(w); // the total is counted in the background
        auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
    template <typename T = QLineEdit> static T* field(UpdateComputerForm* f, FieldRef ref)
    {
        return qobject_cast<T*>(f->control(ref));
    }

    qint64 computer(const QString& id, const char* cost, qint64 type = 1,
                    const std::function<void(Record&)>& more = {})
    {
        return add(FileId::Computers, [&](Record& r) {
            r.setText(dbo_comps::Comp_ID, id);
            EXPECT_TRUE(r.setValue(dbo_comps::Cost, QString::fromLatin1(cost)));
            EXPECT_TRUE(r.setNumber(dbo_comps::CodeID, type));
            if (more)
                more(r);
        });
    }
    qint64 member(const QString& first, const QString& last, qint64 computerId)
    {
        return add(FileId::Staff, [&](Record& r) {
            r.setText(dbo_sta::FirstName, first);
            r.setText(dbo_sta::LastName, last);
            EXPECT_TRUE(r.setNumber(dbo_sta::ComputerID, computerId));
        });
    }
    void grant(std::initializer_list<dbo_usr_lvl::Field> flags)
    {
        add(FileId::SystemLevels, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, globals.UserID));
            for (dbo_usr_lvl::Field f : flags)
                EXPECT_TRUE(r.setNumber(f, 1));
        });
    }
    // A computer as stored now, read on the test's own thread.
    Record stored(qint64 id)
    {
        FileManager& fm = file(FileId::Computers);
        if (fm.openCount() == 0) {
            EXPECT_TRUE(fm.open());
        }
        EXPECT_TRUE(fm.buffer().setNumber(dbo_comps::ComputerID, id));
        EXPECT_TRUE(fm.fetch(dbo_comps::KeyComputerID));
        return fm.buffer();
    }
    QString classTotal(qint64 classId)
    {
        FileManager& fm = file(FileId::Code);
        EXPECT_TRUE(fm.buffer().setNumber(dbo_cod::CodeID, classId));
        EXPECT_TRUE(fm.fetch(dbo_cod::KeyCodeID));
        return fm.buffer().decimal(dbo_cod::TotalAmount).toString();
    }
    // Opens the browse of a class on a thread of its own.
    QWidget* openBrowse(qint32 classId)
    {
        start([this, classId](ProgramThread& t) { return ComputersOfClass(t, globals, classId); });
        return browse();
    }
    // The Comp_ID of every row the list holds.
    static QStringList compIds(QWidget* list)
    {
        QStringList out;
        BrowseModel* m = dynamic_cast<BrowseProcedure*>(WindowDriver::procedure(list))->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->recordAt(r).text(dbo_comps::Comp_ID);
        return out;
    }
    // A click on a heading; on the lower line of a column group's heading
    // when `lower`.
    static void clickHeading(QWidget* list, int column, bool lower = false)
    {
        QHeaderView* header = table(list)->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, lower ? header->height() - 3 : 3));
        WindowDriver::listSettled(list);
    }
};
