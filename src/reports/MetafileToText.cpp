#include "reports/MetafileToText.h"

#include "platform/reporting/PageText.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr quint16 ExtTextOut = 0x0A32;
// The option that cuts a text record to the rectangle it carries.
constexpr int ClippedText = 0x0004;
// The grid is filled from fixed 200-byte reads of the file.
constexpr qsizetype ReadSize = 200;

quint16 PeekUShort(const uchar* p)
{
    return quint16(p[0] | p[1] << 8);
}

qint64 PeekLong(const uchar* p)
{
    return qint32(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
}

// The bytes of the file at `offset`, as many as a 200-byte read gives
// there; missing bytes read as zero.
struct Window
{
    uchar bytes[ReadSize];
    qsizetype size;
};

Window readAt(const uchar* data, qsizetype fileSize, qint64 offset)
{
    Window w{};
    if (offset >= 0 && offset < fileSize) {
        w.size = std::min<qsizetype>(ReadSize, fileSize - qsizetype(offset));
        std::memcpy(w.bytes, data + offset, size_t(w.size));
    }
    return w;
}

} // namespace

bool MetafileToText(QIODevice& out, int lineWidth, const QString& metafileName)
{
    QFile file(metafileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const qsizetype fileSize = qsizetype(file.size());
    QByteArray copy;
    const uchar* data = fileSize > 0 ? file.map(0, fileSize) : nullptr;
    if (!data && fileSize > 0) {
        copy = file.readAll();
        data = reinterpret_cast<const uchar*>(copy.constData());
    }
    if (!data)
        return true;

    const Window head = readAt(data, fileSize, 0);
    const int left = PeekUShort(head.bytes + 6);
    const int top = PeekUShort(head.bytes + 8);
    const int right = PeekUShort(head.bytes + 10);
    const int bottom = PeekUShort(head.bytes + 12);
    const int width = right - left;
    const int height = bottom - top;
    // Without a box of some size no text has a place on the grid.
    if (width <= 0 || height <= 0)
        return true;
    const double XScale = double(MetafileTextColumns) / width;
    const double YScale = double(MetafileTextRows) / height;
    const qint64 first = 22 + 2 * qint64(PeekUShort(head.bytes + 24));
    const qint64 end = 22 + 2 * (qint64(PeekLong(head.bytes + 28)) & 0xFFFFFFFF);

    // One character a place: text the page marks as UTF-8 takes as many
    // places as it has characters, as code-page text does.
    std::vector<QChar> grid(size_t(MetafileTextRows) * MetafileTextColumns, QChar(u' '));

    for (qint64 offset = first; offset < end;) {
        const Window record = readAt(data, fileSize, offset);
        // A record that is cut off before its size, or has none, ends the
        // walk: the next record cannot be found from it.
        if (record.size < 6)
            break;
        const qint64 words = PeekLong(record.bytes) & 0xFFFFFFFF;
        if (words == 0)
            break;
        if (PeekUShort(record.bytes + 4) == ExtTextOut && record.size >= 14) {
            const int y = PeekUShort(record.bytes + 6);
            const int x = PeekUShort(record.bytes + 8);
            const int count = PeekUShort(record.bytes + 10);
            const int options = PeekUShort(record.bytes + 12);
            const qsizetype at = (options & 0xFF) ? 22 : 14;
            const qsizetype length = std::clamp<qsizetype>(record.size - at, 0, count);
            const QString chars =
                PageText::decode(reinterpret_cast<const char*>(record.bytes + at), length);
            qsizetype shown = chars.size();
            while (shown > 0 && chars[shown - 1] == u' ')
                --shown;
            const int row = std::max(1, int(y * YScale + 0.5));
            int column = std::max(1, int(x * XScale + 0.5));
            int endColumn = MetafileTextColumns + 1; // just past the text's room
            // Text cut to a rectangle on the page keeps to its rectangle's
            // columns on the grid too, so that a value the page prints in
            // narrower letters than the grid's never runs into the next
            // column: text that would run past the rectangle's end moves
            // back towards its start (a right-aligned amount stays whole),
            // and what the rectangle cannot hold is cut.
            if ((options & ClippedText) && record.size >= 22) {
                const int clipLeft = std::max(1, int(PeekUShort(record.bytes + 14) * XScale + 0.5));
                const int clipRight = int(PeekUShort(record.bytes + 18) * XScale + 0.5);
                endColumn = std::clamp(clipRight, 1, MetafileTextColumns + 1);
                if (column + shown > endColumn)
                    column = std::max<qsizetype>(clipLeft, endColumn - shown);
            }
            // Text whose place lies beyond the box is left out rather than
            // put on a row or column it does not belong to.
            const bool inBox = x >= left && x <= right && y >= top && y <= bottom;
            if (shown > 0 && inBox && row <= MetafileTextRows && column < endColumn &&
                column <= MetafileTextColumns) {
                const qsizetype room = endColumn - column;
                std::copy_n(chars.constData(), std::min(shown, room),
                            grid.begin() + (row - 1) * MetafileTextColumns + (column - 1));
            }
        }
        offset += 2 * words;
    }

    const int keep = std::clamp(lineWidth, 0, MetafileTextColumns);
    QByteArray text;
    text.reserve(4096);
    for (int r = 0; r < MetafileTextRows; ++r) {
        const QChar* row = grid.data() + size_t(r) * MetafileTextColumns;
        int last = MetafileTextColumns;
        while (last > 0 && row[last - 1] == u' ')
            --last;
        if (last == 0)
            continue;
        // The page's characters in the desktop's text encoding.
        text.append(QString(row, std::min(last, keep)).toUtf8());
        text.append("\r\n");
    }
    return text.isEmpty() || out.write(text) == text.size();
}
