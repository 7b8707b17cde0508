/*
 * Compares the text of report pages with an expected text stored under a name, and explains a
 * mismatch by its differing lines. Pages are turned into one text with a heading for each, which
 * is then either written as the new expected text or compared with the stored one. On a mismatch
 * the text is also kept in the temporary folder.
 */
#include "GoldenText.h"

#include "reports/MetafileToText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>

namespace {

// Beside this source file, so that regenerated files land in the tree.
QString goldenFolder()
{
    // The path is fixed when this file is compiled, so the source tree must still be there when
    // the tests run.
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("golden"));
}

QStringList linesOf(const QString& text)
{
    // A closing newline leaves an empty last part, which is not a line: "a\nb\n" gives two lines,
    // not three.
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines that differ, as "-" (expected) and "+" (got) lines, each with
// its number in its own text, from a longest-common-subsequence walk.
QString lineDiff(const QStringList& expected, const QStringList& got)
{
    const qsizetype n = expected.size();
    const qsizetype m = got.size();
    // common[i][j] is the length of the longest common run of lines, gaps allowed, from expected
    // line i and got line j to the ends. The extra row and column of zeros stand for empty rests,
    // so the table is filled from the end.
    QList<QList<int>> common(n + 1, QList<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            common[i][j] = expected[i] == got[j] ? common[i + 1][j + 1] + 1
                                                 : std::max(common[i + 1][j], common[i][j + 1]);
    QString out;
    int shown = 0;
    constexpr int MostLines = 60;
    auto add = [&](QChar sign, qsizetype line, const QString& text) {
        // Lines past the limit are still counted, for the closing note on how many were left out.
        if (++shown <= MostLines)
            out += QStringLiteral("%1%2 |%3\n").arg(sign).arg(line + 1, 4).arg(text);
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == got[j]) {
            ++i;
            // A tie takes the expected line first, so a changed line shows its "-" before its "+".
            // The test for j == m must come first, as common[i][j + 1] would lie outside the
            // table.
            ++j;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            add(u'-', i, expected[i]);
            ++i;
        } else {
            add(u'+', j, got[j]);
            ++j;
        }
    }
    if (shown > MostLines)
        out += QStringLiteral("... %1 more differing lines\n").arg(shown - MostLines);
    return out;
}

bool writeFile(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile replaces the target only on commit, so a failed write leaves the former text
    // whole.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
}

} // namespace

namespace golden {

QString pagesText(const QStringList& pages)
{
    QString text;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // An unreadable page replaces the whole text with this one message, which then shows up in
        // the comparison.
        if (!MetafileToText(out, MetafileTextColumns, pages[p]))
            return QStringLiteral("(page %1 could not be read)\n").arg(p + 1);
        text += QStringLiteral("--- page %1 ---\n").arg(p + 1);
        // Line ends become plain newlines, the form in which the expected texts are written and
        // compared.
        text += QString::fromUtf8(out.data()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    return text;
}

::testing::AssertionResult matches(const QStringList& pages, const QString& name)
{
    return matchesText(pagesText(pages), name);
}

::testing::AssertionResult matchesText(const QString& got, const QString& name)
{
    const QString path = QDir(goldenFolder()).filePath(name + QStringLiteral(".txt"));
    // Only the value 1 switches to writing. Nothing is compared then, and the check succeeds if
    // the file could be written.
    if (qEnvironmentVariableIntValue("VELMORA_UPDATE_GOLDEN") == 1) {
        if (!writeFile(path, got))
            return ::testing::AssertionFailure() << "could not write " << (path).toStdString();
        return ::testing::AssertionSuccess() << "wrote " << (path).toStdString();
    }

    QFile file(path);
    // A missing expected text is a failure and is not created here, so a mistyped name cannot
    // pass.
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
               << "no expected text " << (path).toStdString()
               << "; run with VELMORA_UPDATE_GOLDEN=1 to write it from these pages:\n"
               << (got).toStdString();
    const QString expected = QString::fromUtf8(file.readAll());
    if (expected == got)
        return ::testing::AssertionSuccess();

    // Kept under the same name on each run, so a later mismatch replaces the text of an earlier
    // one.
    const QString kept =
        QDir::temp().filePath(QStringLiteral("velmora-golden/") + name + QStringLiteral(".txt"));
    const bool wasKept = writeFile(kept, got);
    return ::testing::AssertionFailure()
           << "the pages differ from " << (path).toStdString()
           << " (- expected, + got, by their line numbers):\n"
           << qPrintable(lineDiff(linesOf(expected), linesOf(got)))
           << (wasKept ? "the pages' text is in " + kept.toStdString()
                       : std::string("the pages' text could not be kept"))
           << "\nrun with VELMORA_UPDATE_GOLDEN=1 to take it as the expected text";
}

} // namespace golden
