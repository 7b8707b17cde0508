#include "ConversionFixture.h"
#include "data/ConversionDisplay.h"
#include "data/DataFileNames.h"
#include "data/FileConversion.h"
#include "data/ThreadDictionary.h"
#include "support/WindowDriver.h"

#include <QDir>
#include <QTimer>
#include <sqlite3.h>

namespace {

struct Convertible
{
    FileId file;
    int version;
};

std::vector<Convertible> everyOlderLayout()
{
    std::vector<Convertible> all;
    for (int f = 0; f < FileCount; ++f)
        for (int v = 1; v < layoutVersions(FileId(f)); ++v)
            all.push_back({FileId(f), v});
    return all;
}

// What a converted record must hold, worked out from the old record apart
// from the conversion: each field its namesake's value, cut to its width;
// a field without a namesake blank or zero; the picture whole.
void expectRaised(const Record& old, const Record& now, FileId file, int version)
{
    const FileLayout& from = old.layout();
    const FileLayout& to = now.layout();
    for (int i = 0; i < to.fieldCount(); ++i) {
        const FieldDef& f = to.fields[size_t(i)];
        QString source = f.name;
        if (file == FileId::SystemLevels && version == 1 && f.name == "ControlCodes")
            source = QStringLiteral("Keyboards");
        const std::optional<FieldRef> was = from.fieldNamed(source);
        const FieldRef field = to.fieldAt(i);
        const std::string where =
            versionLabel(file, version).toStdString() + " " + f.name.toStdString();
        if (!was) {
            EXPECT_TRUE(isText(f.type) ? now.text(field).isEmpty() : now.number(field) == 0)
                << where;
        } else if (isText(f.type)) {
            const int width = f.type == FieldType::CString ? f.width - 1 : f.width;
            EXPECT_EQ(now.text(field), old.text(*was).left(width).trimmed()) << where;
        } else {
            EXPECT_EQ(now.decimal(field).toString(), old.decimal(*was).toString()) << where;
        }
    }
    for (int b = 0; b < to.blobs.size(); ++b)
        EXPECT_EQ(now.blob(b), old.blob(from.blobIndex(to.blobs[b])));
}

// A window that the user closes as soon as it shows.
struct ClosedWindows : ConversionWindows
{
    struct Display : ConversionDisplay
    {
        void progress(qint64, qint64) override {}
        bool closedByUser() const override { return true; }
        void paintNow() override {}
    };
    std::unique_ptr<ConversionDisplay> open(const QString&) override
    {
        return std::make_unique<Display>();
    }
};

// Message boxes that run something when a message is shown, before answering it.
struct ActingBoxes : ScriptedMessageBoxes
{
    std::function<void(const Message&)> act;
    int show(const Message& m) override
    {
        if (act)
            act(m);
        return ScriptedMessageBoxes::show(m);
    }
};

} // namespace

class Conversion : public ::testing::Test, public ConversionFixture
{
};

// Each older layout of each file: a few records with their pictures reach
// the current layout with every value where it belongs, the old file is kept
// under its numbered name, and the completion names the file and the count.
TEST_F(Conversion, EveryOlderLayoutReachesTheCurrentOneWithEveryValue)
{
    for (const Convertible& c : everyOlderLayout()) {
        SCOPED_TRACE(versionLabel(c.file, c.version).toStdString());
        const FileLayout& old = layoutVersion(c.file, c.version);
        write(old, 3);
        const QByteArray before = bytes(old.diskName);
        boxes.clear();

        EXPECT_FALSE(ConvertFiles(reporter, nullptr, true, {}, {}));

        const std::vector<Record> was =
            read(old, DataFileNames::MakeVersionFileName(old.diskName,
                                                         QStringLiteral("00%1").arg(c.version)));
        const std::vector<Record> now = read(layoutOf(c.file));
        ASSERT_EQ(now.size(), 3u);
        ASSERT_EQ(was.size(), 3u);
        for (size_t i = 0; i < now.size(); ++i)
            expectRaised(was[i], now[i], c.file, c.version);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].title, "Conversion Completed");
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("File: %1\nRecords converted: 3").arg(old.diskName));
        EXPECT_FALSE(
            QFile::exists(DataFileNames::MakeVersionFileName(old.diskName, QStringLiteral("tmp"))));
        QFile::remove(old.diskName);
        QDir(QStringLiteral("Data")).removeRecursively();
        Q_UNUSED(before);
    }
}

// The values the earlier releases need kept as they were: trays cut to three
// characters through every printer layout in one run, a 4-byte total kept
// exactly in the wider field, the control-codes right from the keyboards flag.
TEST_F(Conversion, KeepsTheValuesTheEarlierReleasesStored)
{
    write(layoutVersion(FileId::Printers, 1), 1, [](Record& r, int) {
        r.setValue("Printer_ID", 7).ignore();
        r.setValue("Tray1", "Upper tray").ignore();
        r.setValue("Color", "Yes, colour").ignore();
        r.setValue("Host_Name_Server", "print-server-01").ignore();
        r.setValue("Cost", "99999.99").ignore();
    });
    write(layoutVersion(FileId::Code, 1), 1, [](Record& r, int) {
        r.setValue("CodeID", 1).ignore();
        r.setValue("TotalAmount", "-99999.99").ignore();
    });
    write(layoutVersion(FileId::SystemLevels, 1), 2, [](Record& r, int row) {
        r.setValue("LevelsID", row).ignore();
        r.setValue("Keyboards", row == 1 ? 1 : 0).ignore();
        r.setValue("Modems", 1).ignore();
        r.setValue("Staff", 1).ignore();
    });
    EXPECT_FALSE(ConvertFiles(reporter, nullptr, true, {}, {}));
    EXPECT_EQ(boxes.shown().size(), 3);

    const Record printer = read(layoutOf(FileId::Printers)).at(0);
    EXPECT_EQ(printer.text(dbo_prn::Tray1), "Upp");
    EXPECT_EQ(printer.text(dbo_prn::Color), "Yes");
    EXPECT_EQ(printer.text(dbo_prn::Host_Name_Server), "print-server-01");
    EXPECT_EQ(printer.decimal(dbo_prn::Cost).toString(), "99999.99");
    EXPECT_EQ(read(layoutOf(FileId::Code)).at(0).decimal(dbo_cod::TotalAmount).toString(),
              "-99999.99");
    const std::vector<Record> levels = read(layoutOf(FileId::SystemLevels));
    EXPECT_EQ(levels.at(0).number(dbo_usr_lvl::ControlCodes), 1);
    EXPECT_EQ(levels.at(1).number(dbo_usr_lvl::ControlCodes), 0);
    EXPECT_EQ(levels.at(1).number(dbo_usr_lvl::Staff), 1);
    // The next start finds every file in its layout and does nothing.
    boxes.clear();
    EXPECT_FALSE(ConvertFiles(reporter, nullptr, true, {}, {}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(Conversion, AnEmptyFileAndASecondConversionOfTheSameVersion)
{
    const FileLayout& old = layoutVersion(FileId::Code, 1);
    write(old, 0);
    EXPECT_FALSE(ConvertFiles(reporter, nullptr, true, {}, {}));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, "File: Data/dbo_codes.tps\nRecords converted: 0");
    EXPECT_TRUE(read(layoutOf(FileId::Code)).empty());
    EXPECT_TRUE(read(old, "Data/dbo_codes$001.tps").empty());

    // The same version again: its backup replaces the earlier one.
    write(old, 2);
    EXPECT_FALSE(ConvertFiles(reporter, nullptr, false, "Data\\dbo_codes.tps", " code "));
    EXPECT_EQ(read(old, "Data/dbo_codes$001.tps").size(), 2u);
    EXPECT_EQ(read(layoutOf(FileId::Code)).size(), 2u);
    EXPECT_EQ(boxes.shown().last().text, "File: Data\\dbo_codes.tps\nRecords converted: 2");
}

// What cannot be converted is said, naming the file, and leaves it exactly
// as it was: two users of one id, a file of no known layout, a damaged file.
TEST_F(Conversion, AFileThatCannotBeConvertedIsLeftAsItWas)
{
    const FileLayout& users = layoutVersion(FileId::SystemUSer, 1);
    write(users, 2, [](Record& r, int row) {
        r.setValue("UserID", 5).ignore();
        r.setValue("UserName", row == 1 ? "ann" : "bob").ignore();
    });
    const QByteArray before = bytes(users.diskName);
    EXPECT_TRUE(ConvertFiles(reporter, nullptr, true, {}, {}));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, "Conversion Error");
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(
        "Conversion impossible!\nError: Creates Duplicate Key\nError File: "));
    EXPECT_EQ(bytes(users.diskName), before);
    EXPECT_EQ(QDir("Data").entryList(QDir::Files), QStringList{"dbo_user.tps"});

    // A file of another program's layout, and one that is no data file at all.
    QFile::remove(users.diskName);
    write(layoutOf(FileId::Toners), 1);
    ASSERT_TRUE(QFile::rename(layoutOf(FileId::Toners).diskName, "Data/dbo_computers.tps"));
    QFile garbage("Data/dbo_devices.tps");
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(5000, 'x'));
    garbage.close();
    boxes.clear();
    EXPECT_TRUE(ConvertFiles(reporter, nullptr, false, "Data/dbo_computers.tps", "Computers"));
    EXPECT_TRUE(ConvertFiles(reporter, nullptr, false, "Data/dbo_devices.tps", "Devices"));
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text,
              "Conversion impossible!\nNo match file structure\nFile: Data/dbo_computers.tps");
    EXPECT_EQ(boxes.shown()[0].buttons, MessageButton::Abort);
    EXPECT_EQ(boxes.shown()[1].text, "Conversion impossible!\nError: Invalid Data File\nError "
                                     "File: Data/dbo_devices.tps");
    EXPECT_EQ(bytes("Data/dbo_devices.tps"), QByteArray(5000, 'x'));
}

// The open that follows an impossible conversion refuses the file with the fatal message.
TEST_F(Conversion, AForeignFileEndsTheProgramAtItsOpen)
{
    int fatalEnds = 0;
    ErrorReporter::setFatalHandler([&] { ++fatalEnds; });
    write(layoutOf(FileId::Toners), 1);
    ASSERT_TRUE(QFile::rename(layoutOf(FileId::Toners).diskName, "Data/dbo_codes.tps"));
    {
        ProgramThread thread(boxes, ThreadDictionary::make);
        FileManager& codes = ThreadDictionary::of(thread).file(FileId::Code);
        EXPECT_FALSE(codes.openNow());
    }
    ErrorReporter::setFatalHandler(nullptr);
    QStringList titles = boxes.titles();
    EXPECT_EQ(titles, (QStringList{"Conversion Error", "File Access Error"}));
    EXPECT_EQ(fatalEnds, 1);
}

// A file that another station holds is asked about until it lets go; Abort
// leaves it unconverted.
TEST_F(Conversion, AFileHeldByAnotherStationIsAskedAboutUntilItIsLetGo)
{
    const FileLayout& old = layoutVersion(FileId::Buildings, 1);
    write(old, 2);
    auto holder = std::make_unique<DataFile>(old);
    ASSERT_TRUE(holder->open(OpenMode::Shared));

    ActingBoxes asking;
    ErrorReporter questions(asking);
    int asked = 0;
    asking.act = [&](const Message& m) {
        if (m.title == "Conversion Error" && ++asked == 3)
            holder->close();
    };
    asking.answerNext(MessageButton::Retry);
    asking.answerNext(MessageButton::Retry);
    asking.answerNext(MessageButton::Retry);
    EXPECT_FALSE(ConvertFiles(questions, nullptr, true, {}, {}));
    ASSERT_EQ(asking.shown().size(), 4);
    const Message& question = asking.shown()[0];
    EXPECT_EQ(question.text, "Converting can not be finished because data file\n"
                             "\"Data/dbo_buildings.tps\"\nis locked by other station.\n"
                             "Ask users to quit all programs, which uses the file\n"
                             "\"Data/dbo_buildings.tps\"\nand try again.");
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(question.buttons, MessageButton::Abort | MessageButton::Retry);
    EXPECT_EQ(question.defaultButton, MessageButton::Retry);
    EXPECT_EQ(asking.shown()[3].title, "Conversion Completed");

    write(old, 2);
    ASSERT_TRUE(holder->open(OpenMode::Shared));
    const QByteArray before = bytes(old.diskName);
    boxes.answerNext(MessageButton::Abort);
    EXPECT_TRUE(ConvertFiles(reporter, nullptr, true, {}, {}));
    EXPECT_EQ(boxes.titles(), QStringList{"Conversion Error"});
    holder->close();
    EXPECT_EQ(bytes(old.diskName), before);
}

// The waiting form gives another station's hold the lock-recover wait before
// it asks: a station that has the file open only for a moment (one that has
// just created it, say) is waited for, not reported.
TEST_F(Conversion, TheWaitingFormWaitsForAStationsHoldBeforeItAsks)
{
    const FileLayout& old = layoutVersion(FileId::Buildings, 1);
    write(old, 2);
    auto holder = std::make_unique<DataFile>(old);
    ASSERT_TRUE(holder->open(OpenMode::Shared));
    QTimer::singleShot(300, [&] { holder->close(); });
    boxes.answerNext(MessageButton::Abort); // should the question come
    bool left = true;
    bool finished = false;
    ConvertFilesAsync(reporter, nullptr, false, "Data/dbo_buildings.tps", "Buildings")
        .then([&](bool r) {
            left = r;
            finished = true;
        });
    ASSERT_TRUE(WindowDriver::waitFor([&] { return finished; }, 30000));
    EXPECT_FALSE(left);
    EXPECT_EQ(boxes.titles(), QStringList{"Conversion Completed"});
    EXPECT_EQ(read(layoutOf(FileId::Buildings)).size(), 2u);
}

// A missing file is passed over silently; a current file with damaged keys
// has them rebuilt in place, without a copy.
TEST_F(Conversion, AMissingFileIsPassedOverAndDamagedKeysAreRebuiltInPlace)
{
    EXPECT_FALSE(ConvertFiles(reporter, nullptr, true, {}, {}));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(QDir("Data").exists() && !QDir("Data").isEmpty());

    write(layoutOf(FileId::Code), 3);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("Data/dbo_codes.tps", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP INDEX KeyCodeType", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    DataFile damaged(layoutOf(FileId::Code));
    ASSERT_EQ(damaged.open().code(), ErrorCode::InvalidKey);
    damaged.close();

    EXPECT_FALSE(ConvertFiles(reporter, nullptr, true, {}, {}));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(damaged.open());
    damaged.close();
    EXPECT_EQ(read(layoutOf(FileId::Code)).size(), 3u);
    EXPECT_EQ(QDir("Data").entryList(QDir::Files), QStringList{"dbo_codes.tps"});
}

// Closing the window stops the copy: the old file stays, the copy goes.
TEST_F(Conversion, ClosingTheWindowFailsTheConversion)
{
    const FileLayout& old = layoutVersion(FileId::Devices, 1);
    write(old, 50);
    const QByteArray before = bytes(old.diskName);
    ClosedWindows closed;
    EXPECT_TRUE(ConvertFiles(reporter, &closed, true, {}, {}));
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("Conversion impossible!\nError: "));
    EXPECT_EQ(bytes(old.diskName), before);
    EXPECT_EQ(QDir("Data").entryList(QDir::Files), QStringList{"dbo_devices.tps"});
}

// What a conversion cut off by a crash left behind is put right first: a
// copy left under the temporary name goes, and a file whose name went
// missing between the two renames of an earlier build gets its backup back.
TEST_F(Conversion, WhatACrashLeftIsPutRightBeforeTheFileIsOpened)
{
    const FileLayout& old = layoutVersion(FileId::Code, 1);
    write(old, 4);
    write(layoutOf(FileId::Code), 1);
    ASSERT_TRUE(QFile::rename("Data/dbo_codes.tps", "Data/dbo_codes$tmp.tps"));
    write(old, 4);
    EXPECT_FALSE(ConvertFiles(reporter, nullptr, true, {}, {}));
    EXPECT_EQ(read(layoutOf(FileId::Code)).size(), 4u);
    EXPECT_FALSE(QFile::exists("Data/dbo_codes$tmp.tps"));

    QDir("Data").removeRecursively();
    write(layoutOf(FileId::Code), 2);
    ASSERT_TRUE(QFile::rename("Data/dbo_codes.tps", "Data/dbo_codes$tmp.tps"));
    write(old, 3);
    ASSERT_TRUE(QFile::rename("Data/dbo_codes.tps", "Data/dbo_codes$001.tps"));
    boxes.clear();
    EXPECT_FALSE(ConvertFiles(reporter, nullptr, true, {}, {}));
    EXPECT_EQ(read(layoutOf(FileId::Code)).size(), 3u);
    EXPECT_EQ(read(old, "Data/dbo_codes$001.tps").size(), 3u);
    EXPECT_EQ(boxes.titles(), QStringList{"Conversion Completed"});
}

// An open of a file of an older layout converts it on the spot.
TEST_F(Conversion, AnOpenConvertsAFileOfAnOlderLayout)
{
    write(layoutVersion(FileId::Computers, 2), 2);
    ProgramThread thread(boxes, ThreadDictionary::make);
    FileManager& computers = ThreadDictionary::of(thread).file(FileId::Computers);
    ASSERT_TRUE(computers.openNow());
    qint64 n = 0;
    EXPECT_TRUE(computers.count(ViewQuery{}, n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(boxes.titles(), QStringList{"Conversion Completed"});
    computers.close();
}

// Waiting, the copy lets the event loop run between its slices; two program
// threads that convert one file at once convert it once.
TEST_F(Conversion, TheWaitingCopyLetsTheEventLoopRunAndConvertsAFileOnce)
{
    write(layoutVersion(FileId::Computers, 1), 20000);
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
    ticking.start(5);
    int finished = 0;
    bool left[2] = {true, true};
    for (int k = 0; k < 2; ++k)
        ConvertFilesAsync(reporter, nullptr, false, "Data/dbo_computers.tps", "Computers")
            .then([&, k](bool r) {
                left[k] = r;
                ++finished;
            });
    ASSERT_TRUE(WindowDriver::waitFor([&] { return finished == 2; }, 60000));
    EXPECT_FALSE(left[0]);
    EXPECT_FALSE(left[1]);
    EXPECT_GT(ticks, 3);
    EXPECT_EQ(boxes.titles(), QStringList{"Conversion Completed"});
    EXPECT_EQ(read(layoutOf(FileId::Computers)).size(), 20000u);
}

// A read that fails halfway through the old file is no end of the file: the
// conversion fails, and the damaged old file stays exactly as it was.
TEST_F(Conversion, AReadErrorHalfwayFailsTheConversion)
{
    const FileLayout& old = layoutVersion(FileId::Code, 1);
    write(old, 3000);
    QFile file(old.diskName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    ASSERT_TRUE(file.seek(size / 2 / 4096 * 4096));
    file.write(QByteArray(int(size / 10), '\xA5'));
    file.close();
    const QByteArray before = bytes(old.diskName);
    DataFile opens(old); // the damage shows only when the records are read
    ASSERT_TRUE(opens.open());
    opens.close();

    EXPECT_TRUE(ConvertFiles(reporter, nullptr, true, {}, {}));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("Conversion impossible!\nError: "));
    EXPECT_EQ(bytes(old.diskName), before);
    EXPECT_EQ(QDir("Data").entryList(QDir::Files), QStringList{"dbo_codes.tps"});
}
