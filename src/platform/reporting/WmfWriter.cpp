/*
 * Builds a metafile in memory: m_records grows record by record, and finish puts the two headers
 * in front once the sizes they state are known. The constructor writes the opening state, and the
 * drawing methods append after it. Equal fonts, pens and brushes are created once and then
 * selected by number, and a selection or text colour already in force is not written again.
 * Nothing more may be drawn after finish, since the end record then stands in m_records.
 */
#include "platform/reporting/WmfWriter.h"

#include "platform/reporting/PageText.h"
#include "platform/reporting/WindowsCodePage.h"

#include <QFile>

namespace {

enum : quint16 {
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetTextAlign = 0x012E,
    SelectObject = 0x012D,
    DeleteObject = 0x01F0,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Rectangle = 0x041B,
    ExtTextOut = 0x0A32,
};

constexpr quint16 Transparent = 1;
constexpr quint16 Anisotropic = 8;
constexpr quint16 ClippedText = 0x0004;
constexpr quint16 NullPen = 5;
constexpr quint16 NullBrush = 1;
constexpr int FaceNameBytes = 32;

// Keeps the low 16 bits, low byte first, so -139 is written as 75 FF. Coordinates must lie within
// -32768 to 32767 to be read back unchanged.
void append16(QByteArray& out, qint32 value)
{
    const auto v = static_cast<quint16>(value);
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void append32(QByteArray& out, quint32 value)
{
    append16(out, qint32(value & 0xFFFF));
    append16(out, qint32(value >> 16));
}

// Red is the lowest byte: 255, 128, 0 gives 0x000080FF. Alpha is dropped.
quint32 colorRef(const QColor& color)
{
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

} // namespace

WmfWriter::WmfWriter(QSize box, int unitsPerInch) : m_box(box), m_unitsPerInch(unitsPerInch)
{
    m_records.reserve(16 * 1024);
    // The mode goes first, because the window extent counts only in a mapping mode that can be
    // scaled.
    beginRecord(SetMapMode);
    put16(Anisotropic);
    endRecord();
    beginRecord(SetWindowOrg);
    put16(0);
    put16(0);
    endRecord();
    beginRecord(SetWindowExt);
    put16(box.height());
    put16(box.width());
    endRecord();
    beginRecord(SetBkMode);
    put16(Transparent);
    endRecord();
    beginRecord(SetTextAlign);
    put16(0); // top left, the current position not updated
    endRecord();
}

// Remembers where the record starts so that endRecord can measure it. There is room for one start
// only: each record needs its endRecord before the next begins.
void WmfWriter::beginRecord(quint16 function)
{
    m_recordStart = m_records.size();
    put32(0); // size, filled in by endRecord
    put16(function);
}

void WmfWriter::endRecord()
{
    // Sizes are counted in words, so a record left odd by its text gets a zero byte before it is
    // measured.
    if ((m_records.size() - m_recordStart) % 2)
        m_records.append('\0');
    // The map mode record has 4 + 2 + 2 bytes, which makes 4 words. The number goes over the
    // placeholder, low byte first.
    const auto words = quint32((m_records.size() - m_recordStart) / 2);
    char* p = m_records.data() + m_recordStart;
    for (int i = 0; i < 4; ++i)
        p[i] = char((words >> (8 * i)) & 0xFF);
    // The standard header states the longest record.
    m_maxRecordWords = std::max(m_maxRecordWords, words);
}

void WmfWriter::put16(qint32 value)
{
    append16(m_records, value);
}

void WmfWriter::put32(quint32 value)
{
    append32(m_records, value);
}

void WmfWriter::putColor(const QColor& color)
{
    put32(colorRef(color));
}

// Objects stay in the table until the page ends, so a font or pen used again
// is selected, not created again.
int WmfWriter::objectFor(Kind kind, const QByteArray& key, const QByteArray& record)
{
    // The kind leads the key, so that a pen and a brush with equal parameters would stay apart.
    QByteArray fullKey = char(kind) + key;
    if (auto it = m_objectIndex.constFind(fullKey); it != m_objectIndex.constEnd())
        return *it;
    // The record arrives with its function and an empty size field, so beginRecord is not used and
    // endRecord only fills in the size.
    m_recordStart = m_records.size();
    m_records.append(record);
    endRecord();
    // Objects are deleted only in finish, so the order of creation is also the slot number a
    // reader gives them.
    const int index = int(m_objects.size());
    m_objects.append({kind, fullKey});
    m_objectIndex.insert(fullKey, index);
    return index;
}

// `current` is m_font, m_pen or m_brush. Each starts at -1, which no index equals, so the first
// selection is written.
void WmfWriter::select(int index, int& current)
{
    if (current == index)
        return;
    beginRecord(SelectObject);
    put16(index);
    endRecord();
    current = index;
}

// Builds the whole record first, because its bytes also serve as the key. m_font is tested along
// with m_lastFont since, before the first call, m_lastFont already equals a default font that has
// not been written.
void WmfWriter::setFont(const Font& font)
{
    // The font selected last is still selected: nothing to write.
    if (m_font >= 0 && m_lastFont == font)
        return;
    m_lastFont = font;
    QByteArray record;
    append32(record, 0);
    append16(record, CreateFontIndirect);
    // Negative asks for the character height; a positive number would mean the height of the whole
    // cell.
    append16(record, -font.height);
    append16(record, 0); // width: the face's own
    append16(record, 0); // escapement
    append16(record, 0); // orientation
    append16(record, font.weight);
    record.append(char(font.italic ? 1 : 0));
    record.append(char(font.underline ? 1 : 0));
    record.append('\0'); // strike out
    record.append('\0'); // ANSI character set
    record.append('\0'); // output precision
    record.append('\0'); // clip precision
    record.append('\0'); // quality
    record.append('\0'); // pitch and family
    // At most 31 bytes, so that the 32-byte field still ends in a zero.
    QByteArray face = WindowsCodePage::fromUnicode(font.face).left(FaceNameBytes - 1);
    face.append(QByteArray(FaceNameBytes - face.size(), '\0'));
    record.append(face);
    // mid(6) leaves out the size and the function, so that the parameters alone are the key.
    select(objectFor(Kind::Font, record.mid(6), record), m_font);
}

void WmfWriter::setTextColor(const QColor& color)
{
    // m_textColor starts black, as a reader's text colour does, so a page in black needs no
    // record.
    if (color == m_textColor)
        return;
    beginRecord(SetTextColor);
    putColor(color);
    endRecord();
    m_textColor = color;
}

void WmfWriter::setPen(const QColor& color, int width)
{
    QByteArray record;
    append32(record, 0);
    append16(record, CreatePenIndirect);
    append16(record, 0); // solid
    append16(record, width);
    // The width is a point in the record; this is its unused y.
    append16(record, 0);
    append32(record, colorRef(color));
    select(objectFor(Kind::Pen, record.mid(6), record), m_pen);
}

// The parameters are fixed, so repeated calls find the same object.
void WmfWriter::setNoPen()
{
    QByteArray record;
    append32(record, 0);
    append16(record, CreatePenIndirect);
    append16(record, NullPen);
    append16(record, 0);
    append16(record, 0);
    append32(record, 0);
    select(objectFor(Kind::Pen, record.mid(6), record), m_pen);
}

void WmfWriter::setBrush(const QColor& color)
{
    QByteArray record;
    append32(record, 0);
    append16(record, CreateBrushIndirect);
    append16(record, 0); // solid
    append32(record, colorRef(color));
    append16(record, 0);
    select(objectFor(Kind::Brush, record.mid(6), record), m_brush);
}

void WmfWriter::setNoBrush()
{
    QByteArray record;
    append32(record, 0);
    append16(record, CreateBrushIndirect);
    append16(record, NullBrush);
    append32(record, 0);
    append16(record, 0);
    select(objectFor(Kind::Brush, record.mid(6), record), m_brush);
}

void WmfWriter::moveTo(int x, int y)
{
    beginRecord(MoveTo);
    put16(y);
    put16(x);
    endRecord();
}

void WmfWriter::lineTo(int x, int y)
{
    beginRecord(LineTo);
    put16(y);
    put16(x);
    endRecord();
}

void WmfWriter::line(int x1, int y1, int x2, int y2)
{
    moveTo(x1, y1);
    lineTo(x2, y2);
}

void WmfWriter::rectangle(const QRect& rect)
{
    // Written as bottom, right, top, left. QRect::right() would be one less than x + width: a
    // rectangle at 10,20 of 100 by 50 writes 70, 110, 20, 10.
    beginRecord(Rectangle);
    put16(rect.y() + rect.height());
    put16(rect.x() + rect.width());
    put16(rect.y());
    put16(rect.x());
    endRecord();
}

void WmfWriter::textOut(int x, int y, const QString& text, const std::optional<QRect>& clip)
{
    // The count is a 16-bit number; this limit keeps it positive for readers that take it as
    // signed.
    const QByteArray chars = PageText::encode(text).left(0x7FFF);
    if (chars.isEmpty())
        return;
    beginRecord(ExtTextOut);
    put16(y);
    put16(x);
    // The true count, without the padding byte that endRecord may add.
    put16(int(chars.size()));
    put16(clip ? ClippedText : 0);
    if (clip) {
        put16(clip->x());
        put16(clip->y());
        put16(clip->x() + clip->width());
        put16(clip->y() + clip->height());
    }
    m_records.append(chars);
    endRecord();
}

QByteArray WmfWriter::finish()
{
    // A second call, such as writeTo after finish, must not add the deletions and the end record
    // again; the headers are built anew each time.
    if (!m_finished) {
        for (int i = 0; i < m_objects.size(); ++i) {
            beginRecord(DeleteObject);
            put16(i);
            endRecord();
        }
        beginRecord(0x0000); // end of file
        endRecord();
        m_finished = true;
    }

    QByteArray out;
    out.reserve(22 + 18 + m_records.size());
    append32(out, 0x9AC6CDD7);
    append16(out, 0); // handle
    append16(out, 0);
    append16(out, 0);
    append16(out, m_box.width());
    append16(out, m_box.height());
    append16(out, m_unitsPerInch);
    append32(out, 0);
    // The XOR of the ten words that stand before it.
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= quint16(quint8(out[i]) | quint8(out[i + 1]) << 8);
    append16(out, checksum);

    // endRecord keeps records to whole words, so the division loses nothing. A blank page has 44
    // bytes of opening records and 6 of end record: (18 + 50) / 2 = 34 words.
    const auto totalWords = quint32((18 + m_records.size()) / 2);
    append16(out, 1);      // in memory
    append16(out, 9);      // header words
    append16(out, 0x0300); // version
    append32(out, totalWords);
    append16(out, int(m_objects.size()));
    append32(out, m_maxRecordWords);
    append16(out, 0);
    out.append(m_records);
    return out;
}

Status WmfWriter::writeTo(const QString& path)
{
    QFile file(path);
    const QByteArray bytes = finish();
    // A short write or a failed flush counts as a failure too. Opening has already emptied the
    // file by then, so its old content is gone.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(bytes) == bytes.size() && file.flush())
        return Status::ok();
    return Status(ErrorCode::FileSystemError, file.errorString(), path);
}
