#include "platform/values/Decimal.h"

#include <algorithm>
#include <limits>

namespace {

// 10^18 is the largest power of ten a qint64 holds, so no value has more
// places than that.
constexpr int MaxPlaces = 18;

using Wide = __int128;

Wide power10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Values at a common number of places, widened so that scaling up a large
// value cannot overflow while comparing or adding.
struct Aligned
{
    Wide a;
    Wide b;
    int places;
};

Aligned align(const Decimal& x, const Decimal& y)
{
    const int places = std::max(x.places(), y.places());
    return {Wide(x.scaled()) * power10(places - x.places()),
            Wide(y.scaled()) * power10(places - y.places()), places};
}

quint64 magnitude(qint64 v)
{
    return v < 0 ? quint64(0) - quint64(v) : quint64(v);
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString& text, int places)
{
    if (places < 0 || places > MaxPlaces)
        return std::nullopt;
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }

    // Accumulated as a positive wide value; the limit is checked as we go.
    const Wide limit = Wide(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    Wide value = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (point && ++decimals > places)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value * power10(places - decimals) > limit)
            return std::nullopt;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    value *= power10(places - decimals);
    return Decimal(qint64(negative ? -value : value), places);
}

Decimal Decimal::withPlaces(int places) const
{
    places = std::clamp(places, 0, MaxPlaces);
    if (places >= m_places)
        return Decimal(qint64(Wide(m_scaled) * power10(places - m_places)), places);
    // Integer division truncates toward zero, which is the cut we want.
    return Decimal(qint64(Wide(m_scaled) / power10(m_places - places)), places);
}

bool Decimal::fitsBytes(int bytes) const
{
    return digitCount() <= digitsForBytes(bytes);
}

int Decimal::digitCount() const
{
    // Zero counts as one digit, as it is written.
    quint64 v = magnitude(m_scaled);
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

QString Decimal::toString() const
{
    QString digits = QString::number(magnitude(m_scaled));
    if (m_places > 0) {
        if (digits.size() <= m_places)
            digits = QString(m_places + 1 - digits.size(), u'0') + digits;
        digits.insert(digits.size() - m_places, u'.');
    }
    return m_scaled < 0 ? u'-' + digits : digits;
}

double Decimal::toDouble() const
{
    return double(m_scaled) / double(power10(m_places));
}

Decimal Decimal::operator+(const Decimal& other) const
{
    const Aligned v = align(*this, other);
    return Decimal(qint64(v.a + v.b), v.places);
}

Decimal Decimal::operator-(const Decimal& other) const
{
    const Aligned v = align(*this, other);
    return Decimal(qint64(v.a - v.b), v.places);
}

bool Decimal::operator==(const Decimal& other) const
{
    return compare(other) == 0;
}

int Decimal::compare(const Decimal& other) const
{
    const Aligned v = align(*this, other);
    return v.a < v.b ? -1 : (v.a > v.b ? 1 : 0);
}
