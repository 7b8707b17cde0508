/*
 * Maps one layout's fields and BLOBs onto the next and copies records by that map. The constructor
 * matches by name, take() overrides single matches, and apply() only follows the resulting
 * indexes. The layouts are held by pointer, so both must outlive the step.
 */
#include "data/LayoutStep.h"

#include "platform/values/Decimal.h"

LayoutStep::LayoutStep(const FileLayout& from, const FileLayout& to) : m_from(&from), m_to(&to)
{
    for (const FieldDef& f : to.fields) {
        const std::optional<FieldRef> old = from.fieldNamed(f.name);
        m_source.push_back(old ? old->index() : -1);
    }
    for (const QString& b : to.blobs)
        m_blobSource.push_back(from.blobIndex(b));
}

void LayoutStep::take(const QString& toField, const QString& fromField)
{
    const std::optional<FieldRef> target = m_to->fieldNamed(toField);
    const std::optional<FieldRef> source = m_from->fieldNamed(fromField);
    if (!target || !source)
        qFatal("a layout step names the unknown field %s or %s", qPrintable(toField),
               qPrintable(fromField));
    m_source[size_t(target->index())] = source->index();
}

Status LayoutStep::apply(const Record& from, Record& to) const
{
    to.clear();
    for (int i = 0; i < int(m_source.size()); ++i) {
        const int s = m_source[size_t(i)];
        if (s < 0)
            continue;
        const FieldRef target = m_to->fieldAt(i);
        const FieldDef& was = m_from->fields[size_t(s)];
        const FieldDef& now = m_to->fields[size_t(i)];
        // A value as wide as its field or narrower fits it as it stands.
        if (was.type == now.type && was.places == now.places && was.width <= now.width) {
            // Taken by TotalAmount of Code, which grows from 4 to 7 bytes with two places in both
            // layouts.
            if (isText(now.type))
                to.setRawText(i, from.rawText(s));
            else
                to.setRawNumber(i, from.rawNumber(s));
            continue;
        }
        if (isText(was.type) && isText(now.type)) {
            // Reached when the text narrows or changes its type: Tray1 of Printers goes from 20
            // characters to 3 and is cut, not refused.
            to.setText(target, from.rawText(s));
            continue;
        }
        // A decimal's raw number counts units of its last place, so going to a whole number drops
        // the places first: raw 1200 with two places is 12.00 and arrives as 12.
        Status set;
        if (isText(was.type) || isText(now.type))
            set = to.setValue(target, from.value(m_from->fieldAt(s)));
        else if (now.type == FieldType::Decimal)
            set = to.setDecimal(target, Decimal(from.rawNumber(s), was.places));
        else if (was.type == FieldType::Decimal)
            set =
                to.setNumber(target, Decimal(from.rawNumber(s), was.places).withPlaces(0).scaled());
        else
            set = to.setNumber(target, from.rawNumber(s));
        // The fields before this one are already filled, so the caller must not use `to` after a
        // failure.
        if (!set)
            return Status(ErrorCode::ValueDoesNotFit, m_to->fieldName(target));
    }
    for (int b = 0; b < int(m_blobSource.size()); ++b) {
        const int s = m_blobSource[size_t(b)];
        if (s >= 0)
            to.setBlob(b, from.blob(s));
    }
    return {};
}
