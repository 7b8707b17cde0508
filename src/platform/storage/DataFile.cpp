// The file's names and columns, its open and close, and where its statements go.
// The other jobs of the class have files of their own: DataFileSchema.cpp,
// DataFileKeys.cpp, DataFileRows.cpp, DataFileWrites.cpp,
// DataFileNumbering.cpp, DataFileQuerySql.cpp and DataFileReads.cpp.
#include "platform/storage/DataFile.h"

#include "platform/values/FixedText.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

// Turns a declared layout into quoted SQL names, opens and closes the SQLite file behind it, and
// decides which connection and schema the class's statements use. The constructor computes the
// column names and lists once, and later code picks from them by field index. open() takes the
// file lock, then the connection, then routes statements to "main" and runs the checks; close()
// gives up the connection before the lock. route() sets the active connection, schema and schema
// number together, because table(), shape() and step() each rely on one of them.
QString DataFile::quoted(const QString& identifier)
{
    QString s = identifier;
    // Doubling an inner quote keeps the name one identifier: a"b comes out as "a""b".
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The layout is kept by pointer, so it must outlive this object. m_folded has to be complete
// before the column loop, which reads it to choose each key column.
DataFile::DataFile(const FileLayout& layout) : m_layout(&layout)
{
    setName(layout.diskName);
    m_rowidIsId = layout.autoNumberField().has_value();
    m_folded.assign(layout.fields.size(), false);
    // Key 0 has no index when the row number is the id, so its components alone do not call for a
    // folded column.
    for (int k = 0; k < int(layout.keys.size()); ++k)
        if (!(m_rowidIsId && k == 0))
            for (FieldRef c : layout.keys[k].components)
                if (isText(layout.field(c).type))
                    m_folded[size_t(c.index())] = true;
    for (int i = 0; i < int(layout.fields.size()); ++i) {
        m_columns.push_back(quoted(layout.fields[size_t(i)].name));
        m_keyColumns.push_back(m_folded[size_t(i)] ? quoted(foldName(i)) : m_columns.back());
    }
    // The flag doubles as the array index, 0 without BLOBs and 1 with them. rowid comes first, so
    // field 0 is result column 1 and the BLOBs follow the last field.
    for (bool withBlobs : {false, true}) {
        QStringList cols{QStringLiteral("rowid")};
        cols.append(QStringList(m_columns.begin(), m_columns.end()));
        if (withBlobs)
            for (const QString& b : layout.blobs)
                cols << quoted(b);
        m_allColumns[withBlobs] = cols.join(QLatin1String(", "));
    }
}

DataFile::~DataFile()
{
    close();
}

// Returned unquoted, "Name" giving _fold_Name, since hasColumn() looks it up bare; SQL text must
// pass it through quoted().
QString DataFile::foldName(int field) const
{
    return QString(FoldPrefix) + m_layout->fields[field].name;
}

// The file number is compared too, because a reference into another layout can have an index that
// is in range here and would pick an unrelated column.
bool DataFile::owns(FieldRef field) const
{
    return field.file() == m_layout->file && field.index() >= 0 &&
           field.index() < m_layout->fieldCount();
}

bool DataFile::owns(KeyRef key) const
{
    return key.file() == m_layout->file && key.index() >= 0 && key.index() < m_layout->keyCount();
}

Status DataFile::refused(FieldRef field) const
{
    return Status(ErrorCode::EntryNotFound,
                  QStringLiteral("field %1 of file %2 is not one of %3's")
                      .arg(field.index())
                      .arg(field.file())
                      .arg(m_layout->label),
                  m_name);
}

Status DataFile::refused(KeyRef key) const
{
    return Status(ErrorCode::EntryNotFound,
                  QStringLiteral("key %1 of file %2 is not one of %3's")
                      .arg(key.index())
                      .arg(key.file())
                      .arg(m_layout->label),
                  m_name);
}

void DataFile::setName(const QString& name)
{
    m_name = nameOnDisk(name);
}

// Slashes are turned before the extension is looked for, so a dot in a folder name does not count
// as one: "v1.2\orders" becomes "v1.2/orders.tps", while "orders.dat" stays as it is. An empty
// name stays empty.
QString DataFile::nameOnDisk(const QString& name)
{
    QString n = FixedText::clip(name).trimmed();
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!n.isEmpty() && QFileInfo(n).suffix().isEmpty())
        n += QStringLiteral(".tps");
    return n;
}

// Worked out anew on each call, so a relative name follows a change of the current directory.
QString DataFile::path() const
{
    return QDir::current().absoluteFilePath(m_name);
}

QString DataFile::table() const
{
    return quoted(m_schema) + QStringLiteral(".records");
}

// An empty `only` means every field, not none. Otherwise the columns follow the order of `only`
// after rowid, and whoever reads the row must use the same list. The indexes are not checked here,
// so callers need owns() first.
QString DataFile::columnList(bool withBlobs, const std::vector<FieldRef>& only) const
{
    if (only.empty())
        return m_allColumns[withBlobs];
    QStringList cols{QStringLiteral("rowid")};
    for (FieldRef field : only)
        cols << m_columns[size_t(field.index())];
    if (withBlobs)
        for (const QString& b : m_layout->blobs)
            cols << quoted(b);
    return cols.join(QLatin1String(", "));
}

Status DataFile::open(OpenMode mode)
{
    if (isOpen())
        return Status(ErrorCode::AlreadyOpen, {}, m_name);
    const QString file = path();
    if (!QFileInfo::exists(file))
        return Status(ErrorCode::FileNotFound, {}, m_name);

    if (Status locked = m_lock.acquire(file, mode); !locked)
        return locked.setFileName(m_name);
    if (Status s = m_own.open(file, writes(mode), false); !s) {
        m_lock.release();
        return s.setFileName(m_name);
    }
    m_mode = mode;
    // An exclusive open is made for work on the whole file (a copy, a key
    // rebuild): a larger page cache keeps its transactions from spilling.
    // Refused, it leaves that work only slower.
    if (sharingPart(mode) == OpenMode::DenyAll)
        m_own.exec(QStringLiteral("PRAGMA cache_size = -65536")).ignore();
    route(&m_own, QStringLiteral("main"));
    // InvalidKey comes back as a failure with the file still open, so a caller must not take a
    // failed Status to mean closed.
    Status s = checkUnderLock();
    if (!s && s.code() != ErrorCode::InvalidKey)
        close();
    return s;
}

Status DataFile::openReader(const DataFile& open, const std::atomic<bool>* cancelled)
{
    if (isOpen())
        return Status(ErrorCode::AlreadyOpen, {}, m_name);
    if (!open.isOpen())
        return Status(ErrorCode::FileNotOpen, {}, open.m_name);
    m_name = open.m_name;
    if (Status s = m_own.open(open.path(), false, false); !s)
        return s.setFileName(m_name);
    // Off the windows' thread a reader may wait for a committing writer.
    m_own.setBusyTimeout(Connection::WriteWaitMs * 10);
    m_own.setCancel(cancelled);
    m_mode = OpenMode::ReadOnly;
    route(&m_own, QStringLiteral("main"));
    return {};
}

bool DataFile::permits(OpenMode mode) const
{
    return FileLock::permits(path(), mode);
}

// The connection goes first, so that the lock still covers the file until SQLite has let go of it.
// Routing back to the own connection leaves no pointer to a transaction's connection behind.
void DataFile::close()
{
    m_own.close();
    m_lock.release();
    route(&m_own, QStringLiteral("main"));
}

void DataFile::route(Connection* connection, const QString& schema)
{
    m_active = connection;
    m_schema = schema;
    // "main" gives 0 and "t3" gives 3. Any schema name that is not one character and a number
    // would also give 0 and be confused with main.
    m_schemaNumber = schema == QLatin1String("main") ? 0 : schema.mid(1).toInt();
}

// Identifies a kept statement by what its SQL depends on. The instance and schema number are part
// of it because several files can share one transaction's connection.
Connection::Shape DataFile::shape(Shaped kind, quint64 variant, quint64 detail) const
{
    return Connection::Shape{this, m_schemaNumber, int(kind), variant, detail};
}

void DataFile::setRecoverSeconds(int seconds)
{
    m_recoverSeconds = std::max(seconds, 0);
}

Status DataFile::requireOpen() const
{
    return isOpen() ? Status() : Status(ErrorCode::FileNotOpen, {}, m_name);
}

// A row and the end of the statement both count as success, so this cannot tell whether a row was
// found. The error is read from the active connection, which must be the one the statement was
// prepared on.
Status DataFile::step(sqlite3_stmt* stmt)
{
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return {};
    return m_active->lastError(rc, m_name);
}
