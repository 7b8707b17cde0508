/*
 * Builds report controls and turns their values into printed text. The factories start from make()
 * and store the getters unread; display() calls them later, picking by the type the variant holds.
 * Numbers go on to formatThrough(), which chooses between a pattern and a parsed picture. Sums,
 * page numbers and stamps are not known here, so ReportEngine passes its own numbers to
 * formatThrough() for them.
 */
#include "platform/reporting/ReportControl.h"

#include "platform/values/Picture.h"

ReportControl ReportControl::make(Kind kind, QRect at)
{
    ReportControl c;
    c.kind = kind;
    c.at = at;
    return c;
}

ReportControl ReportControl::label(QRect at, QString text)
{
    ReportControl c = make(Kind::Text, at);
    c.text = std::move(text);
    return c;
}

ReportControl ReportControl::textValue(QRect at, TextGetter get, QString picture)
{
    ReportControl c = make(Kind::Value, at);
    c.value = std::move(get);
    c.picture = std::move(picture);
    return c;
}

ReportControl ReportControl::numberValue(QRect at, NumberGetter get, QString picture)
{
    ReportControl c = make(Kind::Value, at);
    c.value = std::move(get);
    c.picture = std::move(picture);
    c.align = Align::Right;
    return c;
}

ReportControl ReportControl::longValue(QRect at, LongGetter get, QString picture)
{
    ReportControl c = make(Kind::Value, at);
    c.value = std::move(get);
    c.picture = std::move(picture);
    return c;
}

ReportControl ReportControl::total(QRect at, NumberGetter get, QString picture, Reset reset,
                                   int resetGroup)
{
    // Starting from numberValue gives a total its right alignment and a NumberGetter, the one
    // getter type the engine adds up; resetGroup counts only with Reset::Group.
    ReportControl c = numberValue(at, std::move(get), std::move(picture));
    c.kind = Kind::Total;
    c.reset = reset;
    c.resetGroup = resetGroup;
    return c;
}

ReportControl ReportControl::pageCounter(QRect at, QString picture, QString widerPicture)
{
    ReportControl c = make(Kind::PageCounter, at);
    c.picture = std::move(picture);
    c.widerPicture = std::move(widerPicture);
    return c;
}

ReportControl ReportControl::dateStamp(QRect at, QString picture)
{
    ReportControl c = make(Kind::DateStamp, at);
    c.picture = std::move(picture);
    return c;
}

ReportControl ReportControl::timeStamp(QRect at, QString picture)
{
    ReportControl c = make(Kind::TimeStamp, at);
    c.picture = std::move(picture);
    return c;
}

ReportControl ReportControl::box(QRect at, int penWidth)
{
    ReportControl c = make(Kind::Box, at);
    c.penWidth = penWidth;
    return c;
}

ReportControl ReportControl::line(QRect at, int penWidth)
{
    ReportControl c = make(Kind::Line, at);
    c.penWidth = penWidth;
    return c;
}

ReportControl ReportControl::checkBox(QRect at, QString label, LongGetter get)
{
    ReportControl c = make(Kind::CheckBox, at);
    c.text = std::move(label);
    c.value = std::move(get);
    return c;
}

QString ReportControl::display() const
{
    if (auto get = std::get_if<TextGetter>(&value)) {
        const QString v = (*get)();
        if (picture.isEmpty())
            return v;
        // A picture that does not parse leaves the text as it is rather than blank.
        const auto pic = Picture::parse(picture);
        return pic ? pic->formatText(v) : v;
    }
    if (auto get = std::get_if<NumberGetter>(&value))
        return formatThrough(picture, (*get)());
    if (auto get = std::get_if<LongGetter>(&value))
        return formatThrough(picture, Decimal((*get)(), 0));
    return text;
}

QString ReportControl::formatThrough(const QString& picture, const Decimal& number)
{
    // Patterns are caught before Picture::parse sees them, so a picture starting with p or P takes
    // this path whatever follows.
    if (picture.startsWith(u'p', Qt::CaseInsensitive))
        return formatPattern(picture, number.withPlaces(0).scaled());
    const auto pic = Picture::parse(picture);
    if (!pic)
        return number.toString();
    switch (pic->kind()) {
    case Picture::Kind::Date:
        return pic->formatDate(qint32(number.withPlaces(0).scaled()));
    case Picture::Kind::Time:
        return pic->formatTime(qint32(number.withPlaces(0).scaled()));
    case Picture::Kind::Text:
        return pic->formatText(number.toString());
    case Picture::Kind::Number:
        break;
    }
    return pic->formatNumber(number);
}

// A pattern picture between two 'p's: '#' is a digit, '<' a digit that is
// blank while it would be a leading zero, anything else prints as it stands.
QString ReportControl::formatPattern(const QString& picture, qint64 number)
{
    QString body = picture.mid(1);
    if (body.endsWith(u'p', Qt::CaseInsensitive))
        body.chop(1);
    int digitPlaces = 0;
    for (const QChar c : body)
        digitPlaces += (c == u'#' || c == u'<');
    QString digits = QString::number(std::abs(number));
    // Too many digits fill the whole body with '#', fixed text included: 1234 in "pPage <<#p"
    // gives eight of them. The engine takes such a text as the sign to use widerPicture.
    if (digits.size() > digitPlaces)
        return QString(body.size(), u'#');
    // Padding gives each slot one digit, so that the loop takes them in step: 7 in three places
    // becomes 007, and "pPage <<#p" prints "Page", three blanks and 7.
    digits = digits.rightJustified(digitPlaces, u'0');

    QString out;
    int next = 0;
    bool leading = true;
    for (const QChar c : body) {
        if (c != u'#' && c != u'<') {
            out += c;
            continue;
        }
        const QChar d = digits[next++];
        // The last slot prints its digit even when it is '<', so that 0 in "p<<<p" shows one 0 and
        // not just blanks.
        const bool lastSlot = next == digitPlaces;
        if (c == u'<' && leading && d == u'0' && !lastSlot) {
            out += u' ';
            continue;
        }
        // A '#' ends the leading run even with a zero in it: 5 in "p#<<p" prints 005.
        leading = false;
        out += d;
    }
    return out;
}
