/*
 * Reads a metafile held in memory and replays its drawing records through QPainter. The
 * constructor checks the headers and fixes the byte range of the records; sizeInInches and play
 * return at once when that check failed. play walks the range record by record and keeps the state
 * that the records build on: window origin and extent, object table, selected font, pen and brush,
 * colours and alignment. That state is local to one call, so the same page can be played again on
 * another painter or at another size.
 */
#include "platform/reporting/WmfPlayer.h"

#include "platform/fonts/PinnedFonts.h"
#include "platform/reporting/PageText.h"
#include "platform/reporting/WindowsCodePage.h"

#include <QBrush>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <variant>

namespace {

// Low byte first, whatever the machine. The offset is not checked here: callers make sure that at
// + 1 lies inside the data.
quint16 u16(const QByteArray& b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

// The same two bytes taken as signed: 75 FF is 0xFF75, which gives -139.
qint16 s16(const QByteArray& b, qsizetype at)
{
    return qint16(u16(b, at));
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

QColor colorAt(const QByteArray& b, qsizetype at)
{
    return QColor(quint8(b[at]), quint8(b[at + 1]), quint8(b[at + 2]));
}

struct FontObject
{
    QString face;
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
};
struct PenObject
{
    QPen pen;
};
struct BrushObject
{
    QBrush brush;
};
using GdiObject = std::variant<std::monostate, FontObject, PenObject, BrushObject>;

// A new object takes the lowest slot that a deletion has freed, as the
// metafile's own object table does, so that later selections find it.
void addObject(QList<GdiObject>& objects, GdiObject object)
{
    // Slots never move, since an object's position is the number by which records select and
    // delete it. With slots 0 to 2 in use and 1 deleted, the next object becomes 1 and the one
    // after it 3.
    for (GdiObject& slot : objects)
        if (std::holds_alternative<std::monostate>(slot)) {
            slot = std::move(object);
            return;
        }
    objects.append(std::move(object));
}

// The patterns overlap: 6 contains the bit of 2, and 24 contains that of 8. The test for the
// larger one must compare the whole pattern and come first.
constexpr quint16 TaRight = 2;
constexpr quint16 TaCenter = 6;
constexpr quint16 TaBottom = 8;
constexpr quint16 TaBaseline = 24;

} // namespace

WmfPlayer::WmfPlayer(QByteArray bytes) : m_bytes(std::move(bytes))
{
    // 22 bytes of placeable header and 18 of standard header; with fewer, the fixed offsets below
    // could pass the end.
    if (m_bytes.size() < 40 || u32(m_bytes, 0) != 0x9AC6CDD7)
        return;
    const int left = s16(m_bytes, 6);
    const int top = s16(m_bytes, 8);
    const int right = s16(m_bytes, 10);
    const int bottom = s16(m_bytes, 12);
    m_inch = u16(m_bytes, 14);
    const int headerWords = u16(m_bytes, 24);
    if (right <= left || bottom <= top || m_inch == 0 || headerWords < 9)
        return;
    // QRect counts its right and bottom edges as inside, hence the - 1: edges 0 and 8500 give a
    // width of 8500.
    m_box = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    // The header states its length in 16-bit words: 9 words put the first record at 22 + 18 = 40.
    m_firstRecord = 22 + 2 * qsizetype(headerWords);
    // The stated size leaves out the placeable header. The smaller of it and the real size wins,
    // so a cut file is not read past its end.
    m_end = std::min<qsizetype>(m_bytes.size(), 22 + 2 * qsizetype(u32(m_bytes, 28)));
    m_valid = true;
}

WmfPlayer WmfPlayer::fromFile(const QString& path)
{
    QFile file(path);
    // A file that does not open gives a default player, which is not valid.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return WmfPlayer(file.readAll());
}

QSizeF WmfPlayer::sizeInInches() const
{
    if (!m_valid)
        return {};
    return QSizeF(double(m_box.width()) / m_inch, double(m_box.height()) / m_inch);
}

void WmfPlayer::play(QPainter& painter, const QRectF& target) const
{
    if (!m_valid || target.isEmpty())
        return;

    // Until the file sets a window of its own, the placeable box is the window.
    QPointF origin = m_box.topLeft();
    QSizeF extent = m_box.size();
    QList<GdiObject> objects;
    FontObject font;
    QPen pen(Qt::black, 0);
    QBrush brush(Qt::white);
    QColor textColor = Qt::black;
    QColor backColor = Qt::white;
    bool opaqueBack = true;
    quint16 align = 0;
    QPointF current;

    painter.save();
    // Set before the first mapping, while the painter still uses the coordinates in which `target`
    // was given.
    painter.setClipRect(target, Qt::IntersectClip);
    const QTransform base = painter.transform();
    // QTransform applies the step added last first: take off the origin, scale, move to the
    // target. With origin 0,0, an extent of 8500 by 11000 and a target of 850 by 1100 at 0,0, the
    // point 1000,500 lands on 100,50. Starting from `base` each time makes a new mapping replace
    // the old one instead of adding to it.
    auto mapping = [&] {
        QTransform t;
        t.translate(target.x(), target.y());
        t.scale(target.width() / extent.width(), target.height() / extent.height());
        t.translate(-origin.x(), -origin.y());
        painter.setTransform(t * base);
    };
    mapping();

    const QByteArray& b = m_bytes;
    qsizetype at = m_firstRecord;
    while (at + 6 <= m_end) {
        const quint32 words = u32(b, at);
        const quint16 function = u16(b, at + 4);
        // Three words are the record header itself. A size of 0 would leave `at` where it is and
        // loop for good; a size larger than what is left means a cut file. Function 0 is the end
        // record.
        if (words < 3 || qsizetype(words) * 2 > m_end - at || function == 0)
            break;
        const qsizetype p = at + 6;
        const qsizetype size = qsizetype(words) * 2 - 6;
        // Parameters are read only after this check; a record too short for its function is passed
        // over.
        auto has = [&](qsizetype bytes) { return size >= bytes; };

        switch (function) {
        case 0x020B: // SetWindowOrg
            if (has(4)) {
                // Parameters come in reverse order, y before x, as they do for the extent, moves,
                // lines and text positions below.
                origin = QPointF(s16(b, p + 2), s16(b, p));
                mapping();
            }
            break;
        case 0x020C: // SetWindowExt
            // mapping divides by the extent, so a zero is ignored and the extent in force stays.
            if (has(4) && s16(b, p) != 0 && s16(b, p + 2) != 0) {
                extent = QSizeF(s16(b, p + 2), s16(b, p));
                mapping();
            }
            break;
        case 0x0209: // SetTextColor
            if (has(4))
                textColor = colorAt(b, p);
            break;
        case 0x0201: // SetBkColor
            if (has(4))
                backColor = colorAt(b, p);
            break;
        case 0x0102: // SetBkMode
            if (has(2))
                opaqueBack = u16(b, p) == 2;
            break;
        case 0x012E: // SetTextAlign
            if (has(2))
                align = u16(b, p);
            break;
        case 0x02FB: // CreateFontIndirect
            if (has(18)) {
                FontObject f;
                f.height = s16(b, p);
                f.weight = s16(b, p + 8);
                f.italic = b[p + 10] != 0;
                f.underline = b[p + 11] != 0;
                const QByteArray face = b.mid(p + 18, std::min<qsizetype>(32, size - 18));
                f.face = WindowsCodePage::toUnicode(face.left(face.indexOf('\0')));
                addObject(objects, f);
            }
            break;
        case 0x02FA: // CreatePenIndirect
            if (has(10)) {
                // Style 5 is the null pen; other styles draw as solid lines. The width is stored
                // as a point of which only x is used, so the colour follows at offset 6.
                const quint16 style = u16(b, p);
                QPen created =
                    style == 5 ? QPen(Qt::NoPen) : QPen(colorAt(b, p + 6), s16(b, p + 2));
                addObject(objects, PenObject{created});
            }
            break;
        case 0x02FC: // CreateBrushIndirect
            if (has(8)) {
                const quint16 style = u16(b, p);
                addObject(objects, BrushObject{style == 1 ? QBrush(Qt::NoBrush)
                                                          : QBrush(colorAt(b, p + 2))});
            }
            break;
        case 0x012D: // SelectObject
            // Selecting copies the object, so deleting it afterwards does not change what is
            // drawn. A freed slot matches none of the three kinds and leaves the selection as it
            // was.
            if (has(2) && u16(b, p) < objects.size()) {
                const GdiObject& o = objects[u16(b, p)];
                if (auto f = std::get_if<FontObject>(&o))
                    font = *f;
                else if (auto q = std::get_if<PenObject>(&o))
                    pen = q->pen;
                else if (auto r = std::get_if<BrushObject>(&o))
                    brush = r->brush;
            }
            break;
        case 0x01F0: // DeleteObject
            // The slot is emptied but stays in the list, so that the numbers after it keep their
            // meaning.
            if (has(2) && u16(b, p) < objects.size())
                objects[u16(b, p)] = std::monostate{};
            break;
        case 0x0214: // MoveTo
            if (has(4))
                current = QPointF(s16(b, p + 2), s16(b, p));
            break;
        case 0x0213: // LineTo
            if (has(4)) {
                const QPointF to(s16(b, p + 2), s16(b, p));
                painter.setPen(pen);
                painter.drawLine(current, to);
                current = to;
            }
            break;
        case 0x041B: // Rectangle
            if (has(8)) {
                // The corners are stored as bottom, right, top, left.
                const QRectF r(QPointF(s16(b, p + 6), s16(b, p + 4)),
                               QPointF(s16(b, p + 2), s16(b, p)));
                painter.setPen(pen);
                painter.setBrush(brush);
                painter.drawRect(r.normalized());
            }
            break;
        case 0x0A32: // ExtTextOut
            if (has(8)) {
                const QPointF ref(s16(b, p + 2), s16(b, p));
                const int count = u16(b, p + 4);
                const quint16 options = u16(b, p + 6);
                qsizetype text = p + 8;
                std::optional<QRectF> clip;
                // Option 2 (filled) or 4 (clipped) puts a rectangle of four numbers before the
                // text, here with x before y.
                if (options & 0x0006) {
                    if (!has(16))
                        break;
                    clip = QRectF(QPointF(s16(b, p + 8), s16(b, p + 10)),
                                  QPointF(s16(b, p + 12), s16(b, p + 14)))
                               .normalized();
                    text += 8;
                }
                // The record may end before `count` characters do; the text is then cut at the
                // record's end.
                const qsizetype available = std::max<qsizetype>(0, at + 2 * words - text);
                const QString chars =
                    PageText::decode(b.constData() + text, std::min<qsizetype>(count, available));

                QFont qfont(
                    PinnedFonts::family(font.face.isEmpty() ? QStringLiteral("Arial") : font.face));
                // In logical units, since the painter's transform scales the glyphs too. The sign
                // is dropped: -139 becomes 139.
                qfont.setPixelSize(std::max(1, std::abs(font.height)));
                // Rounded down to tens and kept within 100 to 900: 455 becomes 450, and 0 becomes
                // 100.
                qfont.setWeight(QFont::Weight(std::clamp(font.weight / 10 * 10, 100, 900)));
                qfont.setItalic(font.italic);
                qfont.setUnderline(font.underline);
                qfont.setHintingPreference(QFont::PreferNoHinting);
                const QFontMetricsF metrics(qfont);
                QPointF baseline = ref;
                const double width = metrics.horizontalAdvance(chars);
                // drawText wants the left end of the baseline, so the reference point is moved
                // there. For text 200 wide at x = 1000, centred text starts at 900 and
                // right-aligned text at 800.
                if ((align & TaCenter) == TaCenter)
                    baseline.rx() -= width / 2;
                else if (align & TaRight)
                    baseline.rx() -= width;
                if ((align & TaBaseline) == TaBaseline)
                    ;
                else if (align & TaBottom)
                    baseline.ry() -= metrics.descent();
                else
                    baseline.ry() += metrics.ascent();

                // The clip, font and pen of one text must not reach the next record.
                painter.save();
                if (clip && (options & 0x0002))
                    painter.fillRect(*clip, backColor);
                if (clip && (options & 0x0004))
                    painter.setClipRect(*clip, Qt::IntersectClip);
                // The background goes down before the text, or it would cover it. With option 2
                // the rectangle filled above takes its place.
                if (opaqueBack && !(options & 0x0002))
                    painter.fillRect(QRectF(baseline.x(), baseline.y() - metrics.ascent(), width,
                                            metrics.height()),
                                     backColor);
                painter.setFont(qfont);
                painter.setPen(textColor);
                painter.drawText(baseline, chars);
                painter.restore();
            }
            break;
        default:
            break;
        }
        at += qsizetype(words) * 2;
    }
    painter.restore();
}
