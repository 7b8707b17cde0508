#pragma once

#include "platform/reporting/WmfWriter.h"
#include "platform/values/Decimal.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

// One control of a report band. Positions are thousandths of an inch from
// the band's top left. Value controls read what they print through a getter
// at the moment the band prints, so they show the record buffers as they are.
struct ReportControl
{
    enum class Kind {
        Text,        // a fixed prompt or heading
        Value,       // a bound value printed through its picture
        Total,       // a sum of a bound number over the details printed since its reset
        PageCounter, // the number of the page
        DateStamp,   // the date the report opened
        TimeStamp,   // the time the report opened
        Box,
        Line, // from the top left to the bottom right of its rectangle
        CheckBox,
    };
    enum class Align { Left, Right, Center };
    // Group: after the footer of the control's group; Page: at every new
    // page; Never: a running total over the whole report.
    enum class Reset { Group, Page, Never };

    using TextGetter = std::function<QString()>;
    using NumberGetter = std::function<Decimal()>;
    // LONG values: day numbers, clock values, counts and flags.
    using LongGetter = std::function<qint32()>;

    Kind kind = Kind::Text;
    QRect at;
    QString text;    // Text: what it prints; CheckBox: its label
    QString picture; // empty: the value as it is
    // A page counter's picture for numbers `picture` has no room for, so
    // that a long report keeps its page numbers.
    QString widerPicture;
    std::variant<std::monostate, TextGetter, NumberGetter, LongGetter> value;
    Align align = Align::Left;
    Reset reset = Reset::Never;
    int resetGroup = 0; // Reset::Group: index of the group in the layout
    std::optional<WmfWriter::Font> font;
    int penWidth = 10;
    std::optional<QColor> fill; // Box

    static ReportControl label(QRect at, QString text);
    static ReportControl textValue(QRect at, TextGetter get, QString picture = {});
    static ReportControl numberValue(QRect at, NumberGetter get, QString picture);
    static ReportControl longValue(QRect at, LongGetter get, QString picture);
    static ReportControl total(QRect at, NumberGetter get, QString picture, Reset reset,
                               int resetGroup = 0);
    static ReportControl pageCounter(QRect at, QString picture, QString widerPicture = {});
    static ReportControl dateStamp(QRect at, QString picture = QStringLiteral("D17"));
    static ReportControl timeStamp(QRect at, QString picture = QStringLiteral("T7"));
    static ReportControl box(QRect at, int penWidth = 10);
    static ReportControl line(QRect at, int penWidth = 10);
    static ReportControl checkBox(QRect at, QString label, LongGetter get);
    // A control of a kind at a place, every other setting at its default.
    static ReportControl make(Kind kind, QRect at);

    ReportControl& aligned(Align a)
    {
        align = a;
        return *this;
    }
    ReportControl& withFont(const WmfWriter::Font& f)
    {
        font = f;
        return *this;
    }

    // The text a value control shows for `number` (totals, counters) or for
    // its getter; pattern pictures ("pPage <<#p") are handled here.
    QString display() const;
    static QString formatThrough(const QString& picture, const Decimal& number);
    static QString formatPattern(const QString& picture, qint64 number);
};
