#pragma once

#include "platform/files/FileManager.h"

#include <QCoro/QCoroTask>
#include <vector>

// What a relation does to the children when the parent's linking value
// changes or the parent is deleted.
enum class RelationRule { None = 0, Restrict = 2, Cascade = 3 };

// A program thread's manager of one file's declared relations. Opening it
// opens the file at once and counts an open of every file connected to it
// through relations; changes and deletes made through it apply the rules,
// in declaration order, inside one transaction that covers every file the
// rules can reach, and roll back everything on any failure.
class RelationManager
{
public:
    explicit RelationManager(FileManager& file);
    RelationManager(const RelationManager&) = delete;
    RelationManager& operator=(const RelationManager&) = delete;

    void init();
    void kill();
    FileManager& fileManager() { return m_file; }

    // This file is the parent: children of `child` are found through its key
    // `childKey`, linked by pairs (parent field, child field).
    void addChild(RelationManager& child, KeyRef childKey, RelationRule onChange,
                  RelationRule onDelete, std::vector<std::pair<FieldRef, FieldRef>> links);
    // This file is a child of `parent`: the two only open and close together.
    void addParent(RelationManager& parent);

    // The plain open, for tools and tests: it never waits (FileManager::open).
    Status open();
    // The awaitable open: waits on a timer for a holder that denies it, and
    // opens the related files that exist with the same waits.
    QCoro::Task<Status> openAsync();
    void close();
    // Every file connected through relations, this one first, each once.
    std::vector<RelationManager*> relatedClosure();

    // Writes the buffer, applying the change rules when a linking field
    // differs from its value as read. A restrict with children puts the
    // linking fields back and refuses the change. The write applies only
    // while the stored row is still the row as read (RecordChanged, with
    // "Record Was Not Updated", when another station changed it).
    // Waits on a timer for the transaction and for a commit that readers
    // hold up (LockWait::TransactionMs each).
    QCoro::Task<Status> updateAsync();
    // Deletes the record as read after the delete rules passed, and only
    // while the stored row is still that row; asks "Confirm Delete" first
    // when `confirm`. Waits as updateAsync does.
    QCoro::Task<Status> deleteRecordAsync(bool confirm);

private:
    struct Relation
    {
        RelationManager* other;
        bool otherIsChild;
        std::optional<KeyRef> childKey; // none on the child's side
        RelationRule onChange = RelationRule::None;
        RelationRule onDelete = RelationRule::None;
        std::vector<std::pair<FieldRef, FieldRef>> links;
    };

    // Files that a change or delete had to open for its rules; they are
    // closed again once its transaction has ended (declare before it).
    struct OpenedForRules
    {
        std::vector<FileManager*> files;
        ~OpenedForRules()
        {
            for (FileManager* f : files)
                f->close();
        }
    };

    // What a write does after one try.
    enum class Next { Done, Retry };

    void collectRuleFiles(bool forDelete, std::vector<RelationManager*>& into);
    // Counts an open of every file the rules can reach, then opens them;
    // the transaction itself is started by the caller.
    QCoro::Task<Status> ruleFilesAsync(OpenedForRules& opened, bool forDelete,
                                       std::vector<DataFile*>& files);
    void transactionCancelled(const Status& s);
    Status duplicateCheck();
    // One try of a change or delete inside a started transaction, up to the commit.
    Status applyUpdate(QString& restricted);
    Status applyDelete(QString& restricted);
    Next afterUpdate(Transaction& tx, Status& s, const QString& restricted);
    Next afterDelete(Transaction& tx, Status& s, const QString& restricted);
    // Applies the delete rules to `record` and deletes it; `restricted` names
    // the child file of a restrict that stopped it.
    // Only while the stored row equals `asRead`, when given.
    Status deleteWithRules(Record& record, QString& restricted, const Record* asRead);
    Status childrenOf(const Relation& r, const Record& parent, const std::vector<QVariant>& values,
                      std::vector<Record>& children);
    bool linkChanged(const Relation& r, const Record& now, const Record& before) const;

    FileManager& m_file;
    std::vector<Relation> m_relations;
};
