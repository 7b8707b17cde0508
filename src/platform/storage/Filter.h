#pragma once

#include "platform/storage/FieldRef.h"

#include <QVariant>
#include <optional>
#include <vector>

// A structured filter over the fields of one file: comparisons joined by AND,
// OR and NOT. Values are always bound as parameters, never written into SQL,
// so a quote or a percent sign in a value is just a character.
class Filter
{
public:
    enum class Op {
        None, // matches every record
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        StartsWith, // text, without regard to case
        Contains,   // text, without regard to case
        All,
        Any,
        Not,
    };

    Filter() = default;
    static Filter compare(FieldRef field, Op op, const QVariant& value);
    static Filter equal(FieldRef field, const QVariant& value)
    {
        return compare(field, Op::Equal, value);
    }
    static Filter all(std::vector<Filter> parts);
    static Filter any(std::vector<Filter> parts);
    static Filter negate(Filter part);

    Op op() const { return m_op; }
    // The compared field; none for None, All, Any and Not.
    std::optional<FieldRef> field() const { return m_field; }
    const QVariant& value() const { return m_value; }
    const std::vector<Filter>& parts() const { return m_parts; }
    bool isNone() const { return m_op == Op::None; }

    // AND with another filter, keeping None out of the result.
    Filter operator&&(const Filter& other) const;

private:
    Op m_op = Op::None;
    std::optional<FieldRef> m_field;
    QVariant m_value;
    std::vector<Filter> m_parts;
};
