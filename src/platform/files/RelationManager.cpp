#include "platform/files/RelationManager.h"

#include "platform/storage/Transaction.h"

#include <algorithm>

RelationManager::RelationManager(FileManager& file) : m_file(file) {}

void RelationManager::init()
{
    m_file.init();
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
    m_relations.push_back({&child, true, childKey, onChange, onDelete, std::move(links)});
}

void RelationManager::addParent(RelationManager& parent)
{
    m_relations.push_back(
        {&parent, false, std::nullopt, RelationRule::None, RelationRule::None, {}});
}

std::vector<RelationManager*> RelationManager::relatedClosure()
{
    std::vector<RelationManager*> seen{this};
    for (size_t i = 0; i < seen.size(); ++i)
        for (const Relation& r : seen[i]->m_relations)
            if (std::find(seen.begin(), seen.end(), r.other) == seen.end())
                seen.push_back(r.other);
    return seen;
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
    for (RelationManager* r : relatedClosure())
        r->m_file.close();
}

void RelationManager::collectRuleFiles(bool forDelete, std::vector<RelationManager*>& into)
{
    if (std::find(into.begin(), into.end(), this) != into.end())
        return;
    into.push_back(this);
    for (const Relation& r : m_relations) {
        if (!r.otherIsChild)
            continue;
        const RelationRule rule = forDelete ? r.onDelete : r.onChange;
        if (rule == RelationRule::None)
            continue;
        if (rule == RelationRule::Cascade && forDelete)
            r.other->collectRuleFiles(true, into); // the children's own delete rules apply
        else if (std::find(into.begin(), into.end(), r.other) == into.end())
            into.push_back(r.other);
    }
}

Status RelationManager::begin(Transaction& tx, OpenedForRules& opened, bool forDelete)
{
    std::vector<RelationManager*> managers;
    collectRuleFiles(forDelete, managers);
    std::vector<DataFile*> files;
    for (RelationManager* r : managers) {
        if (r->m_file.openCount() == 0) {
            // Counted open only; useFile() below gives the real outcome.
            r->m_file.open().ignore();
            opened.files.push_back(&r->m_file);
        }
        if (Status s = r->m_file.useFile(); !s)
            return s;
        files.push_back(&r->m_file.file());
    }
    Status s = tx.begin(files, TransactionWaitMs);
    if (!s) {
        MessageArgs a = m_file.argsFor(s);
        m_file.reporter().report(ErrorMessage::TransactionCancelled, a);
    }
    return s;
}

bool RelationManager::linkChanged(const Relation& r, const Record& now, const Record& before) const
{
    for (const auto& [parentField, childField] : r.links)
        if (now.number(parentField) != before.number(parentField))
            return true;
    return false;
}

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

Status RelationManager::update()
{
    Record& now = m_file.buffer();
    const Record& before = m_file.asRead();
    if (const std::optional<KeyRef> key = m_file.duplicateKey(now)) {
        MessageArgs a = m_file.argsFor(Status(ErrorCode::DuplicateKey));
        a.message = m_file.layout().keyDescription(*key);
        m_file.reporter().report(ErrorMessage::DuplicateKey, a);
        return Status(ErrorCode::DuplicateKey, a.message, m_file.fileName());
    }
    for (;;) {
        OpenedForRules opened;
        Transaction tx;
        if (Status s = begin(tx, opened, false); !s)
            return s;
        Status failure;
        QString restricted;
        for (const Relation& r : m_relations) {
            if (!r.otherIsChild || r.onChange == RelationRule::None || !linkChanged(r, now, before))
                continue;
            std::vector<QVariant> oldValues;
            for (const auto& link : r.links)
                oldValues.push_back(before.value(link.first));
            std::vector<Record> children;
            if (failure = childrenOf(r, before, oldValues, children); !failure)
                break;
            if (children.empty())
                continue;
            if (r.onChange == RelationRule::Restrict) {
                restricted = r.other->m_file.fileName();
                break;
            }
            for (Record& child : children) {
                for (const auto& [parentField, childField] : r.links)
                    if (failure = child.setNumber(childField, now.number(parentField)); !failure)
                        break;
                if (!failure)
                    break;
                if (failure = r.other->m_file.file().put(child); !failure)
                    break;
            }
            if (!failure)
                break;
        }
        if (!restricted.isEmpty()) {
            tx.rollback();
            for (const Relation& r : m_relations)
                if (r.otherIsChild && r.onChange == RelationRule::Restrict)
                    for (const auto& link : r.links)
                        // The value read before fits the field it came from.
                        now.setNumber(link.first, before.number(link.first)).ignore();
            MessageArgs a;
            a.file = restricted;
            m_file.reporter().report(ErrorMessage::RestrictUpdate, a);
            return Status(ErrorCode::AccessDenied, restricted, m_file.fileName());
        }
        if (failure)
            failure = m_file.file().put(now);
        if (failure)
            failure = tx.commit();
        if (failure) {
            m_file.keepAsRead();
            return {};
        }
        tx.rollback();
        if (m_file.reporter().report(ErrorMessage::RecordUpdateError, m_file.argsFor(failure)) !=
            MessageButton::Yes)
            return failure;
    }
}

Status RelationManager::deleteWithRules(Record& record, QString& restricted)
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
        for (Record& child : children)
            if (Status s = r.other->deleteWithRules(child, restricted); !s)
                return s;
    }
    return m_file.file().erase(record);
}

Status RelationManager::deleteRecord(bool confirm)
{
    if (confirm && m_file.reporter().report(ErrorMessage::ConfirmDelete, m_file.argsFor({})) !=
                       MessageButton::Yes)
        return Status(ErrorCode::RecordNotAvailable, QStringLiteral("cancelled"),
                      m_file.fileName());
    for (;;) {
        OpenedForRules opened;
        Transaction tx;
        if (Status s = begin(tx, opened, true); !s)
            return s;
        QString restricted;
        Status s = deleteWithRules(m_file.buffer(), restricted);
        if (s)
            s = tx.commit();
        if (s)
            return {};
        tx.rollback();
        if (!restricted.isEmpty()) {
            MessageArgs a;
            a.file = restricted;
            m_file.reporter().report(ErrorMessage::RestrictDelete, a);
            return s;
        }
        if (m_file.reporter().report(ErrorMessage::RecordDeleteError, m_file.argsFor(s)) !=
            MessageButton::Yes)
            return s;
    }
}
