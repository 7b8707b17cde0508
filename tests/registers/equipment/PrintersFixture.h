#pragma once

#include "platform/values/PrintValues.h"
#include "platform/windows/DesktopLinks.h"
#include "registers/equipment/PrintersBrowse.h"
#include "registers/equipment/TonersBrowse.h"
#include "registers/organisation/CodesFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>

// A data folder for the printers and toners registers: a user with or
// without the printers right, printers, toners and codes added row by row,
// the windows found by their kind (browse and form share a title), and a
// recorder in place of the desktop's web browser, so that nothing is opened.
struct PrintersFixture : CodesFixture
{
    QStringList opened;

    PrintersFixture()
    {
        DesktopLinks::setOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    ~PrintersFixture()
    {
        // Whatever a test left open is ended before the folder goes.
        for (int round = 0; round < 20 && ProgramThread::running() > 1; ++round) {
            for (QWidget* w : WindowDriver::windows()) {
                if (!w->isEnabled())
                    continue;
                if (WindowDriver::form(w)) {
                    boxes.answerNext(MessageButton::Yes);
                    click(button(w, "Cancel"));
                } else if (QPushButton* close = button(w, "Close")) {
                    click(close);
                }
            }
            waitFor([] { return false; }, 30);
        }
        DesktopLinks::setOpener({});
    }

    void grantPrinters(bool on)
    {
        add(FileId::SystemLevels, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::UserID, globals.UserID));
            EXPECT_TRUE(r.setNumber(dbo_usr_lvl::Printers, on ? 1 : 0));
        });
    }

    // The user's rights row loses (or gets) the printers flag.
    void setPrintersRight(bool on)
    {
        FileManager& levels = file(FileId::SystemLevels);
        EXPECT_TRUE(levels.buffer().setNumber(dbo_usr_lvl::UserID, globals.UserID));
        ASSERT_TRUE(levels.fetch(dbo_usr_lvl::KeyUserID));
        EXPECT_TRUE(levels.buffer().setNumber(dbo_usr_lvl::Printers, on ? 1 : 0));
        EXPECT_TRUE(levels.update());
    }
    // Deletes every record of `id`.
    void empty(FileId id)
    {
        FileManager& fm = file(id);
        if (fm.openCount() == 0) {
            EXPECT_TRUE(fm.open());
        }
        std::vector<qint64> positions;
        Record r(fm.layout());
        EXPECT_TRUE(fm.select(ViewQuery{}, r, [&] {
            positions.push_back(r.position());
            return true;
        }));
        for (qint64 p : positions) {
            EXPECT_TRUE(fm.fetchPosition(p));
            EXPECT_TRUE(fm.deleteRecord());
        }
    }
    bool waitForMessage(const QString& title)
    {
        return waitFor([&] { return boxes.titles().contains(title); });
    }
    static void type(QWidget* entry, const QString& text) { WindowDriver::type(entry, text); }

    static Decimal money(const char* text) { return *Decimal::parse(QString::fromLatin1(text), 2); }

    qint64 printer(const char* cost, const QString& model = QString(),
                   const std::function<void(Record&)>& more = {})
    {
        return add(FileId::Printers, [&](Record& r) {
            r.setText(dbo_prn::Model, model);
            EXPECT_TRUE(r.setDecimal(dbo_prn::Cost, money(cost)));
            if (more)
                more(r);
        });
    }
    qint64 toner(qint64 printerId, const char* cost, const QString& model = QString(),
                 const QString& barcode = QString(), qint64 qty = 1)
    {
        return add(FileId::Toners, [&](Record& r) {
            EXPECT_TRUE(r.setNumber(dbo_ton::PrinterID, printerId));
            EXPECT_TRUE(r.setDecimal(dbo_ton::Cost, money(cost)));
            r.setText(dbo_ton::Model, model);
            r.setText(dbo_ton::Barcode, barcode);
            EXPECT_TRUE(r.setNumber(dbo_ton::Qty, qty));
        });
    }
    qint64 codeWithTotal(const QString& code, const QString& type, const char* total)
    {
        return add(FileId::Code, [&](Record& r) {
            r.setText(dbo_cod::Code, code);
            r.setText(dbo_cod::CodeType, type);
            EXPECT_TRUE(r.setDecimal(dbo_cod::TotalAmount, money(total)));
        });
    }
    // Every Code row's total, in id order.
    QStringList codeTotals()
    {
        QStringList out;
        Record r(file(FileId::Code).layout());
        ViewQuery q;
        q.key = dbo_cod::KeyCodeID;
        EXPECT_TRUE(file(FileId::Code).select(q, r, [&] {
            out << r.decimal(dbo_cod::TotalAmount).toString();
            return true;
        }));
        return out;
    }
    // The stored printer `id`, read afresh.
    Record stored(FileId fileId, FieldRef idField, qint64 id)
    {
        FileManager& fm = file(fileId);
        if (fm.openCount() == 0) {
            EXPECT_TRUE(fm.open());
        }
        EXPECT_TRUE(fm.buffer().setNumber(idField, id));
        EXPECT_TRUE(fm.fetch(fm.layout().keyAt(0)));
        return fm.buffer();
    }

    // The window titled `title` run by a list (`lists`) or by a form.
    static QWidget* find(const QString& title, bool lists)
    {
        QWidget* found = nullptr;
        waitFor([&] {
            for (QWidget* w : WindowDriver::windows(title))
                if ((WindowDriver::form(w) == nullptr) == lists)
                    found = w;
            return found != nullptr;
        });
        return found;
    }
    static bool closed(const QString& title, bool lists)
    {
        return waitFor([&] {
            for (QWidget* w : WindowDriver::windows(title))
                if ((WindowDriver::form(w) == nullptr) == lists)
                    return false;
            return true;
        });
    }
    QWidget* openPrinters()
    {
        start([this](ProgramThread& t) { return Printers(t, globals); });
        return find("Printers", true);
    }
    QWidget* openToners()
    {
        start([this](ProgramThread& t) { return Toners(t, globals); });
        return find("Toners", true);
    }
    // The rows of a list as their shown cells joined by '/'.
    static QStringList rows(QWidget* w)
    {
        QStringList out;
        QTableView* t = WindowDriver::list(w);
        for (int r = 0; r < t->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->model()->columnCount(); ++c)
                if (!t->isColumnHidden(c))
                    cells << t->model()->index(r, c).data().toString();
            out << cells.join('/');
        }
        return out;
    }
    static QString totalShown(QWidget* list)
    {
        WindowDriver::listSettled(list); // the total is counted in the background
        auto* label = list->findChild<QLabel*>("total");
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Opens the form on row `row` of the list with Change.
    static QWidget* change(QWidget* list, int row)
    {
        WindowDriver::list(list)->selectRow(row);
        click(button(list, "Change"));
        return find(list->windowTitle(), false);
    }
    template <typename T = QLineEdit> static T* field(QWidget* form, FieldRef f)
    {
        return WindowDriver::control<T>(form, f);
    }
};
