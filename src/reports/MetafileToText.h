#pragma once

#include <QString>

class QIODevice;

// The character grid a page's text is placed on.
constexpr int MetafileTextRows = 150;
constexpr int MetafileTextColumns = 200;

// Appends the text of one page metafile to an open text file: every
// ExtTextOut record goes onto a grid of 150 rows of 200 characters by its
// reference point scaled to the page's bounding box, and the rows that are
// not blank follow each other as lines of at most `lineWidth` characters,
// read in code page 1252 and written in UTF-8.
// A page that cannot be opened or read adds nothing. False only when
// writing to `out` failed.
bool MetafileToText(QIODevice& out, int lineWidth, const QString& metafileName);
