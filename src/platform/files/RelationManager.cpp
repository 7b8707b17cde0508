/*
 * Applies relation rules around the change or delete of a parent row. Each of the two writes
 * gathers the files its rules involve, opens them, begins one transaction, runs its apply step and
 * commits; the matching after step then rolls back a failure, reports it and decides whether the
 * loop goes round again. The rules compare the FileManager's buffer with its as-read copy, so the
 * row must have been read through that manager first. The same relation list also decides which
 * connected files open and close together.
 */
#include "platform/files/RelationManager.h"

#include "platform/files/LockWait.h"
#include "platform/storage/Transaction.h"

#include <algorithm>

RelationManager::RelationManager(FileManager& file) : m_file(file) {}

void RelationManager::init()
{
    m_file.init();
    // Relations are dropped here, so addChild() and addParent() belong after init().
    m_relations.clear();
}

void RelationManager::kill()
{
    m_relations.clear();
    m_file.kill();
}

void RelationManager::addChild(RelationManager& child, KeyRef childKey, RelationRule onChange,
                               RelationRule onDelete,
                               std::vector<std::pair<FieldRef, FieldRef>> links)
{
    // Keeps a plain pointer to the child's manager and does not own it, so that manager must
    // outlive its use here.
    m_relations.push_back({&child, true, childKey, onChange, onDelete, std::move(links)});
}

void RelationManager::addParent(RelationManager& parent)
{
    // The rule passes skip this entry because otherIsChild is false; relatedClosure() still
    // follows it, so opening a child reaches its parent too.
    m_relations.push_back(
        {&parent, false, std::nullopt, RelationRule::None, RelationRule::None, {}});
}

// The list serves as its own queue: each manager's relations are appended while the loop moves
// forward, and the search for duplicates ends loops such as parent to child and back. If A has
// child B, and B has parents A and C, the list grows A, B, C. The outer loop goes by index because
// push_back may move the elements.
std::vector<RelationManager*> RelationManager::relatedClosure()
{
    std::vector<RelationManager*> seen{this};
    for (size_t i = 0; i < seen.size(); ++i)
        for (const Relation& r : seen[i]->m_relations)
            if (std::find(seen.begin(), seen.end(), r.other) == seen.end())
                seen.push_back(r.other);
    return seen;
}

QCoro::Task<Status> RelationManager::openAsync()
{
    const auto closure = relatedClosure();
    Status s = co_await m_file.openNowAsync();
    // Starts at 1 because entry 0 is this manager, already opened above. The status returned is
    // that of this file alone.
    for (size_t i = 1; i < closure.size(); ++i) {
        FileManager& related = closure[i]->m_file;
        co_await related.openLaterAsync();
        // Opened now, waiting for a holder, so that a later first use from a
        // window's event handler, which cannot wait, finds it open.
        co_await related.openAheadAsync();
    }
    co_return s;
}

Status RelationManager::open()
{
    const auto closure = relatedClosure();
    Status s = m_file.openNow();
    // The related files open lazily; a fault shows when a rule first uses one.
    for (size_t i = 1; i < closure.size(); ++i)
        closure[i]->m_file.open().ignore();
    return s;
}

void RelationManager::close()
{
    // Walks the closure afresh, so the relations must still be those walked at the open, or the
    // open counts would no longer balance.
    for (RelationManager* r : relatedClosure())
        r->m_file.close();
}

void RelationManager::collectRuleFiles(bool forDelete, std::vector<RelationManager*>& into)
{
    // Lists a file once and ends the recursion when cascades lead back to a manager already
    // visited.
    if (std::find(into.begin(), into.end(), this) != into.end())
        return;
    into.push_back(this);
    for (const Relation& r : m_relations) {
        if (!r.otherIsChild)
            continue;
        const RelationRule rule = forDelete ? r.onDelete : r.onChange;
        if (rule == RelationRule::None)
            continue;
        // A cascaded change writes just the direct children, so their file is enough. A Restrict
        // file is listed too, because its rows are looked up inside the transaction.
        if (rule == RelationRule::Cascade && forDelete)
            r.other->collectRuleFiles(true, into); // the children's own delete rules apply
        else if (std::find(into.begin(), into.end(), r.other) == into.end())
            into.push_back(r.other);
    }
}

QCoro::Task<Status> RelationManager::ruleFilesAsync(OpenedForRules& opened, bool forDelete,
                                                    std::vector<DataFile*>& files)
{
    std::vector<RelationManager*> managers;
    collectRuleFiles(forDelete, managers);
    for (RelationManager* r : managers) {
        // Remembers just the files that had no open counted, so those a window already holds stay
        // open afterwards. The file is noted before useFileAsync() runs, so a failure there still
        // gets its count undone by `opened`.
        if (r->m_file.openCount() == 0) {
            co_await r->m_file.openLaterAsync();
            opened.files.push_back(&r->m_file);
        }
        if (Status s = co_await r->m_file.useFileAsync(); !s)
            co_return s;
        files.push_back(&r->m_file.file());
    }
    co_return Status();
}

void RelationManager::transactionCancelled(const Status& s)
{
    m_file.reporter().report(ErrorMessage::TransactionCancelled, m_file.argsFor(s));
}

bool RelationManager::linkChanged(const Relation& r, const Record& now, const Record& before) const
{
    for (const auto& [parentField, childField] : r.links)
        if (now.number(parentField) != before.number(parentField))
            return true;
    return false;
}

// `values` runs parallel to r.links: values[i] is what the child field of pair i must equal. Rows
// are copied into `children` first, so callers change or erase them after the pass over the file
// has ended.
Status RelationManager::childrenOf(const Relation& r, const Record&,
                                   const std::vector<QVariant>& values,
                                   std::vector<Record>& children)
{
    FileManager& child = r.other->m_file;
    std::vector<Filter> parts;
    for (size_t i = 0; i < r.links.size(); ++i)
        parts.push_back(Filter::equal(r.links[i].second, values[i]));
    ViewQuery q;
    q.key = r.childKey;
    q.filter = Filter::all(std::move(parts));
    q.withBlobs = false;
    Record row(child.layout());
    return child.file().select(q, row, [&] {
        children.push_back(row);
        return true;
    });
}

Status RelationManager::duplicateCheck()
{
    if (const std::optional<KeyRef> key = m_file.duplicateKey(m_file.buffer())) {
        MessageArgs a = m_file.argsFor(Status(ErrorCode::DuplicateKey));
        a.message = m_file.layout().keyDescription(*key);
        m_file.reporter().report(ErrorMessage::DuplicateKey, a);
        return Status(ErrorCode::DuplicateKey, a.message, m_file.fileName());
    }
    return {};
}

// Moves the children first and writes the parent last. If a linking number goes from 5 to 8, the
// children are looked up with 5, which they still hold; Cascade then writes 8 into each, while
// Restrict stops at the first relation that has children.
Status RelationManager::applyUpdate(QString& restricted)
{
    Record& now = m_file.buffer();
    const Record& before = m_file.asRead();
    Status failure;
    for (const Relation& r : m_relations) {
        if (!r.otherIsChild || r.onChange == RelationRule::None || !linkChanged(r, now, before))
            continue;
        std::vector<QVariant> oldValues;
        for (const auto& link : r.links)
            oldValues.push_back(before.value(link.first));
        std::vector<Record> children;
        if (failure = childrenOf(r, before, oldValues, children); !failure)
            return failure;
        if (children.empty())
            continue;
        if (r.onChange == RelationRule::Restrict) {
            // A non-empty name is how afterUpdate() tells a restrict from other failures.
            restricted = r.other->m_file.fileName();
            return Status(ErrorCode::AccessDenied, restricted, m_file.fileName());
        }
        for (Record& child : children) {
            for (const auto& [parentField, childField] : r.links)
                if (failure = child.setNumber(childField, now.number(parentField)); !failure)
                    return failure;
            // Goes straight to the child's data file, so the child's own change rules do not run.
            if (failure = r.other->m_file.file().put(child); !failure)
                return failure;
        }
    }
    // Written only over the row as it was read: a row that another station
    // changed, or that is gone, is left alone.
    return m_file.file().put(now, &before);
}

RelationManager::Next RelationManager::afterUpdate(Transaction& tx, Status& s,
                                                   const QString& restricted)
{
    if (s) {
        // The row just written becomes the base for the next change; with the old copy, the next
        // put() would compare against a row that is no longer stored.
        m_file.keepAsRead();
        return Next::Done;
    }
    // Rolled back before any message, so the transaction does not stay open while the user
    // answers.
    tx.rollback();
    if (!restricted.isEmpty()) {
        Record& now = m_file.buffer();
        const Record& before = m_file.asRead();
        // Restores the links of each Restrict relation, not just the one that refused: a link
        // changed from 5 to 8 shows 5 again. Other edited fields stay in the buffer.
        for (const Relation& r : m_relations)
            if (r.otherIsChild && r.onChange == RelationRule::Restrict)
                for (const auto& link : r.links) // the value this field held fits it
                    now.setNumber(link.first, before.number(link.first)).ignore();
        MessageArgs a;
        a.file = restricted;
        m_file.reporter().report(ErrorMessage::RestrictUpdate, a);
        return Next::Done;
    }
    if (s.code() == ErrorCode::RecordChanged) {
        m_file.reporter().report(ErrorMessage::RecordChangedNotUpdated, m_file.argsFor(s));
        return Next::Done;
    }
    if (s.code() == ErrorCode::RecordNotFound) {
        m_file.reporter().report(ErrorMessage::RecordUpdateFailed, m_file.argsFor(s));
        return Next::Done;
    }
    // Other failures, such as a commit still locked at the end of its wait, come here; a Yes sends
    // the caller round its loop again.
    return m_file.reporter().report(ErrorMessage::RecordUpdateError, m_file.argsFor(s)) ==
                   MessageButton::Yes
               ? Next::Retry
               : Next::Done;
}

// Works depth first: a row is erased after its cascaded children, and theirs before them. If P
// cascades to C and C is restricted by D, a row in D stops the delete with `restricted` naming D's
// file, and P is not erased. Children erased before that point are brought back by the rollback in
// afterDelete().
Status RelationManager::deleteWithRules(Record& record, QString& restricted, const Record* asRead)
{
    for (const Relation& r : m_relations) {
        if (!r.otherIsChild || r.onDelete == RelationRule::None)
            continue;
        std::vector<QVariant> values;
        for (const auto& link : r.links)
            values.push_back(record.value(link.first));
        std::vector<Record> children;
        if (Status s = childrenOf(r, record, values, children); !s)
            return s;
        if (children.empty())
            continue;
        if (r.onDelete == RelationRule::Restrict) {
            restricted = r.other->m_file.fileName();
            return Status(ErrorCode::AccessDenied, restricted);
        }
        // Children carry no as-read copy to compare, since they were read just now within the same
        // transaction.
        for (Record& child : children)
            if (Status s = r.other->deleteWithRules(child, restricted, nullptr); !s)
                return s;
    }
    return m_file.file().erase(record, asRead);
}

Status RelationManager::applyDelete(QString& restricted)
{
    return deleteWithRules(m_file.buffer(), restricted, &m_file.asRead());
}

// Follows the order of afterUpdate(), but has no linking fields to put back.
RelationManager::Next RelationManager::afterDelete(Transaction& tx, Status& s,
                                                   const QString& restricted)
{
    if (s)
        return Next::Done;
    tx.rollback();
    if (!restricted.isEmpty()) {
        MessageArgs a;
        a.file = restricted;
        m_file.reporter().report(ErrorMessage::RestrictDelete, a);
        return Next::Done;
    }
    if (s.code() == ErrorCode::RecordChanged) {
        m_file.reporter().report(ErrorMessage::RecordChangedNotDeleted, m_file.argsFor(s));
        return Next::Done;
    }
    if (s.code() == ErrorCode::RecordNotFound) {
        m_file.reporter().report(ErrorMessage::RecordDeleteFailed, m_file.argsFor(s));
        return Next::Done;
    }
    return m_file.reporter().report(ErrorMessage::RecordDeleteError, m_file.argsFor(s)) ==
                   MessageButton::Yes
               ? Next::Retry
               : Next::Done;
}

namespace {
// Gives a refused confirmation a failing status, so that callers do not take the record as
// deleted.
Status cancelledDelete(const QString& file)
{
    return Status(ErrorCode::RecordNotAvailable, QStringLiteral("cancelled"), file);
}
} // namespace

QCoro::Task<Status> RelationManager::updateAsync()
{
    // Checked once ahead of the loop, so a duplicate is refused before a transaction starts.
    if (Status s = duplicateCheck(); !s)
        co_return s;
    for (;;) {
        // Made anew on each pass: a retry closes the files opened for the rules, then opens them
        // again under a new transaction.
        OpenedForRules opened;
        std::vector<DataFile*> files;
        if (Status s = co_await ruleFilesAsync(opened, false, files); !s)
            co_return s;
        Transaction tx;
        Status s = co_await LockWait::begin(tx, files);
        if (!s) {
            transactionCancelled(s);
            co_return s;
        }
        QString restricted;
        s = applyUpdate(restricted);
        // Commits only when the rules and the write passed; otherwise the failure goes to
        // afterUpdate() unchanged.
        if (s)
            s = co_await LockWait::commit(tx);
        if (afterUpdate(tx, s, restricted) == Next::Done)
            co_return s;
    }
}

QCoro::Task<Status> RelationManager::deleteRecordAsync(bool confirm)
{
    // Asked before the loop, so a retry after a failed delete does not ask for confirmation again.
    if (confirm && m_file.reporter().report(ErrorMessage::ConfirmDelete, m_file.argsFor({})) !=
                       MessageButton::Yes)
        co_return cancelledDelete(m_file.fileName());
    for (;;) {
        OpenedForRules opened;
        std::vector<DataFile*> files;
        if (Status s = co_await ruleFilesAsync(opened, true, files); !s)
            co_return s;
        Transaction tx;
        Status s = co_await LockWait::begin(tx, files);
        if (!s) {
            transactionCancelled(s);
            co_return s;
        }
        QString restricted;
        s = applyDelete(restricted);
        if (s)
            s = co_await LockWait::commit(tx);
        // Done also covers a refused or failed delete, so the caller must look at the status
        // returned.
        if (afterDelete(tx, s, restricted) == Next::Done)
            co_return s;
    }
}
