#pragma once

#include <QString>
#include <compare>
#include <optional>

// A packed decimal number with a fixed number of places, held exactly as a
// scaled integer (12.34 with 2 places is 1234). The digit limit follows from
// the packed size: a field of b bytes holds 2*b-1 digits (4 bytes: 7 digits,
// 5 bytes: 9, 7 bytes: 13). Values have at most 18 places; sums that leave
// the 64-bit range wrap, so callers keep values within their field's digits.
class Decimal
{
public:
    constexpr Decimal() = default;
    constexpr Decimal(qint64 scaled, int places) : m_scaled(scaled), m_places(places) {}

    static constexpr int digitsForBytes(int bytes) { return bytes * 2 - 1; }

    // Parses "1234.5", "-0.25", "12" into a number of `places` places.
    // Returns nothing for text that is not a number or has more places.
    static std::optional<Decimal> parse(const QString& text, int places);

    qint64 scaled() const { return m_scaled; }
    int places() const { return m_places; }
    bool isZero() const { return m_scaled == 0; }

    // The same value with another number of places; digits below the new
    // last place are cut toward zero.
    Decimal withPlaces(int places) const;
    // Whether the value fits a field of `bytes` bytes with this many places.
    bool fitsBytes(int bytes) const;
    // Digits of the scaled value, places included; zero has one digit.
    int digitCount() const;

    // Plain text with a dot and exactly places() decimals: "-1234.50".
    QString toString() const;
    double toDouble() const;

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    bool operator==(const Decimal& other) const;
    auto operator<=>(const Decimal& other) const { return compare(other) <=> 0; }

private:
    int compare(const Decimal& other) const;

    qint64 m_scaled = 0;
    int m_places = 0;
};
