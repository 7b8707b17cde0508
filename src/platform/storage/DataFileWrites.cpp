// Rows added, written over and erased. A write that changes two things (a
// row and the record of the highest id) makes both inside one savepoint.
#include "platform/storage/DataFile.h"
#include "platform/storage/StatementBinds.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

// A write outside a transaction takes the one short wait for a file that
// another station is committing to; reads keep failing fast.
class WriteWait
{
public:
    WriteWait(Connection* active, const Connection* own) : m_c(active == own ? active : nullptr)
    {
        if (m_c)
            m_c->setBusyTimeout(Connection::WriteWaitMs);
    }
    WriteWait(const WriteWait&) = delete;
    WriteWait& operator=(const WriteWait&) = delete;
    ~WriteWait()
    {
        if (m_c)
            m_c->setBusyTimeout(Connection::BusyTimeoutMs);
    }

private:
    Connection* m_c;
};

} // namespace

Status DataFile::insertRow(Record& record)
{
    const auto sql = [&] {
        QStringList cols, marks;
        for (const FieldDef& f : m_layout->fields) {
            cols << quoted(f.name);
            marks << QStringLiteral("?");
        }
        for (int i = 0; i < int(m_layout->fields.size()); ++i) {
            if (m_folded[i]) {
                cols << quoted(foldName(i));
                marks << QStringLiteral("?");
            }
        }
        for (int b = 0; b < m_layout->blobs.size(); ++b) {
            if (record.blobKnown(b)) {
                cols << quoted(m_layout->blobs[b]);
                marks << QStringLiteral("?");
            }
        }
        return QStringLiteral("INSERT INTO %1(%2) VALUES (%3)")
            .arg(table(), cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    };
    Status status;
    sqlite3_stmt* stmt =
        m_layout->blobs.size() < 64
            ? m_active->prepare(shape(Shaped::Add, knownBlobs(record)), sql, status)
            : m_active->prepare(sql(), status);
    if (!stmt)
        return status.setFileName(m_name);
    Status s;
    {
        Statement st(stmt);
        StatementBinds binds(stmt);
        bindRecord(binds, record, true, true);
        s = binds.ok() ? step(stmt) : bound(binds);
    }
    if (s)
        record.setPosition(sqlite3_last_insert_rowid(m_active->handle()));
    return s;
}

Status DataFile::endSavepoint(const QString& name, bool outermost, Status result)
{
    if (result) {
        // The outermost release is the commit, which a reader's lock that
        // outlasts the wait refuses: the write is then undone and reported,
        // never left pending with the file locked.
        Status released = m_active->exec(QStringLiteral("RELEASE ") + name);
        if (released)
            return {};
        result = released.setFileName(m_name);
    }
    // The failure is the one to report. Undoing a savepoint fails only when
    // SQLite has already rolled its transaction back.
    if (outermost) {
        m_active->exec(QStringLiteral("ROLLBACK")).ignore();
    } else {
        m_active->exec(QStringLiteral("ROLLBACK TO ") + name).ignore();
        m_active->exec(QStringLiteral("RELEASE ") + name).ignore();
    }
    return result;
}

Status DataFile::add(Record& record)
{
    const WriteWait wait(m_active, &m_own);
    if (Status s = requireOpen(); !s)
        return s;
    // The row and the record of the highest id go in together.
    const bool outermost = sqlite3_get_autocommit(m_active->handle()) != 0;
    if (Status s = m_active->exec(QStringLiteral("SAVEPOINT adding")); !s)
        return s.setFileName(m_name);
    Status s = insertRow(record);
    if (s && m_rowidIsId)
        s = raiseTopId(record.position());
    return endSavepoint(QStringLiteral("adding"), outermost, s);
}

Status DataFile::setBuildingCopy()
{
    if (Status s = requireOpen(); !s)
        return s;
    if (Status s = m_own.exec(QStringLiteral("PRAGMA journal_mode = MEMORY")); !s)
        return s.setFileName(m_name);
    if (Status s = m_own.exec(QStringLiteral("PRAGMA synchronous = OFF")); !s)
        return s.setFileName(m_name);
    return {};
}

Status DataFile::append(Record& record)
{
    if (Status s = requireOpen(); !s)
        return s;
    if (sqlite3_get_autocommit(m_active->handle()) != 0)
        return Status(ErrorCode::FileNotOpen, QStringLiteral("append outside a transaction"),
                      m_name);
    Status s = insertRow(record);
    if (s)
        m_appendedTop = std::max(m_appendedTop, record.position());
    return s;
}

QString DataFile::sameRowCondition() const
{
    QString sql;
    for (const FieldDef& f : m_layout->fields)
        sql += QStringLiteral(" AND ") + quoted(f.name) +
               (isText(f.type) ? QStringLiteral(" = ? COLLATE BINARY") : QStringLiteral(" = ?"));
    return sql;
}

Status DataFile::whyUnchanged(qint64 position)
{
    Status status;
    sqlite3_stmt* stmt = m_active->prepare(
        shape(Shaped::Exists),
        [&] { return QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(table()); }, status);
    if (!stmt)
        return status.setFileName(m_name);
    Statement st(stmt);
    StatementBinds binds(stmt);
    binds.number(position);
    if (!binds.ok())
        return bound(binds);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return Status(ErrorCode::RecordChanged, {}, m_name);
    if (rc == SQLITE_DONE)
        return Status(ErrorCode::RecordNotFound, {}, m_name);
    return m_active->lastError(rc, m_name);
}

QString DataFile::putSql(quint64 fields, quint64 blobs, bool asRead) const
{
    QStringList sets;
    for (int i = 0; i < int(m_layout->fields.size()); ++i)
        if (inFields(fields, i))
            sets << quoted(m_layout->fields[i].name) + QStringLiteral(" = ?");
    for (int i = 0; i < int(m_layout->fields.size()); ++i)
        if (m_folded[i] && inFields(fields, i))
            sets << quoted(foldName(i)) + QStringLiteral(" = ?");
    for (int b = 0; b < m_layout->blobs.size(); ++b)
        if ((blobs >> b) & 1)
            sets << quoted(m_layout->blobs[b]) + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
        .arg(table(), sets.join(QLatin1String(", ")), asRead ? sameRowCondition() : QString());
}

Status DataFile::put(Record& record, const Record* asRead)
{
    const WriteWait wait(m_active, &m_own);
    if (Status s = requireOpen(); !s)
        return s;
    if (record.position() == 0)
        return Status(ErrorCode::RecordNotAvailable, {}, m_name);
    // Over the row as read, the stored fields that equal the buffer's stay
    // as they are: only the others are written, and only their keys change.
    quint64 fields = AllFields;
    if (asRead) {
        fields = 0;
        for (int i = 0; i < int(m_layout->fields.size()); ++i) {
            const bool same = isText(m_layout->fields[i].type)
                                  ? record.rawText(i) == asRead->rawText(i)
                                  : record.rawNumber(i) == asRead->rawNumber(i);
            if (!same && i < 64)
                fields |= quint64(1) << i;
        }
        if (fields == 0 && m_layout->fields.size() <= 64)
            fields = 1; // an UPDATE sets at least one field
    }
    Status status;
    sqlite3_stmt* stmt = nullptr;
    if (m_layout->blobs.size() < 64) {
        const quint64 blobs = knownBlobs(record);
        stmt = m_active->prepare(
            shape(Shaped::Put, fields, (blobs << 1) | (asRead ? 1 : 0)),
            [&] { return putSql(fields, blobs, asRead); }, status);
    } else {
        QStringList sets;
        for (const FieldDef& f : m_layout->fields)
            sets << quoted(f.name) + QStringLiteral(" = ?");
        for (int i = 0; i < int(m_layout->fields.size()); ++i)
            if (m_folded[i])
                sets << quoted(foldName(i)) + QStringLiteral(" = ?");
        for (int b = 0; b < m_layout->blobs.size(); ++b)
            if (record.blobKnown(b))
                sets << quoted(m_layout->blobs[b]) + QStringLiteral(" = ?");
        stmt = m_active->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                     .arg(table(), sets.join(QLatin1String(", ")),
                                          asRead ? sameRowCondition() : QString()),
                                 status);
    }
    if (!stmt)
        return status.setFileName(m_name);
    Statement st(stmt);
    StatementBinds binds(stmt);
    bindRecord(binds, record, true, true, fields);
    binds.number(record.position());
    if (asRead)
        bindRecord(binds, *asRead, false, false);
    if (!binds.ok())
        return bound(binds);
    if (Status s = step(stmt); !s)
        return s;
    if (sqlite3_changes(m_active->handle()) == 0)
        return asRead ? whyUnchanged(record.position())
                      : Status(ErrorCode::RecordNotFound, {}, m_name);
    if (m_rowidIsId) {
        // A record whose id changed now lives at its new id; the old one
        // stays given, as an erased one does.
        const qint64 was = record.position();
        record.setPosition(record.rawNumber(m_layout->autoNumberField()->index()));
        if (record.position() != was)
            return raiseTopId(std::max(was, record.position()));
    }
    return {};
}

Status DataFile::erase(Record& record, const Record* asRead)
{
    const WriteWait wait(m_active, &m_own);
    if (Status s = requireOpen(); !s)
        return s;
    Status status;
    sqlite3_stmt* stmt = m_active->prepare(
        shape(Shaped::Erase, asRead ? 1 : 0),
        [&] {
            return QStringLiteral("DELETE FROM %1 WHERE rowid = ?%2")
                .arg(table(), asRead ? sameRowCondition() : QString());
        },
        status);
    if (!stmt)
        return status.setFileName(m_name);
    // The row goes, and its id is kept as given, together: a row that no
    // write of this program numbered is covered too.
    const bool outermost = sqlite3_get_autocommit(m_active->handle()) != 0;
    if (Status s = m_active->exec(QStringLiteral("SAVEPOINT erasing")); !s)
        return s.setFileName(m_name);
    Status s;
    {
        Statement st(stmt);
        StatementBinds binds(stmt);
        binds.number(record.position());
        if (asRead)
            bindRecord(binds, *asRead, false, false);
        s = binds.ok() ? step(stmt) : bound(binds);
        if (s && sqlite3_changes(m_active->handle()) == 0)
            s = asRead ? whyUnchanged(record.position())
                       : Status(ErrorCode::RecordNotFound, {}, m_name);
    }
    if (s && m_rowidIsId)
        s = raiseTopId(record.position());
    return endSavepoint(QStringLiteral("erasing"), outermost, s);
}
