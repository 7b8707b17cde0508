#pragma once

#include <QString>

// The driver's error numbers that the program tests. The numbers are those
// the program logic is written against; their texts are what %ErrorText shows.
namespace ErrorCode {
constexpr int NoError = 0;
constexpr int FileNotFound = 2;
constexpr int AccessDenied = 5;
constexpr int EntryNotFound = 30;      // an unknown field, key or driver name
constexpr int ValueDoesNotFit = 31;    // a value beyond its field's range or digits
constexpr int FileIsLocked = 32;       // another connection holds the file's lock too long
constexpr int RecordNotAvailable = 33; // end of a pass, or no current record
constexpr int RecordNotFound = 35;
constexpr int InvalidDataFile = 36; // damaged, truncated or not a data file of ours
constexpr int FileNotOpen = 37;
constexpr int DuplicateKey = 40;
constexpr int InvalidKey = 46;     // keys must be rebuilt
constexpr int RecordMismatch = 47; // the record declaration does not match the file
constexpr int AlreadyOpen = 52;
constexpr int TransactionActive = 56;
constexpr int FileSystemError = 90; // the text is the file system's own
// The stored row is no longer the row as read: another station changed it.
constexpr int RecordChanged = 89;

// The standard text of an error number.
QString text(int code);
} // namespace ErrorCode

// The outcome of a driver or manager operation: an error number with its
// text and the file it concerns. A default Status is success. A status must
// be looked at: propagated, reported, or dropped on purpose with ignore().
class [[nodiscard]] Status
{
public:
    Status() = default;
    explicit Status(int code, QString detail = {}, QString fileName = {});

    static Status ok() { return {}; }

    bool isOk() const { return m_code == ErrorCode::NoError; }
    explicit operator bool() const { return isOk(); }
    int code() const { return m_code; }
    // The error's text as the program's messages show it; for file-system
    // errors the system's own message; a value that does not fit names its
    // field.
    QString errorText() const;
    QString detail() const { return m_detail; }
    QString fileName() const { return m_fileName; }
    Status& setFileName(const QString& name);
    // Drops the outcome on purpose; the caller says why in a comment.
    void ignore() const {}

private:
    int m_code = ErrorCode::NoError;
    QString m_detail;
    QString m_fileName;
};
