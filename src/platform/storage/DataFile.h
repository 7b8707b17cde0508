#pragma once

#include "platform/storage/Connection.h"
#include "platform/storage/FileLayout.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/OpenMode.h"
#include "platform/storage/Record.h"
#include "platform/storage/Status.h"
#include "platform/storage/ViewQuery.h"

#include <QString>
#include <atomic>
#include <functional>

class StatementBinds;
class Transaction;

// One instance of an indexed data file, as a program thread has it: one
// SQLite database at the file's disk name, holding its records in one table
// (a column per field, the auto-numbered id as primary key), its keys as
// indexes without case, and its own layout. An open compares the stored
// layout with the declared one, so a file of another layout is never read.
// Its members are written in one file per job, which the private part names.
class DataFile
{
public:
    explicit DataFile(const FileLayout& layout);
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    ~DataFile();

    const FileLayout& layout() const { return *m_layout; }

    // The disk name, relative to the current directory; '\' is read as '/',
    // and a name without an extension gets ".tps".
    QString name() const { return m_name; }
    void setName(const QString& name);
    // `name` as the file is kept on disk, by the rules of setName().
    static QString nameOnDisk(const QString& name);
    QString path() const;

    // The layout lines a data file stores, read without opening it as a file
    // of any one layout; InvalidDataFile when it is not a data file of ours.
    static Status storedLayout(const QString& path, QStringList& lines);

    // Creates the file empty (replacing one that exists), and its folder when missing.
    Status create();
    // Errors: FileNotFound, AccessDenied (another holder's mode, or no write
    // permission), InvalidDataFile (damaged, truncated or foreign),
    // RecordMismatch (another layout), AlreadyOpen. InvalidKey leaves the file
    // open so that buildKeys() can repair it.
    Status open(OpenMode mode = OpenMode::Shared);
    // For reads on another OS thread: a read-only connection of its own to
    // the file that `open` has open, under that instance's lock (it takes
    // none and checks nothing again), so that a long pass runs beside the
    // windows. A pass stops as soon as `cancelled` is set.
    Status openReader(const DataFile& open, const std::atomic<bool>* cancelled);
    void close();
    // Whether the file's permissions allow an open in `mode` (FileLock::permits).
    bool permits(OpenMode mode) const;
    bool isOpen() const { return m_own.isOpen(); }
    OpenMode openMode() const { return m_mode; }

    // How long the file managers wait for a holder that denies an open to let
    // go, in seconds (the open itself never waits); 0 until a manager sets it.
    void setRecoverSeconds(int seconds);
    int recoverSeconds() const { return m_recoverSeconds; }
    // Whether buildKeys() drops and rebuilds every key (the default) or only
    // builds the missing ones and reindexes the others.
    void setFullBuild(bool full) { m_fullBuild = full; }
    bool fullBuild() const { return m_fullBuild; }
    // Rebuilds the keys; DuplicateKey when the records break a unique key.
    Status buildKeys();

    Status recordCount(qint64& count);
    // Adds a new row from the buffer; the buffer's position becomes the new row.
    Status add(Record& record);
    // For a file built to take another's place (a conversion's copy): its
    // transactions keep their journal in memory and do not wait for the disk,
    // since a copy cut off by a crash is thrown away. Whoever builds it makes
    // it durable (fsync) after closing it and before it takes the other's name.
    Status setBuildingCopy();
    // Adds many rows inside a transaction that the caller holds over this
    // file, for a copy of a whole file: no savepoint per row, and the record
    // of the highest id given raised once, by endAppending() before the commit.
    // A failed append leaves the transaction to be rolled back.
    Status append(Record& record);
    Status endAppending();
    // Adds the buffer as a new row under the next id of the auto-numbered
    // field: one above the highest id the file ever gave, so that an id is
    // never handed out twice and no old child row finds a new parent.
    Status addNumbered(Record& record);
    // Writes the buffer over the row it was read from. With `asRead`, only
    // while the stored row still holds every field of `asRead`: otherwise
    // RecordChanged, or RecordNotFound when the row no longer exists. Over
    // the row as read only the fields that differ from it are set, so the
    // keys over the others are not rewritten.
    Status put(Record& record, const Record* asRead = nullptr);
    Status erase(Record& record, const Record* asRead = nullptr);
    // The key whose unique constraint a DuplicateKey of a write names, or -1.
    int violatedKey(const Status& duplicate) const;
    // The first record (in key order) whose key components equal the buffer's.
    Status fetch(Record& record, KeyRef key);
    Status fetchPosition(Record& record, qint64 position);
    // The last record in the order of a key (for numbering), RecordNotAvailable when none.
    Status last(Record& record, std::optional<KeyRef> key);

    // Reads the records of a pass into `row` one at a time; `each` returns
    // false to stop. The statement is finished before select returns.
    Status select(const ViewQuery& query, Record& row, const std::function<bool()>& each);
    Status count(const ViewQuery& query, qint64& count);
    // The positions of the records of a pass, in its order.
    Status positions(const ViewQuery& query, std::vector<qint64>& out);
    // The exact sum of a numeric field over the records of a pass.
    Status sum(const ViewQuery& query, FieldRef field, Decimal& total);

private:
    friend class Transaction;

    // A value a compiled pass binds to one of its marks.
    struct QueryValue
    {
        enum class As {
            Field,       // a value of `field`, cut or parsed as the field's type takes it
            RowPosition, // a row's position (its rowid)
            RawText,     // a text bound as it is: a folded key text, a LIKE pattern
        };
        As as;
        int field;
        QVariant value;
        static QueryValue ofField(int field, const QVariant& value)
        {
            return {As::Field, field, value};
        }
        static QueryValue ofPosition(qint64 position) { return {As::RowPosition, -1, position}; }
        static QueryValue ofRawText(const QString& text) { return {As::RawText, -1, text}; }
    };
    using QueryValues = std::vector<QueryValue>;

    // The column beside each text field of a key that holds its folded form,
    // which the key's index orders and compares: a plain column, so that the
    // sqlite3 tool reads the file.
    static constexpr QLatin1String FoldPrefix{"_fold_"};
    // How the stored folded texts were made, kept as the file's user version:
    // 1 full case folding ("ß" as "ss"). A file of an older build (0) has its
    // folded texts made anew by a key rebuild.
    static constexpr int FoldingVersion = 1;
    // Every field, for the field masks of the writes (bindRecord, putSql).
    static constexpr quint64 AllFields = ~quint64(0);

    // DataFile.cpp: names, the open and its routes, what the file owns.
    static QString quoted(const QString& identifier);
    void route(Connection* connection, const QString& schema);
    // The statements a file keeps prepared on each connection.
    enum class Shaped { Fetch, FetchPosition, Add, Put, RaiseTop, Exists, Erase };
    Connection::Shape shape(Shaped kind, quint64 variant = 0, quint64 detail = 0) const;
    QString table() const;
    QString columnList(bool withBlobs, const std::vector<FieldRef>& only = {}) const;
    // The column a key orders and compares a field by: its folded form for text.
    QString keyColumn(int field) const { return m_keyColumns[size_t(field)]; }
    QString foldName(int field) const;
    // Whether a field or key is one of this file's; the driver refuses any other
    // with EntryNotFound rather than read a wrong column.
    bool owns(FieldRef field) const;
    bool owns(KeyRef key) const;
    Status refused(FieldRef field) const;
    Status refused(KeyRef key) const;
    Status requireOpen() const;
    Status step(sqlite3_stmt* stmt);

    // DataFileSchema.cpp: the tables of a new file, and the checks of an open.
    Status createSchema(Connection& connection) const;
    // The cheap damage check of an open, under SQLite's shared lock (PageCheck).
    Status checkUnderLock();
    Status checkPages();
    Status checkLayout();
    // The first column of each row of `sql`, as text.
    Status readTexts(const QString& sql, QStringList& texts);
    bool hasColumn(const QString& name);
    // The file's record of how its folded key texts were made.
    int foldingVersion();

    // DataFileKeys.cpp: the indexes that hold the keys.
    QStringList expectedIndexes() const;
    // The statement that creates key `k`'s index (none for the id key kept as the row's number).
    QString createIndexSql(int k, bool ifMissing) const;
    QString keyPresence(KeyRef key) const; // the WHERE of an optional key

    // DataFileRows.cpp: a record into a statement's marks and out of its columns.
    // Which known BLOBs a write of `record` sets, one bit each.
    quint64 knownBlobs(const Record& record) const;
    bool inFields(quint64 fields, int field) const { return field >= 64 || (fields >> field) & 1; }
    // The fields of `fields` (one bit each; a field past the 64th is always
    // bound), then (with `folds`) their folded key texts, then the known BLOBs.
    void bindRecord(StatementBinds& binds, const Record& record, bool blobs, bool folds,
                    quint64 fields = AllFields) const;
    Status bindValue(StatementBinds& binds, const QueryValue& value) const;
    Status bindAll(sqlite3_stmt* stmt, const QueryValues& values) const;
    // A failed bind as the driver reports it.
    Status bound(const StatementBinds& binds) const;
    void readRow(sqlite3_stmt* stmt, Record& record, bool withBlobs) const;
    // Only the fields of a partial pass, as its columns are listed.
    void readFields(sqlite3_stmt* stmt, Record& record, const std::vector<FieldRef>& only) const;

    // DataFileWrites.cpp: rows added, written over and erased.
    // The INSERT of a new row from the buffer, whose position it becomes.
    Status insertRow(Record& record);
    // Ends the savepoint `name` that a write opened (its transaction's
    // outermost when `outermost`): released after `result` succeeded, rolled
    // back otherwise, and rolled back too when the release cannot commit.
    Status endSavepoint(const QString& name, bool outermost, Status result);
    // Appends "AND every field equals the bound value" to a statement's WHERE.
    QString sameRowCondition() const;
    // The UPDATE of the fields in `fields` (and their folded texts), the
    // BLOBs of `blobs`, optionally only over the row as read.
    QString putSql(quint64 fields, quint64 blobs, bool asRead) const;
    // After a conditional write changed nothing: RecordChanged or RecordNotFound.
    Status whyUnchanged(qint64 position);

    // DataFileNumbering.cpp: the record of the highest id ever given.
    // Raises it to at least `id`.
    Status raiseTopId(qint64 id);

    // DataFileQuerySql.cpp: a pass compiled to SQL, with its values to bind.
    Status selectSql(const ViewQuery& query, QString& sql, QueryValues& values) const;
    Status buildQuery(const ViewQuery& query, const QString& head, QString& sql,
                      QueryValues& values) const;
    Status filterSql(const Filter& filter, QString& sql, QueryValues& values) const;
    QString keyOrder(const ViewQuery& query) const;
    // The components a pass is ordered and started by: its sort fields, or
    // its key's (none for file order or the id key kept as the row's number).
    std::vector<int> orderComponents(const ViewQuery& query) const;
    // The column (or expression) a pass orders and compares a component by.
    QString orderColumn(const ViewQuery& query, int field) const;

    // DataFileReads.cpp: passes, fetches and aggregates.
    // The statement of a pass, prepared with its values bound; null with `status` set.
    sqlite3_stmt* preparePass(const QString& sql, const QueryValues& values, Status& status);
    // The one row a bound fetch finds, whole: RecordNotFound when there is none.
    Status readOne(sqlite3_stmt* stmt, const StatementBinds& binds, Record& record);
    // The first record of a pass, or the error `missing` when the pass is empty.
    Status selectFirst(const ViewQuery& query, Record& record, int missing);
    // Runs a one-value query ("SELECT count(*)") over the records of a pass.
    Status aggregate(const ViewQuery& query, const QString& head, qint64& result);

    const FileLayout* m_layout;
    QString m_name;
    Connection m_own;
    FileLock m_lock;
    OpenMode m_mode = OpenMode::Shared;
    int m_recoverSeconds = 0;
    bool m_fullBuild = true;
    bool m_rowidIsId = false;
    std::vector<bool> m_folded; // the text fields that some key compares
    // Built once: each field's quoted column and the column a key compares
    // (its folded one for text), and the whole-record column lists.
    std::vector<QString> m_columns;
    std::vector<QString> m_keyColumns;
    QString m_allColumns[2]; // without, with the BLOBs
    // Where statements go: the file's own connection, or a transaction's.
    Connection* m_active = &m_own;
    QString m_schema = QStringLiteral("main");
    int m_schemaNumber = 0;   // 0 for main, n for the attached "tn"
    qint64 m_appendedTop = 0; // the highest position append() gave since endAppending()
};
