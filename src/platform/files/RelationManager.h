#pragma once

#include "platform/files/FileManager.h"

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
    static constexpr int TransactionWaitMs = 2000;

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

    Status open();
    void close();
    // Every file connected through relations, this one first, each once.
    std::vector<RelationManager*> relatedClosure();

    // Writes the buffer, applying the change rules when a linking field
    // differs from its value as read. A restrict with children puts the
    // linking fields back and refuses the change.
    Status update();
    // Deletes the buffer's record after the delete rules passed; asks
    // "Confirm Delete" first when `confirm`.
    Status deleteRecord(bool confirm);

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

    void collectRuleFiles(bool forDelete, std::vector<RelationManager*>& into);
    Status begin(Transaction& tx, OpenedForRules& opened, bool forDelete);
    // Applies the delete rules to `record` and deletes it; `restricted` names
    // the child file of a restrict that stopped it.
    Status deleteWithRules(Record& record, QString& restricted);
    Status childrenOf(const Relation& r, const Record& parent, const std::vector<QVariant>& values,
                      std::vector<Record>& children);
    bool linkChanged(const Relation& r, const Record& now, const Record& before) const;

    FileManager& m_file;
    std::vector<Relation> m_relations;
};
