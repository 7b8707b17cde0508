/*
 * Builds filter trees by value: a comparison is a leaf with a field and a value, while All, Any
 * and Not carry only their parts.
 */
#include "platform/storage/Filter.h"

Filter Filter::compare(FieldRef field, Op op, const QVariant& value)
{
    Filter f;
    f.m_op = op;
    f.m_field = field;
    f.m_value = value;
    return f;
}

Filter Filter::all(std::vector<Filter> parts)
{
    Filter f;
    f.m_op = Op::All;
    f.m_parts = std::move(parts);
    return f;
}

Filter Filter::any(std::vector<Filter> parts)
{
    Filter f;
    f.m_op = Op::Any;
    f.m_parts = std::move(parts);
    return f;
}

Filter Filter::negate(Filter part)
{
    Filter f;
    f.m_op = Op::Not;
    f.m_parts.push_back(std::move(part));
    return f;
}

Filter Filter::operator&&(const Filter& other) const
{
    if (isNone())
        return other;
    if (other.isNone())
        return *this;
    // Chaining nests instead of flattening: a && b && c becomes All(All(a, b), c).
    return all({*this, other});
}
