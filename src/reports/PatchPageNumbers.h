#pragma once

#include <QString>
#include <QStringList>

// The text every page may carry for its number.
inline const QString PageNumberPlaceholder = QStringLiteral("Page xxxxx of xxxxx");

// "Page i of N" with each number cut to its first five digits, centred in
// the 19 characters of the placeholder (the odd blank goes to the right).
QString PageNumberText(qint64 page, qint64 pages);

// Writes "Page `number` of `pages`" over the first placeholder of one page;
// false when the page could not be opened (it is left as it is).
bool PatchPageNumber(const QString& page, qint64 number, qint64 pages);

// Writes "Page i of N" over the first placeholder of every page of the
// list, i being the page's place in the list and N its length. A page that
// cannot be opened, or has no placeholder, is left as it is.
void PatchPageNumbers(const QStringList& pages);
