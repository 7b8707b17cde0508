/*
 * Turns an error number and its optional detail into the text a reader sees: ErrorCode::text()
 * supplies the fixed wording, and errorText() decides whether the detail replaces it, follows it
 * in parentheses or is left out.
 */
#include "platform/storage/Status.h"

QString ErrorCode::text(int code)
{
    switch (code) {
    case NoError:
        return QStringLiteral("No Error");
    case FileNotFound:
        return QStringLiteral("File Not Found");
    case AccessDenied:
        return QStringLiteral("Access Denied");
    case EntryNotFound:
        return QStringLiteral("Entry Not Found");
    case ValueDoesNotFit:
        return QStringLiteral("Value Does Not Fit Its Field");
    case FileIsLocked:
        return QStringLiteral("File Is Locked");
    case RecordNotAvailable:
        return QStringLiteral("Record Not Available");
    case RecordNotFound:
        return QStringLiteral("Record Not Found");
    case InvalidDataFile:
        return QStringLiteral("Invalid Data File");
    case FileNotOpen:
        return QStringLiteral("File Not Open");
    case DuplicateKey:
        return QStringLiteral("Creates Duplicate Key");
    case InvalidKey:
        return QStringLiteral("Invalid Key File");
    case RecordMismatch:
        return QStringLiteral("Invalid Record Declaration");
    case AlreadyOpen:
        return QStringLiteral("File Already Open");
    case TransactionActive:
        return QStringLiteral("Transaction Already Active");
    case FileSystemError:
        return QStringLiteral("File System Error");
    case RecordChanged:
        return QStringLiteral("Record Changed By Another Station");
    }
    // A number without a case still gets a text: 7 gives "Error 7".
    return QStringLiteral("Error %1").arg(code);
}

Status::Status(int code, QString detail, QString fileName)
    : m_code(code), m_detail(std::move(detail)), m_fileName(std::move(fileName))
{
}

QString Status::errorText() const
{
    // With an empty detail this falls through to the fixed "File System Error", so the message is
    // never blank.
    if (m_code == ErrorCode::FileSystemError && !m_detail.isEmpty())
        return m_detail;
    // Which field refused the value is what the reader needs to find it.
    if (m_code == ErrorCode::ValueDoesNotFit && !m_detail.isEmpty())
        return QStringLiteral("%1 (%2)").arg(ErrorCode::text(m_code), m_detail);
    // For other codes the detail stays out of the text; a caller that wants it asks detail().
    return ErrorCode::text(m_code);
}

Status& Status::setFileName(const QString& name)
{
    // Replaces a name set earlier. Returning the status lets a caller name the file and return in
    // one expression, as Transaction::begin does.
    m_fileName = name;
    return *this;
}
