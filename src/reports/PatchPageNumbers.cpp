/*
 * Finds the first page-number placeholder in a metafile through overlapping reads and overwrites
 * it in place with text of the same length, so no other byte of the file moves.
 */
#include "reports/PatchPageNumbers.h"

#include <QFile>

namespace {

constexpr qint64 WindowSize = 256;
// The placeholder may straddle two reads, so windows overlap by one byte
// less than its length: every placement lies wholly inside some window.
constexpr qint64 WindowStep = 256 - 18;

} // namespace

QString PageNumberText(qint64 page, qint64 pages)
{
    const QString text = QStringLiteral("Page ") + QString::number(page).left(5) +
                         QStringLiteral(" of ") + QString::number(pages).left(5);
    // For page 3 of 12 the text has 12 characters, which leaves 7 blanks: 3 before it and 4 after.
    const qsizetype room = PageNumberPlaceholder.size() - text.size();
    return QString(room / 2, u' ') + text + QString(room - room / 2, u' ');
}

bool PatchPageNumber(const QString& page, qint64 number, qint64 pages)
{
    static const QByteArray placeholder = PageNumberPlaceholder.toLatin1();
    QFile file(page);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    // A placeholder at byte 250 is cut by the first window (0 to 255) but lies whole in the
    // second, which starts at 238.
    for (qint64 offset = 0;; offset += WindowStep) {
        if (!file.seek(offset))
            break;
        QByteArray window = file.read(WindowSize);
        if (window.isEmpty())
            break;
        const qsizetype p = window.indexOf(placeholder);
        if (p < 0) {
            // A short read means the end of the file was reached.
            if (window.size() < WindowSize)
                break;
            continue;
        }
        window.replace(p, placeholder.size(), PageNumberText(number, pages).toLatin1());
        // Reading moved the file position, so it must go back to the window's start before
        // writing.
        if (file.seek(offset))
            file.write(window);
        break;
    }
    return true;
}

void PatchPageNumbers(const QStringList& pages)
{
    const qint64 count = pages.size();
    for (qint64 i = 1; i <= count; ++i)
        PatchPageNumber(pages[i - 1], i, count);
}
