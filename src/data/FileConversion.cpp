#include "data/FileConversion.h"

#include "data/ConversionEngine.h"
#include "data/ConversionGuard.h"
#include "data/Layouts.h"
#include "platform/files/FileManager.h"
#include "platform/files/LockWait.h"

#include <optional>

namespace {

// The convertible files in the order of the all-files run.
constexpr FileId Convertible[] = {FileId::Code,       FileId::Devices,     FileId::Computers,
                                  FileId::SystemUSer, FileId::Buildings,   FileId::Printers,
                                  FileId::Config,     FileId::SystemLevels};

std::optional<FileId> convertibleNamed(const QString& label)
{
    const QString clipped = label.trimmed();
    for (FileId f : Convertible)
        if (labelOf(f).compare(clipped, Qt::CaseInsensitive) == 0)
            return f;
    return std::nullopt;
}

QCoro::Task<bool> run(ErrorReporter& reporter, ConversionWindows* windows, bool waits,
                      bool allFiles, QString diskName, QString label)
{
    ConversionEngine engine(reporter, windows, waits);
    if (allFiles || diskName.trimmed().isEmpty() || label.trimmed().isEmpty()) {
        for (FileId f : Convertible) {
            const QString fixed = layoutOf(f).diskName;
            const bool left = co_await engine.convert(f, fixed);
            if (left)
                co_return true;
        }
        co_return false;
    }
    const std::optional<FileId> file = convertibleNamed(label);
    if (!file)
        co_return false;
    const QString trimmedName = diskName.trimmed();
    co_return co_await engine.convert(*file, trimmedName);
}

QCoro::Task<> convertBeforeOpen(ConversionWindows* windows, FileManager& file)
{
    // The file that another program thread converts is opened once that
    // conversion has ended, as its outcome left it.
    while (ConversionGuard::isConverting(file.fileName()))
        co_await LockWait::pause();
    if (!FileNeedsConversion(file))
        co_return;
    QString diskName = file.fileName();
    QString label = file.layout().label;
    // The outcome is not looked at: the open that follows shows what the
    // conversion could not mend.
    [[maybe_unused]] const bool left =
        co_await run(file.reporter(), windows, true, false, std::move(diskName), std::move(label));
}

} // namespace

bool FileNeedsConversion(FileManager& file)
{
    if (file.isOpen())
        return false;
    DataFile probe(file.layout());
    probe.setName(file.fileName());
    const Status s = probe.open(OpenMode::Shared);
    if (s) {
        probe.close();
        return false;
    }
    probe.close();
    switch (s.code()) {
    case ErrorCode::RecordMismatch:
    case ErrorCode::FileNotFound:
    case ErrorCode::InvalidDataFile:
        return true;
    default:
        return false;
    }
}

QCoro::Task<bool> ConvertFilesAsync(ErrorReporter& reporter, ConversionWindows* windows,
                                    bool allFiles, QString diskName, QString label)
{
    co_return co_await run(reporter, windows, true, allFiles, std::move(diskName),
                           std::move(label));
}

bool ConvertFiles(ErrorReporter& reporter, ConversionWindows* windows, bool allFiles,
                  const QString& diskName, const QString& label)
{
    // Run without waiting, the conversion never suspends: it has finished here.
    QCoro::Task<bool> task = run(reporter, windows, false, allFiles, diskName, label);
    if (!task.isReady())
        qFatal("a conversion that may not wait has waited");
    bool result = true;
    // The task is ready, so the continuation has run when then() returns.
    [[maybe_unused]] auto taken = task.then([&result](bool r) { result = r; });
    return result;
}

std::function<void(FileManager&)> openTimeTest(ConversionWindows* windows)
{
    return [windows](FileManager& file) {
        // The outcome is not looked at: the open that follows shows what the
        // conversion could not mend.
        if (FileNeedsConversion(file))
            ConvertFiles(file.reporter(), windows, false, file.fileName(), file.layout().label);
    };
}

std::function<QCoro::Task<>(FileManager&)> openTimeTestAsync(ConversionWindows* windows)
{
    return [windows](FileManager& file) { return convertBeforeOpen(windows, file); };
}
