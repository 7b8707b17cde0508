#include "platform/storage/DataFile.h"

#include "platform/storage/PageCheck.h"
#include "platform/values/FixedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace {

QString quoted(const QString& identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Beside each text field of a key, its folded form, which the key's index
// orders and compares; a plain column, so the sqlite3 tool reads the file.
const QString FoldPrefix = QStringLiteral("_fold_");
// How the stored folded texts were made, kept as the file's user version:
// 1 full case folding ("ß" as "ss"). A file of an older build (0) has its
// folded texts made anew by a key rebuild.
constexpr int FoldingVersion = 1;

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

DataFile::DataFile(const FileLayout& layout) : m_layout(&layout)
{
    setName(layout.diskName);
    m_rowidIsId = layout.autoNumberField().has_value();
    m_folded.assign(layout.fields.size(), false);
    for (int k = 0; k < int(layout.keys.size()); ++k)
        if (!(m_rowidIsId && k == 0))
            for (FieldRef c : layout.keys[k].components)
                if (isText(layout.field(c).type))
                    m_folded[size_t(c.index())] = true;
    for (int i = 0; i < int(layout.fields.size()); ++i) {
        m_columns.push_back(quoted(layout.fields[size_t(i)].name));
        m_keyColumns.push_back(m_folded[size_t(i)] ? quoted(foldName(i)) : m_columns.back());
    }
    for (bool withBlobs : {false, true}) {
        QStringList cols{QStringLiteral("rowid")};
        cols.append(QStringList(m_columns.begin(), m_columns.end()));
        if (withBlobs)
            for (const QString& b : layout.blobs)
                cols << quoted(b);
        m_allColumns[withBlobs] = cols.join(QLatin1String(", "));
    }
}

QString DataFile::foldName(int field) const
{
    return FoldPrefix + m_layout->fields[field].name;
}

QString DataFile::keyColumn(int field) const
{
    return m_keyColumns[size_t(field)];
}

DataFile::~DataFile()
{
    close();
}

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
    QString n = FixedText::clip(name).trimmed();
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!n.isEmpty() && QFileInfo(n).suffix().isEmpty())
        n += QStringLiteral(".tps");
    m_name = n;
}

QString DataFile::path() const
{
    return QDir::current().absoluteFilePath(m_name);
}

QString DataFile::table() const
{
    return quoted(m_schema) + QStringLiteral(".records");
}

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

std::vector<int> DataFile::orderComponents(const ViewQuery& q) const
{
    std::vector<int> comps;
    if (!q.sortFields.empty()) {
        for (FieldRef f : q.sortFields)
            comps.push_back(f.index());
    } else if (q.key && !(m_rowidIsId && q.key->index() == 0)) {
        for (FieldRef c : m_layout->key(*q.key).components)
            comps.push_back(c.index());
    }
    return comps;
}

QString DataFile::orderColumn(const ViewQuery& q, int field) const
{
    // A sort field that no key folds is compared by SQLite's own case folding.
    if (!q.sortFields.empty() && !m_folded[field] && isText(m_layout->fields[field].type))
        return quoted(m_layout->fields[field].name) + QStringLiteral(" COLLATE NOCASE");
    return keyColumn(field);
}

QString DataFile::keyOrder(const ViewQuery& q) const
{
    const QString dir = q.descending ? QStringLiteral(" DESC") : QString();
    QStringList parts;
    for (int c : orderComponents(q))
        parts << orderColumn(q, c) + dir;
    parts << QStringLiteral("rowid") + dir;
    return parts.join(QLatin1String(", "));
}

QString DataFile::keyPresence(KeyRef key) const
{
    QStringList parts;
    for (FieldRef c : m_layout->key(key).components) {
        const FieldDef& f = m_layout->field(c);
        parts << quoted(f.name) +
                     (isText(f.type) ? QStringLiteral(" <> ''") : QStringLiteral(" <> 0"));
    }
    return QLatin1Char('(') + parts.join(QLatin1String(" OR ")) + QLatin1Char(')');
}

QStringList DataFile::expectedIndexes() const
{
    QStringList names;
    for (int k = 0; k < int(m_layout->keys.size()); ++k)
        if (!(m_rowidIsId && k == 0))
            names << m_layout->keys[k].name;
    return names;
}

Status DataFile::createSchema(Connection& c) const
{
    QStringList cols;
    const std::optional<FieldRef> id = m_layout->autoNumberField();
    for (int i = 0; i < int(m_layout->fields.size()); ++i) {
        const FieldDef& f = m_layout->fields[i];
        if (id && i == id->index() && m_rowidIsId)
            cols << quoted(f.name) + QStringLiteral(" INTEGER PRIMARY KEY");
        else if (isText(f.type))
            cols << quoted(f.name) + QStringLiteral(" TEXT NOT NULL DEFAULT '' COLLATE NOCASE");
        else
            cols << quoted(f.name) + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    }
    for (int i = 0; i < int(m_layout->fields.size()); ++i)
        if (m_folded[i])
            cols << quoted(foldName(i)) + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
    for (const QString& b : m_layout->blobs)
        cols << quoted(b) + QStringLiteral(" BLOB");
    QString sql =
        QStringLiteral("BEGIN;"
                       "CREATE TABLE layout(line INTEGER PRIMARY KEY, entry TEXT NOT NULL);"
                       "CREATE TABLE numbering(line INTEGER PRIMARY KEY, top INTEGER NOT NULL);"
                       "CREATE TABLE records(%1);"
                       "PRAGMA user_version = %2;")
            .arg(cols.join(QLatin1String(", ")))
            .arg(FoldingVersion);
    if (Status s = c.exec(sql); !s)
        return s;
    Status status;
    sqlite3_stmt* insert =
        c.prepare(QStringLiteral("INSERT INTO layout(entry) VALUES (?)"), status);
    if (!insert)
        return status;
    for (const QString& line : m_layout->signature()) {
        Statement st(insert);
        const QByteArray utf8 = line.toUtf8();
        sqlite3_bind_text(insert, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE)
            return c.lastError(sqlite3_errcode(c.handle()), m_name);
    }
    for (int k = 0; k < int(m_layout->keys.size()); ++k) {
        if (m_rowidIsId && k == 0)
            continue;
        const KeyDef& key = m_layout->keys[k];
        QStringList parts;
        for (FieldRef comp : key.components)
            parts << keyColumn(comp.index());
        const bool unique = key.kind != KeyKind::Duplicates;
        if (Status s =
                c.exec(QStringLiteral("CREATE %1INDEX %2 ON records(%3) WHERE %4;")
                           .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoted(key.name),
                                parts.join(QLatin1String(", ")), keyPresence(m_layout->keyAt(k))));
            !s)
            return s;
    }
    return c.exec(QStringLiteral("COMMIT;"));
}

Status DataFile::create()
{
    if (isOpen())
        return Status(ErrorCode::AlreadyOpen, {}, m_name);
    const QString target = path();
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath()))
        return Status(ErrorCode::FileSystemError,
                      QStringLiteral("The folder %1 cannot be created").arg(info.absolutePath()),
                      m_name);
    // Built under a name of this creator's own and linked into place, which
    // never replaces a file: a station that comes second keeps the first
    // one's file, and no half-made file ever stands under the file's name.
    static std::atomic<int> serial{0};
    const QString building =
        QStringLiteral("%1.%2-%3.creating").arg(target).arg(::getpid()).arg(serial.fetch_add(1));
    QFile::remove(building);
    {
        Connection c;
        if (Status s = c.open(building, true, true); !s) {
            QFile::remove(building);
            return s.setFileName(m_name);
        }
        if (Status s = createSchema(c); !s) {
            c.close();
            QFile::remove(building);
            return s.setFileName(m_name);
        }
    }
    const QByteArray from = QFile::encodeName(building);
    const QByteArray to = QFile::encodeName(target);
    const int linked = ::link(from.constData(), to.constData());
    const int why = errno;
    QFile::remove(building);
    if (linked != 0 && why != EEXIST)
        return Status(ErrorCode::FileSystemError, QString::fromLocal8Bit(strerror(why)), m_name);
    return {};
}

Status DataFile::storedLayout(const QString& path, QStringList& lines)
{
    lines.clear();
    if (!QFileInfo(path).isFile())
        return Status(ErrorCode::FileNotFound, {}, path);
    const QByteArray native = QFile::encodeName(path);
    sqlite3* db = nullptr;
    // Read and write where it may, so that SQLite rolls back what a stopped
    // writer left half done before the layout is read.
    int rc = sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        rc = sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, Connection::WriteWaitMs);
        rc = sqlite3_prepare_v2(db, "SELECT entry FROM layout ORDER BY line", -1, &stmt, nullptr);
    }
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (rc != SQLITE_DONE || lines.isEmpty()) {
        lines.clear();
        return Status(ErrorCode::InvalidDataFile, QStringLiteral("not a data file"), path);
    }
    return {};
}

Status DataFile::checkPages()
{
    Status status;
    sqlite3_stmt* stmt = m_own.prepare(
        QStringLiteral("SELECT rootpage FROM sqlite_master WHERE rootpage > 0"), status);
    if (!stmt)
        return status.setFileName(m_name);
    std::vector<quint32> roots;
    {
        Statement st(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            roots.push_back(quint32(sqlite3_column_int64(stmt, 0)));
        if (rc != SQLITE_DONE)
            return m_own.lastError(rc, m_name);
    }
    return PageCheck::check(m_lock, roots, m_name);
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
    if (sharingPart(mode) == OpenMode::DenyAll)
        (void)m_own.exec(QStringLiteral("PRAGMA cache_size = -65536"));
    route(&m_own, QStringLiteral("main"));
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

// The damage check reads the file under SQLite's shared lock: by then SQLite
// has rolled back the hot journal of a writer that died in its commit, and no
// writer is halfway through writing its pages.
Status DataFile::checkUnderLock()
{
    if (Status s = m_own.exec(QStringLiteral("BEGIN")); !s)
        return s.setFileName(m_name);
    Status status;
    sqlite3_stmt* probe =
        m_own.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"), status);
    if (probe) {
        Statement st(probe);
        const int rc = sqlite3_step(probe);
        if (rc != SQLITE_ROW)
            status = m_own.lastError(rc, m_name);
    }
    if (status)
        status = checkPages();
    if (status)
        status = checkLayout();
    (void)m_own.exec(QStringLiteral("ROLLBACK"));
    return status.setFileName(m_name);
}

Status DataFile::checkLayout()
{
    Status status;
    sqlite3_stmt* stmt =
        m_own.prepare(QStringLiteral("SELECT entry FROM layout ORDER BY line"), status);
    if (!stmt)
        return status.setFileName(m_name);
    QStringList stored;
    {
        Statement st(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            stored << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        if (rc != SQLITE_DONE)
            return m_own.lastError(rc, m_name);
    }
    if (stored != m_layout->signature())
        return Status(ErrorCode::RecordMismatch, {}, m_name);

    sqlite3_stmt* idx = m_own.prepare(
        QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'records'"),
        status);
    if (!idx)
        return status.setFileName(m_name);
    QStringList present;
    {
        Statement st(idx);
        while (sqlite3_step(idx) == SQLITE_ROW)
            present << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(idx, 0)));
    }
    for (const QString& name : expectedIndexes())
        if (!present.contains(name))
            return Status(ErrorCode::InvalidKey, name, m_name);
    // A file made before the keys kept folded text must have them rebuilt.
    for (int i = 0; i < int(m_layout->fields.size()); ++i)
        if (m_folded[i] && !hasColumn(foldName(i)))
            return Status(ErrorCode::InvalidKey, foldName(i), m_name);
    if (std::find(m_folded.begin(), m_folded.end(), true) != m_folded.end() &&
        foldingVersion() < FoldingVersion)
        return Status(ErrorCode::InvalidKey, QStringLiteral("folded texts"), m_name);
    return {};
}

int DataFile::foldingVersion()
{
    Status status;
    sqlite3_stmt* stmt = m_own.prepare(QStringLiteral("PRAGMA user_version"), status);
    if (!stmt)
        return 0;
    Statement st(stmt);
    return sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
}

bool DataFile::permits(OpenMode mode) const
{
    return FileLock::permits(path(), mode);
}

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
    m_schemaNumber = schema == QLatin1String("main") ? 0 : schema.mid(1).toInt();
}

Connection::Shape DataFile::shape(Shaped kind, quint64 variant, quint64 detail) const
{
    return Connection::Shape{this, m_schemaNumber, int(kind), variant, detail};
}

quint64 DataFile::knownBlobs(const Record& record) const
{
    quint64 known = 0;
    for (int b = 0; b < m_layout->blobs.size() && b < 63; ++b)
        if (record.blobKnown(b))
            known |= quint64(1) << b;
    return known;
}

QString DataFile::sendDriverString(const QString& command, Status* status)
{
    if (status)
        *status = Status();
    const QString c = command.trimmed();
    if (c.startsWith(QLatin1String("Recover="), Qt::CaseInsensitive)) {
        bool ok = false;
        const int seconds = c.mid(8).trimmed().toInt(&ok);
        if (ok && seconds >= 0) {
            m_recoverSeconds = seconds;
            return {};
        }
    } else if (c.compare(QLatin1String("FULLBUILD"), Qt::CaseInsensitive) == 0) {
        return m_fullBuild ? QStringLiteral("ON") : QStringLiteral("OFF");
    } else if (c.startsWith(QLatin1String("FULLBUILD="), Qt::CaseInsensitive)) {
        const QString v = c.mid(10).trimmed();
        if (v.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0 ||
            v.compare(QLatin1String("Off"), Qt::CaseInsensitive) == 0) {
            m_fullBuild = v.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0;
            return {};
        }
    }
    if (status)
        *status = Status(ErrorCode::EntryNotFound, command, m_name);
    return {};
}

bool DataFile::hasColumn(const QString& name)
{
    Status status;
    sqlite3_stmt* stmt = m_own.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info('records') "
                                                      "WHERE name = ?"),
                                       status);
    if (!stmt)
        return false;
    Statement st(stmt);
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return sqlite3_step(stmt) == SQLITE_ROW;
}

Status DataFile::buildKeys()
{
    if (Status s = requireOpen(); !s)
        return s;
    if (!writes(m_mode))
        return Status(ErrorCode::AccessDenied, {}, m_name);
    if (Status s = m_own.exec(QStringLiteral("BEGIN IMMEDIATE")); !s)
        return s.setFileName(m_name);
    const auto fail = [&](Status s) {
        (void)m_own.exec(QStringLiteral("ROLLBACK"));
        return s.setFileName(m_name);
    };
    // Folded key texts that a file of an older build lacks, or that another
    // tool left behind, are made anew from the fields.
    bool added = false;
    QStringList sets;
    for (int i = 0; i < int(m_layout->fields.size()); ++i) {
        if (!m_folded[i])
            continue;
        if (!hasColumn(foldName(i))) {
            if (Status s = m_own.exec(
                    QStringLiteral("ALTER TABLE records ADD COLUMN %1 TEXT NOT NULL DEFAULT ''")
                        .arg(quoted(foldName(i))));
                !s)
                return fail(s);
            added = true;
        }
        sets << quoted(foldName(i)) + QStringLiteral(" = ?");
    }
    if (!sets.isEmpty()) {
        Status status;
        sqlite3_stmt* update = m_own.prepare(QStringLiteral("UPDATE records SET %1 WHERE rowid = ?")
                                                 .arg(sets.join(QLatin1String(", "))),
                                             status);
        if (!update)
            return fail(status);
        Record row(*m_layout);
        Status s = select(ViewQuery{}, row, [&] {
            Statement st(update);
            int index = 1;
            for (int i = 0; i < int(m_layout->fields.size()); ++i) {
                if (!m_folded[i])
                    continue;
                const QByteArray utf8 = FixedText::fold(row.rawText(i)).toUtf8();
                sqlite3_bind_text(update, index++, utf8.constData(), int(utf8.size()),
                                  SQLITE_TRANSIENT);
            }
            sqlite3_bind_int64(update, index, row.position());
            status = step(update);
            return bool(status);
        });
        if (!s)
            return fail(s);
        if (!status)
            return fail(status);
    }
    QString sql;
    for (int k = 0; k < int(m_layout->keys.size()); ++k) {
        if (m_rowidIsId && k == 0)
            continue;
        const KeyDef& key = m_layout->keys[k];
        QStringList parts;
        for (FieldRef comp : key.components)
            parts << keyColumn(comp.index());
        if (m_fullBuild || added)
            sql += QStringLiteral("DROP INDEX IF EXISTS %1;").arg(quoted(key.name));
        sql += QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON records(%3) WHERE %4;")
                   .arg(key.kind != KeyKind::Duplicates ? QStringLiteral("UNIQUE ") : QString(),
                        quoted(key.name), parts.join(QLatin1String(", ")),
                        keyPresence(m_layout->keyAt(k)));
    }
    if (!m_fullBuild && !added)
        sql += QStringLiteral("REINDEX records;");
    sql += QStringLiteral("PRAGMA user_version = %1;").arg(FoldingVersion);
    if (Status s = m_own.exec(sql); !s)
        return fail(s);
    if (Status s = m_own.exec(QStringLiteral("COMMIT")); !s)
        return fail(s);
    return {};
}

Status DataFile::requireOpen() const
{
    return isOpen() ? Status() : Status(ErrorCode::FileNotOpen, {}, m_name);
}

Status DataFile::step(sqlite3_stmt* stmt)
{
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return {};
    return m_active->lastError(rc, m_name);
}

void DataFile::readRow(sqlite3_stmt* stmt, Record& record, bool withBlobs) const
{
    record.setPosition(sqlite3_column_int64(stmt, 0));
    const int n = int(m_layout->fields.size());
    for (int i = 0; i < n; ++i) {
        if (isText(m_layout->fields[i].type)) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i + 1));
            record.setRawText(i, text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, i + 1))
                                      : QString());
        } else {
            record.setRawNumber(i, sqlite3_column_int64(stmt, i + 1));
        }
    }
    if (!withBlobs) {
        record.forgetBlobs();
        return;
    }
    for (int b = 0; b < m_layout->blobs.size(); ++b) {
        const int col = n + 1 + b;
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        record.setBlob(b, data ? QByteArray(data, sqlite3_column_bytes(stmt, col)) : QByteArray());
    }
}

void DataFile::readFields(sqlite3_stmt* stmt, Record& record,
                          const std::vector<FieldRef>& only) const
{
    for (int col = 1; col <= int(only.size()); ++col) {
        const FieldRef field = only[col - 1];
        const int at = field.index();
        if (isText(m_layout->field(field).type)) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
            record.setRawText(at, text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, col))
                                       : QString());
        } else {
            record.setRawNumber(at, sqlite3_column_int64(stmt, col));
        }
    }
}

void DataFile::bindRecord(sqlite3_stmt* stmt, const Record& record, int& index, bool blobs,
                          bool folds, quint64 fields) const
{
    for (int i = 0; i < int(m_layout->fields.size()); ++i) {
        if (!inFields(fields, i))
            continue;
        if (isText(m_layout->fields[i].type)) {
            const QByteArray utf8 = FixedText::clip(record.rawText(i)).toUtf8();
            sqlite3_bind_text(stmt, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, index++, record.rawNumber(i));
        }
    }
    if (folds) {
        for (int i = 0; i < int(m_layout->fields.size()); ++i) {
            if (!m_folded[i] || !inFields(fields, i))
                continue;
            const QByteArray utf8 = FixedText::fold(record.rawText(i)).toUtf8();
            sqlite3_bind_text(stmt, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    if (!blobs)
        return;
    for (int b = 0; b < m_layout->blobs.size(); ++b) {
        if (!record.blobKnown(b))
            continue;
        const QByteArray bytes = record.blob(b);
        if (bytes.isEmpty())
            sqlite3_bind_null(stmt, index++);
        else
            sqlite3_bind_blob(stmt, index++, bytes.constData(), int(bytes.size()),
                              SQLITE_TRANSIENT);
    }
}

Status DataFile::bindValue(sqlite3_stmt* stmt, int index, int field, const QVariant& value) const
{
    if (field < 0) { // the row position
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return {};
    }
    const FieldDef& f = m_layout->fields.at(field);
    if (isText(f.type)) {
        const QByteArray utf8 = FixedText::clip(value.toString()).toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return {};
    }
    // A whole number for a field without places is bound as it is.
    if (f.type != FieldType::Decimal &&
        (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)) {
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return {};
    }
    const QString typed = value.toString().trimmed();
    const auto number = Decimal::parse(typed.isEmpty() ? QStringLiteral("0") : typed,
                                       f.type == FieldType::Decimal ? f.places : 0);
    if (!number)
        return Status(ErrorCode::ValueDoesNotFit, m_layout->fieldName(m_layout->fieldAt(field)),
                      m_name);
    sqlite3_bind_int64(stmt, index, number->scaled());
    return {};
}

Status DataFile::bindAll(sqlite3_stmt* stmt,
                         const std::vector<std::pair<int, QVariant>>& binds) const
{
    for (int i = 0; i < int(binds.size()); ++i) {
        if (binds[i].first == -2) {
            const QByteArray utf8 = binds[i].second.toString().toUtf8();
            sqlite3_bind_text(stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else if (Status s = bindValue(stmt, i + 1, binds[i].first, binds[i].second); !s) {
            return s;
        }
    }
    return {};
}

Status DataFile::recordCount(qint64& count)
{
    return this->count(ViewQuery{}, count);
}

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
        int index = 1;
        bindRecord(stmt, record, index, true, true);
        s = step(stmt);
    }
    if (s)
        record.setPosition(sqlite3_last_insert_rowid(m_active->handle()));
    return s;
}

Status DataFile::add(Record& record)
{
    const WriteWait wait(m_active, &m_own);
    if (Status s = requireOpen(); !s)
        return s;
    // The row and the record of the highest id go in together.
    if (Status s = m_active->exec(QStringLiteral("SAVEPOINT adding")); !s)
        return s.setFileName(m_name);
    Status s = insertRow(record);
    if (s && m_rowidIsId)
        s = raiseTopId(record.position());
    if (!s)
        (void)m_active->exec(QStringLiteral("ROLLBACK TO adding"));
    (void)m_active->exec(QStringLiteral("RELEASE adding"));
    return s;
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

Status DataFile::endAppending()
{
    const qint64 top = std::exchange(m_appendedTop, 0);
    return m_rowidIsId && top > 0 ? raiseTopId(top) : Status();
}

Status DataFile::raiseTopId(qint64 id)
{
    Status status;
    const auto numbering = [&] { return quoted(m_schema) + QStringLiteral(".numbering"); };
    const auto upsert = [&] {
        return QStringLiteral("INSERT INTO %1(line, top) VALUES (1, ?) ON CONFLICT(line) "
                              "DO UPDATE SET top = max(top, excluded.top)")
            .arg(numbering());
    };
    sqlite3_stmt* stmt = m_active->prepare(shape(Shaped::RaiseTop), upsert, status);
    if (!stmt) {
        // Files made before the record of ids was kept get it now.
        if (Status s = m_active->exec(
                QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS %1(line INTEGER PRIMARY KEY, top INTEGER NOT NULL)")
                    .arg(numbering()));
            !s)
            return s.setFileName(m_name);
        stmt = m_active->prepare(shape(Shaped::RaiseTop), upsert, status);
        if (!stmt)
            return status.setFileName(m_name);
    }
    Statement st(stmt);
    sqlite3_bind_int64(stmt, 1, id);
    return step(stmt);
}

Status DataFile::addNumbered(Record& record)
{
    if (Status s = requireOpen(); !s)
        return s;
    const std::optional<FieldRef> id = m_layout->autoNumberField();
    if (!id)
        return add(record);
    const FieldRef idField = *id;
    // Outside a transaction the file is locked for writing before the
    // highest id is read, so two stations never number alike. A transaction
    // over this file alone runs on its own connection and holds that lock.
    const bool own = m_active == &m_own && sqlite3_get_autocommit(m_own.handle()) != 0;
    if (own) {
        m_own.setBusyTimeout(Connection::WriteWaitMs);
        Status s = m_own.exec(QStringLiteral("BEGIN IMMEDIATE"));
        m_own.setBusyTimeout(Connection::BusyTimeoutMs);
        if (!s)
            return s.setFileName(m_name);
    } else if (Status s = m_active->exec(QStringLiteral("SAVEPOINT numbered")); !s) {
        return s.setFileName(m_name);
    }
    const auto undo = [&] {
        if (own) {
            (void)m_own.exec(QStringLiteral("ROLLBACK"));
        } else {
            (void)m_active->exec(QStringLiteral("ROLLBACK TO numbered"));
            (void)m_active->exec(QStringLiteral("RELEASE numbered"));
        }
    };
    Status status;
    qint64 top = 0;
    const QString highest =
        QStringLiteral("SELECT max(coalesce((SELECT max(top) FROM %1.numbering), 0), "
                       "coalesce((SELECT max(rowid) FROM %2), 0))")
            .arg(quoted(m_schema), table());
    sqlite3_stmt* stmt = m_active->prepare(highest, status);
    if (!stmt) // a file made before the record of ids was kept
        stmt = m_active->prepare(
            QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(table()), status);
    if (!stmt) {
        undo();
        return status.setFileName(m_name);
    }
    {
        Statement st(stmt);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) {
            Status s = m_active->lastError(rc, m_name);
            undo();
            return s;
        }
        top = sqlite3_column_int64(stmt, 0);
    }
    if (Status s = record.setNumber(idField, top + 1); !s) {
        undo();
        return s.setFileName(m_name);
    }
    if (Status s = add(record); !s) {
        undo();
        return s;
    }
    Status done =
        m_active->exec(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE numbered"));
    if (!done) {
        undo();
        return done.setFileName(m_name);
    }
    return {};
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
    sqlite3_bind_int64(stmt, 1, position);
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
    int index = 1;
    bindRecord(stmt, record, index, true, true, fields);
    sqlite3_bind_int64(stmt, index++, record.position());
    if (asRead)
        bindRecord(stmt, *asRead, index, false, false);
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
    if (Status s = m_active->exec(QStringLiteral("SAVEPOINT erasing")); !s)
        return s.setFileName(m_name);
    Status s;
    {
        Statement st(stmt);
        sqlite3_bind_int64(stmt, 1, record.position());
        int index = 2;
        if (asRead)
            bindRecord(stmt, *asRead, index, false, false);
        s = step(stmt);
        if (s && sqlite3_changes(m_active->handle()) == 0)
            s = asRead ? whyUnchanged(record.position())
                       : Status(ErrorCode::RecordNotFound, {}, m_name);
    }
    if (s && m_rowidIsId)
        s = raiseTopId(record.position());
    if (!s)
        (void)m_active->exec(QStringLiteral("ROLLBACK TO erasing"));
    (void)m_active->exec(QStringLiteral("RELEASE erasing"));
    return s;
}

int DataFile::violatedKey(const Status& duplicate) const
{
    // SQLite names the columns of the failed constraint: "UNIQUE constraint
    // failed: records.Name, records.Tag".
    const QString detail = duplicate.detail();
    const int colon = detail.indexOf(QLatin1String("failed:"));
    if (duplicate.code() != ErrorCode::DuplicateKey || colon < 0)
        return -1;
    QStringList columns;
    for (QString part : detail.mid(colon + 7).split(QLatin1Char(','))) {
        part = part.trimmed();
        part = part.mid(part.lastIndexOf(QLatin1Char('.')) + 1);
        if (part.startsWith(FoldPrefix))
            part = part.mid(FoldPrefix.size());
        columns << part;
    }
    for (int k = 0; k < int(m_layout->keys.size()); ++k) {
        const KeyDef& key = m_layout->keys[k];
        if (key.kind == KeyKind::Duplicates)
            continue;
        QStringList names;
        for (FieldRef c : key.components)
            names << m_layout->field(c).name;
        if (names == columns || (k == 0 && m_rowidIsId && columns == QStringList{"rowid"}))
            return k;
    }
    return -1;
}

Status DataFile::fetch(Record& record, KeyRef key)
{
    if (!owns(key))
        return refused(key);
    if (Status s = requireOpen(); !s)
        return s;
    const std::vector<FieldRef>& components = m_layout->key(key).components;
    // The pass of the first record whose components equal the buffer's, kept
    // prepared; its values are bound straight from the buffer.
    Status status;
    sqlite3_stmt* stmt = m_active->prepare(
        shape(Shaped::Fetch, quint64(key.index())),
        [&] {
            ViewQuery q;
            q.key = key;
            q.limit = 1;
            q.withBlobs = true;
            std::vector<Filter> parts;
            for (FieldRef c : components)
                parts.push_back(Filter::equal(c, record.value(c)));
            q.filter = Filter::all(std::move(parts));
            QString sql;
            std::vector<std::pair<int, QVariant>> binds;
            status = selectSql(q, sql, binds);
            return sql;
        },
        status);
    if (!stmt)
        return status.setFileName(m_name);
    Statement st(stmt);
    int index = 1;
    for (FieldRef c : components) {
        const int at = c.index();
        if (m_folded[size_t(at)]) {
            const QByteArray utf8 = FixedText::fold(record.rawText(at)).toUtf8();
            sqlite3_bind_text(stmt, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else if (isText(m_layout->field(c).type)) {
            const QByteArray utf8 = FixedText::clip(record.rawText(at)).toUtf8();
            sqlite3_bind_text(stmt, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, index++, record.rawNumber(at));
        }
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        readRow(stmt, record, true);
        return {};
    }
    if (rc == SQLITE_DONE)
        return Status(ErrorCode::RecordNotFound, {}, m_name);
    return m_active->lastError(rc, m_name);
}

Status DataFile::fetchPosition(Record& record, qint64 position)
{
    if (Status s = requireOpen(); !s)
        return s;
    Status status;
    sqlite3_stmt* stmt = m_active->prepare(
        shape(Shaped::FetchPosition),
        [&] {
            return QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                .arg(columnList(true), table());
        },
        status);
    if (!stmt)
        return status.setFileName(m_name);
    Statement st(stmt);
    sqlite3_bind_int64(stmt, 1, position);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        readRow(stmt, record, true);
        return {};
    }
    if (rc == SQLITE_DONE)
        return Status(ErrorCode::RecordNotFound, {}, m_name);
    return m_active->lastError(rc, m_name);
}

Status DataFile::last(Record& record, std::optional<KeyRef> key)
{
    ViewQuery q;
    q.key = key;
    q.descending = true;
    q.limit = 1;
    return selectFirst(q, record, ErrorCode::RecordNotAvailable);
}

Status DataFile::selectFirst(const ViewQuery& query, Record& record, int missing)
{
    bool found = false;
    Status s = select(query, record, [&] {
        found = true;
        return false;
    });
    if (!s)
        return s;
    return found ? Status() : Status(missing, {}, m_name);
}

Status DataFile::filterSql(const Filter& filter, QString& sql,
                           std::vector<std::pair<int, QVariant>>& binds) const
{
    using Op = Filter::Op;
    switch (filter.op()) {
    case Op::None:
        sql += QStringLiteral("1");
        return {};
    case Op::All:
    case Op::Any: {
        if (filter.parts().empty()) {
            sql += filter.op() == Op::All ? QStringLiteral("1") : QStringLiteral("0");
            return {};
        }
        sql += QLatin1Char('(');
        bool first = true;
        for (const Filter& part : filter.parts()) {
            if (!first)
                sql += filter.op() == Op::All ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            first = false;
            if (Status s = filterSql(part, sql, binds); !s)
                return s;
        }
        sql += QLatin1Char(')');
        return {};
    }
    case Op::Not:
        sql += QStringLiteral("NOT (");
        if (Status s = filterSql(filter.parts().front(), sql, binds); !s)
            return s;
        sql += QLatin1Char(')');
        return {};
    default:
        break;
    }
    if (!filter.field() || !owns(*filter.field()))
        return filter.field() ? refused(*filter.field())
                              : Status(ErrorCode::EntryNotFound, QStringLiteral("field"), m_name);
    const int field = filter.field()->index();
    const bool folded = m_folded[field];
    const QString col = keyColumn(field);
    static const std::map<Op, const char*> comparisons = {
        {Op::Equal, " = ?"},      {Op::NotEqual, " <> ?"}, {Op::Less, " < ?"},
        {Op::LessEqual, " <= ?"}, {Op::Greater, " > ?"},   {Op::GreaterEqual, " >= ?"},
    };
    if (const auto c = comparisons.find(filter.op()); c != comparisons.end()) {
        sql += col + QLatin1String(c->second);
        if (folded)
            binds.emplace_back(-2, FixedText::fold(filter.value().toString()));
        else
            binds.emplace_back(field, filter.value());
        return {};
    }
    if (filter.op() != Op::StartsWith && filter.op() != Op::Contains)
        return Status(ErrorCode::EntryNotFound, QStringLiteral("filter operator"), m_name);
    // LIKE ignores case as the keys do; its wildcards in the value are escaped.
    QString pattern = folded ? FixedText::fold(filter.value().toString())
                             : FixedText::clip(filter.value().toString());
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"));
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    pattern = (filter.op() == Op::Contains ? QStringLiteral("%") : QString()) + pattern +
              QStringLiteral("%");
    sql += col + QStringLiteral(" LIKE ? ESCAPE '\\'");
    binds.emplace_back(-2, pattern); // bound as plain text
    return {};
}

Status DataFile::buildQuery(const ViewQuery& q, const QString& head, QString& sql,
                            std::vector<std::pair<int, QVariant>>& binds) const
{
    if (q.key && !owns(*q.key))
        return refused(*q.key);
    for (FieldRef field : q.sortFields)
        if (!owns(field))
            return refused(field);
    sql = head + QStringLiteral(" FROM ") + table();
    QStringList where;
    const bool keyed = q.key && !(m_rowidIsId && q.key->index() == 0);
    if (keyed)
        where << keyPresence(*q.key);
    if (!q.filter.isNone()) {
        QString f;
        if (Status s = filterSql(q.filter, f, binds); !s)
            return s;
        where << f;
    }
    if (!q.positions.empty()) {
        QStringList marks;
        for (qint64 position : q.positions) {
            marks << QStringLiteral("?");
            binds.emplace_back(-1, position);
        }
        where << QStringLiteral("rowid IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    if (q.start != ViewQuery::Start::Beginning) {
        const std::vector<int> comps = orderComponents(q);
        const bool after = q.start == ViewQuery::Start::After;
        const size_t n = after ? comps.size() : std::min(comps.size(), q.startValues.size());
        QStringList left, right;
        for (size_t i = 0; i < n; ++i) {
            left << orderColumn(q, comps[i]);
            right << QStringLiteral("?");
            const QVariant v = i < q.startValues.size() ? q.startValues[i] : QVariant();
            if (m_folded[comps[i]])
                binds.emplace_back(-2, FixedText::fold(v.toString()));
            else
                binds.emplace_back(comps[i], v);
        }
        if (after || comps.empty()) {
            left << QStringLiteral("rowid");
            right << QStringLiteral("?");
            qint64 pos = q.startPosition;
            if (!after && !q.startValues.empty() && !keyed && q.sortFields.empty())
                pos = q.startValues.front().toLongLong();
            binds.emplace_back(-1, pos);
        }
        const QString op = after ? (q.descending ? QStringLiteral("<") : QStringLiteral(">"))
                                 : (q.descending ? QStringLiteral("<=") : QStringLiteral(">="));
        where << QStringLiteral("(%1) %2 (%3)")
                     .arg(left.join(QLatin1String(", ")), op, right.join(QLatin1String(", ")));
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND "));
    return {};
}

Status DataFile::selectSql(const ViewQuery& q, QString& sql,
                           std::vector<std::pair<int, QVariant>>& binds) const
{
    for (FieldRef field : q.fields)
        if (!owns(field))
            return refused(field);
    if (Status s = buildQuery(
            q, QStringLiteral("SELECT ") + columnList(q.withBlobs && q.fields.empty(), q.fields),
            sql, binds);
        !s)
        return s;
    sql += QStringLiteral(" ORDER BY ") + keyOrder(q);
    if (q.limit >= 0 || q.offset > 0)
        sql += QStringLiteral(" LIMIT %1").arg(q.limit);
    if (q.offset > 0)
        sql += QStringLiteral(" OFFSET %1").arg(q.offset);
    return {};
}

Status DataFile::select(const ViewQuery& q, Record& row, const std::function<bool()>& each)
{
    if (Status s = requireOpen(); !s)
        return s;
    QString sql;
    std::vector<std::pair<int, QVariant>> binds;
    if (Status s = selectSql(q, sql, binds); !s)
        return s;
    Status status;
    sqlite3_stmt* stmt = m_active->prepare(sql, status);
    if (!stmt)
        return status.setFileName(m_name);
    Statement st(stmt);
    if (Status s = bindAll(stmt, binds); !s)
        return s;
    if (!q.fields.empty()) {
        row.clear();
        row.forgetBlobs();
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (q.fields.empty())
            readRow(stmt, row, q.withBlobs);
        else
            readFields(stmt, row, q.fields);
        if (!each())
            return {};
    }
    return rc == SQLITE_DONE ? Status() : m_active->lastError(rc, m_name);
}

Status DataFile::count(const ViewQuery& q, qint64& count)
{
    count = 0;
    return aggregate(q, QStringLiteral("SELECT count(*)"), count);
}

Status DataFile::positions(const ViewQuery& q, std::vector<qint64>& out)
{
    out.clear();
    if (Status s = requireOpen(); !s)
        return s;
    QString sql;
    std::vector<std::pair<int, QVariant>> binds;
    if (Status s = buildQuery(q, QStringLiteral("SELECT rowid"), sql, binds); !s)
        return s;
    sql += QStringLiteral(" ORDER BY ") + keyOrder(q);
    Status status;
    sqlite3_stmt* stmt = m_active->prepare(sql, status);
    if (!stmt)
        return status.setFileName(m_name);
    Statement st(stmt);
    if (Status s = bindAll(stmt, binds); !s)
        return s;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        out.push_back(sqlite3_column_int64(stmt, 0));
    return rc == SQLITE_DONE ? Status() : m_active->lastError(rc, m_name);
}

Status DataFile::sum(const ViewQuery& q, FieldRef field, Decimal& total)
{
    if (!owns(field))
        return refused(field);
    const FieldDef& f = m_layout->field(field);
    if (isText(f.type))
        return Status(ErrorCode::EntryNotFound, m_layout->fieldName(field), m_name);
    qint64 scaled = 0;
    // SQLite sums integers exactly and fails on overflow rather than wrapping.
    Status s =
        aggregate(q, QStringLiteral("SELECT coalesce(sum(%1), 0)").arg(quoted(f.name)), scaled);
    total = Decimal(scaled, f.type == FieldType::Decimal ? f.places : 0);
    return s;
}

Status DataFile::aggregate(const ViewQuery& q, const QString& head, qint64& result)
{
    if (Status s = requireOpen(); !s)
        return s;
    QString sql;
    std::vector<std::pair<int, QVariant>> binds;
    if (Status s = buildQuery(q, head, sql, binds); !s)
        return s;
    Status status;
    sqlite3_stmt* stmt = m_active->prepare(sql, status);
    if (!stmt)
        return status.setFileName(m_name);
    Statement st(stmt);
    if (Status s = bindAll(stmt, binds); !s)
        return s;
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW)
        return m_active->lastError(rc, m_name);
    result = sqlite3_column_int64(stmt, 0);
    return {};
}
