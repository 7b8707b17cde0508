#include "shell/Main.h"

#include "data/FileConversion.h"
#include "data/ThreadDictionary.h"
#include "platform/storage/SuperJournals.h"
#include "platform/windows/WindowStyles.h"
#include "registers/equipment/AssetTotals.h"
#include "shell/CompanyInformation.h"
#include "shell/Login.h"
#include "shell/Loginflash.h"
#include "shell/MainFrame.h"
#include "shell/NextTurn.h"

#include <QCoro/QCoroSignal>
#include <QDir>

namespace {

// The files the frame keeps open while its window is open.
constexpr FileId frameFiles[] = {FileId::Code, FileId::Config, FileId::SystemLevels};

} // namespace

QCoro::Task<> Main(Program& program, ProgramThread& thread)
{
    program.FrameThread = thread.number();
    // What killed stations left of their commits over several files goes
    // before any file is opened, when no other station works on the folder.
    SuperJournals::removeOrphans(QDir::current().filePath(QStringLiteral("Data")));
    // Every convertible file is brought to its layout before anything opens
    // one; a file left unconverted is refused by its first open.
    ConversionWindows* windows = ThreadDictionary::of(thread).conversionWindows();
    const QString noDiskName;
    const QString noLabel;
    // A file left unconverted has shown its message; the program goes on.
    co_await ConvertFilesAsync(thread.errors(), windows, true, noDiskName, noLabel);
    thread.ThreadRequest = 0;
    thread.ThreadResponse = 0;
    thread.errors().pushProcedure(QStringLiteral("Main"));

    co_await Loginflash(program, thread);
    if (!co_await Login(program, thread)) {
        thread.errors().popProcedure();
        co_return;
    }

    ThreadDictionary& dictionary = ThreadDictionary::of(thread);
    // A file that cannot be opened has shown its message and ended the program.
    const Status configOpened = co_await dictionary.relations(FileId::Config).openAsync();
    configOpened.ignore(); // reported and ended, as above
    Record& config = dictionary.buffer(FileId::Config);
    config.setNumber(Con::SystemConfigID, 1).ignore(); // 1 fits the id
    if (!co_await dictionary.file(FileId::Config).fetchAsync(Con::KeySystemConfigID)) {
        config.clear();
        co_await CompanyInformation(program, thread);
    }

    // A recount that failed has said so and kept the stored totals; the
    // frame opens on them.
    const Status recounted = co_await RecalculateCodeTotals(thread);
    recounted.ignore();
    QCoro::Task<> summed = SumAssets(thread, program.globals);
    co_await std::move(summed);
    program.globals.Wallpaper = QStringLiteral("blueback.jpg");

    // As above, a file that cannot be opened has shown its message and ended the program.
    for (FileId id : frameFiles) {
        const Status opened = co_await dictionary.relations(id).openAsync();
        opened.ignore();
    }
    const Status usersOpened = co_await dictionary.file(FileId::SystemUSer).openNowAsync();
    usersOpened.ignore();
    config.setNumber(Con::SystemConfigID, 1).ignore(); // 1 fits the id
    // No company row (the form was cancelled) leaves the name blank in the frame.
    const Status companyRead =
        co_await dictionary.file(FileId::Config).fetchAsync(Con::KeySystemConfigID);
    companyRead.ignore();

    auto* frame = new MainFrame(program, thread);
    frame->show();
    WindowStyles::attach(frame);
    co_await qCoro(frame, &MainFrame::closed);
    frame->deleteLater();
    co_await nextTurn();

    for (FileId id : frameFiles)
        dictionary.relations(id).close();
    dictionary.file(FileId::SystemUSer).close();
    program.FrameThread = 0;
    thread.errors().popProcedure();
}
