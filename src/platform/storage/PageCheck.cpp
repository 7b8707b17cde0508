/*
 * Decides at a small cost whether a SQLite file is whole enough to open. The header is checked
 * against the file's size first, since the page count and page size taken from it bound the page
 * numbers followed afterwards. Then come the chain of free pages and the b-trees, walked level by
 * level down to the one above the leaves. A file that passes is remembered in a table shared by
 * the process under a mutex, and a later check with the same header and size returns before either
 * walk. The first fault found ends the check with InvalidDataFile.
 */
#include "platform/storage/PageCheck.h"

#include "platform/storage/FileLock.h"

#include <QByteArray>
#include <QMutex>
#include <map>
#include <set>
#include <tuple>

namespace {

const char* const SqliteMagic = "SQLite format 3";

// Reads n bytes, highest first, as SQLite stores its numbers: the bytes 10 00 (hex) give 4096.
// Nothing here checks the range, so a caller has to know that at + n lies within the bytes.
quint64 bigEndian(const QByteArray& bytes, int at, int n)
{
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | quint8(bytes[at + i]);
    return v;
}

// The files that passed, by file, with the header and size they had: a
// commit changes the header's change counter.
QMutex passedMutex;
// Keyed by device and inode, not by name, so two paths to one file share an entry. The whole
// 100-byte header is kept, so a change to a header field also ends the match.
std::map<std::pair<unsigned long long, unsigned long long>, std::pair<QByteArray, qint64>> passed;

Status damaged(const QString& name, const QString& why)
{
    return Status(ErrorCode::InvalidDataFile, why, name);
}

} // namespace

// The order matters: each part relies on limits that the part before it has proved. Pages are
// numbered from 1, and page 1 begins with the 100-byte file header.
Status PageCheck::check(const FileLock& file, const std::vector<quint32>& roots,
                        const QString& name)
{
    const QByteArray head = file.read(0, 100);
    if (head.size() < 100 || !head.startsWith(SqliteMagic))
        return damaged(name, QStringLiteral("not a data file"));
    // The field has two bytes and cannot hold 65536, so the format writes that size as 1.
    quint64 pageSize = bigEndian(head, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 5000 & 4999
    // is not.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return damaged(name, QStringLiteral("the page size is not valid"));
    const qint64 size = file.fileSize();
    const quint64 counter = bigEndian(head, 24, 4);
    // The page count in the header holds when its change counters agree;
    // else (a file of an old writer) the size gives it.
    quint64 pages = bigEndian(head, 28, 4);
    if (counter != bigEndian(head, 92, 4) || pages == 0) {
        if (quint64(size) % pageSize != 0)
            return damaged(name, QStringLiteral("the file ends inside a page"));
        // With 4096-byte pages a file of 8192 bytes has 2 pages. The remainder was ruled out
        // above, and the 100 bytes already read mean that there is at least one page.
        pages = quint64(size) / pageSize;
    } else if (quint64(size) < pageSize * pages) {
        return damaged(name, QStringLiteral("the file is truncated"));
    } else if (quint64(size) != pageSize * pages) {
        return damaged(name, QStringLiteral("the file's size is not its page count times its "
                                            "page size"));
    }
    const auto id = std::make_pair(file.device(), file.inode());
    {
        // The mutex is held for the lookup alone, so a long walk of one file does not hold up the
        // check of another. Two threads may then walk the same file at once, and both store the
        // same result.
        QMutexLocker guard(&passedMutex);
        const auto found = passed.find(id);
        if (found != passed.end() && found->second == std::make_pair(head, size))
            return {};
    }
    const auto inside = [&](quint64 page) { return page >= 1 && page <= pages; };
    const auto readPage = [&](quint64 page) {
        return file.read(qint64((page - 1) * pageSize), int(pageSize));
    };

    // The free pages: the chain of trunk pages and the leaves each lists.
    const quint64 freeCount = bigEndian(head, 36, 4);
    // Page 1 holds the header and is never free, so a valid count stays below the page count.
    if (freeCount >= pages)
        return damaged(name, QStringLiteral("more pages are free than the file has"));
    quint64 trunk = bigEndian(head, 32, 4);
    // Page number 0 ends the chain. The count of trunks seen also stops a chain that loops back on
    // itself, which would otherwise never end.
    for (quint64 seen = 0; trunk != 0; ++seen) {
        if (!inside(trunk) || seen > freeCount)
            return damaged(name, QStringLiteral("the list of free pages leaves the file"));
        const QByteArray page = readPage(trunk);
        if (quint64(page.size()) != pageSize)
            return damaged(name, QStringLiteral("the file is truncated"));
        const quint64 leaves = bigEndian(page, 4, 4);
        // A trunk page holds the next trunk's number, the leaf count and then four bytes per leaf.
        // With 4096-byte pages at most 1022 fit, and the last ends at 8 + 4 * 1022 = 4096, so the
        // reads below stay in the page.
        if (leaves > pageSize / 4 - 2)
            return damaged(name, QStringLiteral("a page of the free list is damaged"));
        for (quint64 i = 0; i < leaves; ++i)
            if (!inside(bigEndian(page, int(8 + 4 * i), 4)))
                return damaged(name, QStringLiteral("the list of free pages leaves the file"));
        trunk = bigEndian(page, 0, 4);
    }

    // The b-trees, one level at a time. Every leaf of a b-tree lies at the
    // same depth, so the leftmost path tells which level holds the leaves;
    // those are only checked to lie inside the file.
    int innerRead = 0;
    // The set drops roots given twice and adds the schema's root. The page budget innerRead is
    // shared by all the trees: once it is spent, the remaining ones only have their root number
    // checked.
    std::set<quint32> trees(roots.begin(), roots.end());
    trees.insert(1);
    for (quint32 root : trees) {
        if (!inside(root))
            return damaged(name, QStringLiteral("a key or table begins beyond the file's end"));
        std::vector<quint64> level{root};
        // The depth limit ends the walk even when damaged pages point back to a page above them.
        for (int depth = 0; !level.empty() && depth < 64; ++depth) {
            std::vector<quint64> next;
            bool leaves = false;
            for (quint64 number : level) {
                if (innerRead >= MaxInnerPages)
                    break;
                const QByteArray page = readPage(number);
                if (quint64(page.size()) != pageSize)
                    return damaged(name, QStringLiteral("the file is truncated"));
                ++innerRead;
                // On page 1 the b-tree header comes after the file header.
                const int at = number == 1 ? 100 : 0;
                const quint8 type = quint8(page[at]);
                if (type == 0x0D || type == 0x0A) {
                    leaves = true;
                    continue;
                }
                if (type != 0x05 && type != 0x02)
                    return damaged(name, QStringLiteral("a page of a key or table is damaged"));
                const quint64 cells = bigEndian(page, at + 3, 2);
                // An inner page has a 12-byte header, then two bytes per cell. This keeps the
                // whole cell pointer array inside the page before it is read.
                if (at + 12 + 2 * cells > pageSize)
                    return damaged(name, QStringLiteral("a page of a key or table is damaged"));
                // One round more than there are cells: the rightmost child stands in the page
                // header, not in a cell.
                for (quint64 i = 0; i <= cells; ++i) {
                    quint64 child;
                    if (i == cells) {
                        child = bigEndian(page, at + 8, 4);
                    } else {
                        const quint64 cell = bigEndian(page, int(at + 12 + 2 * i), 2);
                        if (cell + 4 > pageSize)
                            return damaged(name,
                                           QStringLiteral("a page of a key or table is damaged"));
                        child = bigEndian(page, int(cell), 4);
                    }
                    if (!inside(child) || child == 1)
                        return damaged(name,
                                       QStringLiteral("a key or table names a page beyond the "
                                                      "file's end"));
                    next.push_back(child);
                }
            }
            if (leaves || next.empty())
                break;
            // The children of this level are leaves when the first of them is.
            const QByteArray first = readPage(next.front());
            if (quint64(first.size()) != pageSize)
                return damaged(name, QStringLiteral("the file is truncated"));
            // Page 1 was refused as a child above, so the type is at offset 0 here.
            const quint8 type = quint8(first[0]);
            if (type == 0x0D || type == 0x0A)
                break;
            level = std::move(next);
        }
    }
    // Reached only when nothing was found wrong. The entry replaces the file's older one, so the
    // table keeps one entry per file; a file that failed is walked again next time.
    QMutexLocker guard(&passedMutex);
    passed[id] = std::make_pair(head, size);
    return {};
}
