/*
 * Drives the code windows the way a user would: it runs procedures on program threads, finds their
 * windows by title, sends keys and clicks, and reads back what was stored. A test first adds rows
 * and rights, then calls start, then takes the window from list or form, which wait for it to
 * appear. Answers to message boxes are queued in boxes before the step that asks. The destructor
 * closes leftover windows before the base class is torn down.
 */
#pragma once

#include "data/DataFixture.h"
#include "data/Globals.h"
#include "platform/values/PrintValues.h"
#include "platform/windows/BrowseProcedure.h"
#include "platform/windows/FormProcedure.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

// A data folder with Code rows, a logged-in user and helpers to find the
// windows that procedures open and to wait for them.
struct CodesFixture : DataFixture
{
    Globals globals;

    // grantControlCodes writes its rights row under this same id, so the right belongs to the
    // logged-in user.
    CodesFixture() { globals.UserID = 7; }
    // Ends whatever a test left open, so no procedure outlives the folder.
    ~CodesFixture()
    {
        // One thread is the test's own, so a count of 1 means the procedures have ended. An open
        // form disables its list, so one round closes the form and a later one the list under it.
        // The limit of 20 rounds ends the loop if a window stays open.
        for (int round = 0; round < 20 && ProgramThread::running() > 1; ++round) {
            for (QWidget* f : windows(false))
                if (f->isEnabled()) {
                    // An edited form asks before it cancels, so the Yes has to be queued before
                    // the click.
                    boxes.answerNext(MessageButton::Yes);
                    click(button(f, "Cancel"));
                }
            for (QWidget* l : windows(true))
                if (l->isEnabled())
                    click(button(l, "Close"));
            // The condition is never true, so this just lets events run for 30 ms while windows
            // close.
            waitFor([] { return false; }, 30);
        }
    }

    // A picture of one colour as a PNG file's bytes, as a picture field stores it.
    static QByteArray png(QColor colour, QSize size = QSize(8, 6))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    int start(std::function<QCoro::Task<>(ProgramThread&)> procedure)
    {
        return ProgramThread::start(boxes, ThreadDictionary::make, std::move(procedure));
    }

    // Passing false still adds a row, with the flag 0, which is a different case from having no
    // row.
    void grantControlCodes(bool on)
    {
        add(FileId::SystemLevels, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, globals.UserID));
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::ControlCodes, on ? 1 : 0));
        });
    }

    // Returns the new row's id, which a test can store in a row that refers to this code.
    qint64 addCode(const QString& code, const QString& type, const QString& description)
    {
        return add(FileId::Code, [&](Record& r) {
            r.setText(dbo_cod::Code, code);
            r.setText(dbo_cod::CodeType, type);
            r.setText(dbo_cod::Description, description);
        });
    }

    // Every stored row of `id` in the order of `key`, each as `show` gives it.
    QStringList allRows(FileId id, KeyRef key, const std::function<QString(const Record&)>& show)
    {
        FileManager& fm = file(id);
        if (fm.openCount() == 0) {
            EXPECT_TRUE(fm.open());
        }
        QStringList out;
        Record r(fm.layout());
        ViewQuery q;
        q.key = key;
        EXPECT_TRUE(fm.select(q, r, [&] {
            out << show(r);
            return true;
        }));
        return out;
    }

    // Every Code row as "Code/CodeType/Description", in id order.
    QStringList codes()
    {
        return allRows(FileId::Code, dbo_cod::KeyCodeID, [](const Record& r) {
            return r.text(dbo_cod::Code) + "/" + r.text(dbo_cod::CodeType) + "/" +
                   r.text(dbo_cod::Description);
        });
    }

    static bool waitFor(const std::function<bool()>& done, int ms = WindowDriver::WaitMs)
    {
        return WindowDriver::waitFor(done, ms);
    }

    // The open windows titled `title`: lists have a table, forms none.
    static QList<QWidget*> windows(bool lists, const QString& title = "Code Parameters")
    {
        QList<QWidget*> out;
        for (QWidget* w : WindowDriver::windows(title))
            if ((w->findChild<QTableView*>() != nullptr) == lists)
                out << w;
        return out;
    }
    // Waits until more than index lists are open and gives null on timeout. Index 0 is the first
    // list found, which need not be the one opened last.
    static QWidget* list(int index = 0)
    {
        waitFor([&] { return windows(true).size() > index; });
        auto l = windows(true);
        return l.size() > index ? l[index] : nullptr;
    }
    static QWidget* form(int index = 0)
    {
        waitFor([&] { return windows(false).size() > index; });
        auto l = windows(false);
        return l.size() > index ? l[index] : nullptr;
    }
    static bool noForm()
    {
        return waitFor([] { return windows(false).isEmpty(); });
    }
    static bool noList()
    {
        return waitFor([] { return windows(true).isEmpty(); });
    }

    static QPushButton* button(QWidget* window, const QString& name)
    {
        return window->findChild<QPushButton*>(name);
    }
    static QTableView* table(QWidget* window) { return window->findChild<QTableView*>(); }
    // In the code form 0 is Code, 1 is CodeType and 2 is Description.
    static QLineEdit* entry(QWidget* form, int index)
    {
        auto all = form->findChildren<QLineEdit*>();
        return index < all.size() ? all[index] : nullptr;
    }
    // In the code lists column 0 is the hidden Code ID, 1 is Code and 2 is CodeType.
    static QString cell(QWidget* window, int row, int column)
    {
        return table(window)->model()->index(row, column).data().toString();
    }
    static int currentRow(QWidget* window) { return table(window)->currentIndex().row(); }
    static void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(target, k, m);
    }
    static void doubleClickRow(QWidget* window, int row)
    {
        QTableView* t = table(window);
        // Column 0 is hidden and has no rectangle to click, so column 1 is used. The point is in
        // viewport coordinates, hence the events go to the viewport.
        const QPoint at = t->visualRect(t->model()->index(row, 1)).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
    }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    static void type(QLineEdit* e, const QString& text)
    {
        // Selecting first makes the keys replace the old text instead of adding to it.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
};
