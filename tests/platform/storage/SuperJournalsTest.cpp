/*
 * Checks how super-journals, the extra files a commit over more than one data file leaves beside
 * them, are recognised by name and cleared away. Each fixture test starts with two empty data
 * files of the same shape under Data. One test plants an orphan by hand and removes it once no
 * file is held open. The other kills a forked writer at changing moments, clears what it left,
 * then compares the row counts of both files, since a commit adds one row to each.
 */
#include "platform/storage/SuperJournals.h"

#include "TestFolder.h"
#include "platform/storage/DataFile.h"
#include "platform/storage/Transaction.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int PairFile = 120;

// Both files share the file number, fields and keys and differ only in their disk name, so one
// record, and one FieldRef, serves for either.
FileLayout pairLayout(const char* diskName)
{
    FileLayout l;
    l.file = PairFile;
    l.label = "Pair";
    l.prefix = "par";
    l.diskName = diskName;
    l.fields = {{"PairID", FieldType::Long, 4, 0}, {"Note", FieldType::String, 20, 0}};
    l.keys = {{"KeyPairID", {FieldRef::at(PairFile, 0)}, KeyKind::Primary, {}},
              {"KeyNote", {FieldRef::at(PairFile, 1)}, KeyKind::Duplicates, {}}};
    return l;
}

const FileLayout& left()
{
    static const FileLayout l = pairLayout("Data/left.tps");
    return l;
}
const FileLayout& right()
{
    static const FileLayout l = pairLayout("Data/right.tps");
    return l;
}

QStringList supersIn(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (SuperJournals::isSuperJournal(name))
            found << name;
    return found;
}

qint64 rows(const FileLayout& layout)
{
    DataFile f(layout);
    // Stays -1 when the file does not open, so that a failed open is not taken for an empty file's
    // 0.
    qint64 n = -1;
    if (f.open())
        (void)f.recordCount(n);
    return n;
}

void leaveOrphan(const QString& name)
{
    QFile f(QStringLiteral("Data/") + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Data/left.tps-journal");
}

struct SuperJournalsTest : ::testing::Test
{
    TestFolder folder;
    void SetUp() override
    {
        for (const FileLayout* l : {&left(), &right()}) {
            DataFile f(*l);
            ASSERT_TRUE(f.create());
        }
    }
};

} // namespace

TEST(SuperJournalNames, AreTheMainFilesNameWithMjAndHexDigits)
{
    EXPECT_TRUE(SuperJournals::isSuperJournal("dbo_codes.tps-mj1A2B3C945"));
    EXPECT_TRUE(SuperJournals::isSuperJournal("dbo_codes.tps-mj0a1b2c3d"));
    EXPECT_FALSE(SuperJournals::isSuperJournal("dbo_codes.tps-journal"));
    EXPECT_FALSE(SuperJournals::isSuperJournal("dbo_codes.tps"));
    EXPECT_FALSE(SuperJournals::isSuperJournal("dbo_codes.tps-mj12"));
}

TEST_F(SuperJournalsTest, AnOrphanGoesOnlyWhenNoStationHoldsTheFolder)
{
    leaveOrphan("left.tps-mj1A2B3C945");
    {
        // The held file is not the one the orphan is named after: a station in any file of the
        // folder may still need the journal. The inner scope closes it before the second attempt.
        DataFile held(right());
        ASSERT_TRUE(held.open());
        EXPECT_EQ(SuperJournals::removeOrphans("Data"), 0);
        EXPECT_EQ(supersIn("Data"), QStringList{"left.tps-mj1A2B3C945"});
    }
    EXPECT_EQ(SuperJournals::removeOrphans("Data"), 1);
    EXPECT_TRUE(supersIn("Data").isEmpty());
    EXPECT_EQ(rows(left()), 0);
}

TEST_F(SuperJournalsTest, KillsInCommitsOverTwoFilesLeaveNoSuperJournalAndBothFilesAgree)
{
    constexpr int Rounds = 40;
    // A fixed seed gives the same series of delays on each run, though the scheduler still decides
    // where a kill lands.
    std::mt19937 random(7);
    int removed = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        // The child writes one byte once both files are open, so the delay before the kill is
        // counted from there and not from the fork.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t writer = fork();
        if (writer == 0) {
            DataFile a(left()), b(right());
            // The child leaves by _exit, which skips the exit handlers it inherited from the test
            // process.
            if (!a.open() || !b.open())
                _exit(2);
            (void)!write(ready[1], "r", 1);
            Record r(left());
            for (;;) {
                Transaction tx;
                if (!tx.begin({&a, &b}, 2000))
                    continue;
                r.clear();
                r.setText(FieldRef::at(PairFile, 1), "both");
                if (!a.addNumbered(r) || !b.addNumbered(r))
                    _exit(3);
                (void)tx.commit();
            }
        }
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ::usleep(useconds_t(2000 + random() % 20000));
        ::kill(writer, SIGKILL);
        // Reaps the child, so it is surely gone, and its file locks with it, before the folder is
        // cleared.
        waitpid(writer, nullptr, 0);
        removed += SuperJournals::removeOrphans("Data");
        EXPECT_TRUE(supersIn("Data").isEmpty());
        EXPECT_EQ(rows(left()), rows(right()));
    }
    // Some kills fell between a commit's files and the end of its super-journal.
    EXPECT_GT(removed, 0);
}
