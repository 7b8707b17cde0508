/*
 * Checks that a file conversion survives being killed at a random moment. The test program starts
 * itself again as a child, filtered to ConvertingChild, which converts the folder named in an
 * environment variable. The parent times one undisturbed conversion, then in each run restores the
 * old file, kills a child after a random delay, repairs what is left and checks the file under
 * whichever layout opens it. A closing conversion must then yield every record.
 */
#include "ConversionFixture.h"
#include "data/DataFileNames.h"
#include "data/FileConversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <random>

namespace {

const char* const FolderVariable = "VELMORA_CONVERTING_FOLDER";
constexpr int Records = 3000;

void fillComputer(Record& r, int row)
{
    // The general sample goes first so that the two values below replace its own; row 3000 thus
    // ends with the known text "PC3000".
    ConversionFixture::sample(r, row);
    r.setValue("ComputerID", row).ignore();
    r.setValue("Comp_ID", QStringLiteral("PC%1").arg(row)).ignore();
}

QProcess* startConverting(const QString& folder)
{
    auto* child = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(FolderVariable), folder);
    child->setProcessEnvironment(env);
    // Errors stay visible in the parent's output, while the child's ordinary test report is
    // discarded. The caller owns the returned process.
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->setStandardOutputFile(QProcess::nullDevice());
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=ConversionCrash.ConvertingChild")});
    return child;
}

} // namespace

// The child of the test below: converts the data folder it is given, and is
// killed somewhere along the way.
TEST(ConversionCrash, ConvertingChild)
{
    const QByteArray folder = qgetenv(FolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "run by ConversionCrash.AKillAtAnyMomentLosesNothing";
    // The data files' names are relative, so the child has to enter the parent's folder to find
    // them.
    QDir::setCurrent(QString::fromLocal8Bit(folder));
    ScriptedMessageBoxes boxes;
    ErrorReporter reporter(boxes);
    // A failed expectation gives the child a non-zero exit code, which the parent's timing run
    // checks.
    EXPECT_FALSE(ConvertFiles(reporter, nullptr, true, {}, {}));
}

// A conversion killed at any moment leaves the file, once the next start has
// put right what was left, either old and whole or converted and whole.
TEST(ConversionCrash, AKillAtAnyMomentLosesNothing)
{
    ConversionFixture f;
    const FileLayout& old = layoutVersion(FileId::Computers, 1);
    ConversionFixture::write(old, Records, fillComputer);
    const std::vector<Record> original = ConversionFixture::read(old);
    ASSERT_EQ(int(original.size()), Records);
    QDir().mkpath(QStringLiteral("pristine"));
    // Each run starts from this copy, and a file left old is compared with it byte for byte.
    ASSERT_TRUE(QFile::copy(old.diskName, QStringLiteral("pristine/old.tps")));

    // How long the copy and the swap take in a child: from the temporary
    // file's appearance to the child's end.
    const QString temporary = DataFileNames::MakeVersionFileName(old.diskName, "tmp");
    // Waiting for the temporary file keeps the child's start-up time out of the delay. The loop
    // also ends if the child exits or 20 seconds pass, so it cannot hang.
    const auto untilCopying = [&](QProcess& child) {
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(temporary) && child.state() != QProcess::NotRunning &&
               waited.elapsed() < 20000)
            QThread::usleep(200);
    };
    qint64 copying = 0;
    {
        std::unique_ptr<QProcess> child(startConverting(f.folder.path()));
        ASSERT_TRUE(child->waitForStarted());
        untilCopying(*child);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(child->waitForFinished(60000));
        ASSERT_EQ(child->exitCode(), 0);
        copying = clock.elapsed();
    }
    ASSERT_EQ(ConversionFixture::read(layoutOf(FileId::Computers)).size(), size_t(Records));

    std::mt19937 random(20261226);
    // The range runs a fifth past the measured time: 500 ms gives delays of 0 to 600 ms, so some
    // kills can come after the swap.
    std::uniform_int_distribution<qint64> moment(0, copying + copying / 5);
    const int runs = qEnvironmentVariableIsSet("VELMORA_CRASH_RUNS")
                         ? qEnvironmentVariableIntValue("VELMORA_CRASH_RUNS")
                         : 16;
    int old_ = 0, converted = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        // Removing the whole folder also clears whatever the previous run left beside the data
        // file.
        QDir(QStringLiteral("Data")).removeRecursively();
        QDir().mkpath(QStringLiteral("Data"));
        ASSERT_TRUE(QFile::copy(QStringLiteral("pristine/old.tps"), old.diskName));
        std::unique_ptr<QProcess> child(startConverting(f.folder.path()));
        ASSERT_TRUE(child->waitForStarted());
        untilCopying(*child);
        QThread::usleep(static_cast<unsigned long>(moment(random) * 1000));
        child->kill();
        // The child must be gone before the repair touches the files it was writing.
        child->waitForFinished();

        // The next start: what was left is put right before the file opens.
        DataFileNames::putRightInterrupted(old.diskName);
        DataFile asOld(old);
        // Opening under the old layout tells the outcomes apart: success means the file must equal
        // the original bytes, refusal means it must read whole under the new layout.
        if (asOld.open(OpenMode::Shared)) {
            asOld.close();
            ++old_;
            EXPECT_EQ(ConversionFixture::bytes(old.diskName),
                      ConversionFixture::bytes(QStringLiteral("pristine/old.tps")));
        } else {
            ++converted;
            const std::vector<Record> now = ConversionFixture::read(layoutOf(FileId::Computers));
            ASSERT_EQ(int(now.size()), Records);
            EXPECT_EQ(now.back().text(dbo_comps::Comp_ID), QStringLiteral("PC%1").arg(Records));
            // The picture is looked up by field in the new layout and by its index, 0, in the old
            // one.
            EXPECT_EQ(now.back().blob(dbo_comps::Picture), original.back().blob(0));
        }
        // Whichever it was, the start's conversion ends with every record converted.
        f.boxes.clear();
        EXPECT_FALSE(ConvertFiles(f.reporter, nullptr, true, {}, {}));
        EXPECT_EQ(ConversionFixture::read(layoutOf(FileId::Computers)).size(), size_t(Records));
        EXPECT_FALSE(
            QFile::exists(DataFileNames::MakeVersionFileName(old.diskName, QStringLiteral("tmp"))));
    }
    // The split depends on timing, so it is printed rather than checked.
    std::printf("killed %d times: %d old, %d converted\n", runs, old_, converted);
}
