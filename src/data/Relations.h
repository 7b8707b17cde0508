#pragma once

#include "data/Layouts.h"
#include "platform/files/RelationManager.h"

#include <optional>
#include <vector>

// One declared relation as a file's relation manager lists it. On the parent
// side it carries the link (one LONG of the parent to one LONG of the child),
// the child's key and the two rules; on the child side it only names the parent.
struct RelationDef
{
    FileId related;
    bool isParent;
    // On the parent side only.
    std::optional<FieldRef> parentField;
    std::optional<FieldRef> childField;
    std::optional<KeyRef> childKey;
    RelationRule onChange = RelationRule::None;
    RelationRule onDelete = RelationRule::None;
};

// The relations of a file in their declaration order (the order their rules apply).
const std::vector<RelationDef>& relationsOf(FileId file);
