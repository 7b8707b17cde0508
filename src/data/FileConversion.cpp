#include "data/FileConversion.h"

#include "platform/files/FileManager.h"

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
    switch (s.code()) {
    case ErrorCode::RecordMismatch:
    case ErrorCode::FileNotFound:
    case ErrorCode::InvalidDataFile:
        return true;
    default:
        return false;
    }
}

bool ConvertFiles(bool allFiles, const QString& diskName, const QString& label)
{
    Q_UNUSED(allFiles);
    Q_UNUSED(diskName);
    Q_UNUSED(label);
    return false;
}

void openTimeTest(FileManager& file)
{
    if (FileNeedsConversion(file))
        ConvertFiles(false, file.fileName(), file.layout().label);
}
