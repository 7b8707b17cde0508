#pragma once

#include <QString>
#include <QStringList>

class Record;

// Putting a picture file into a record's BLOB, and the picture buttons' file
// filter.

// Reads the whole file `fileName` (clipped to 255 characters) into BLOB
// `blob` of `record`; the record itself is not written. False when the file
// cannot be opened or read, and then the BLOB keeps what it held: the file
// is read in full before the BLOB is touched.
bool LoadFileToBlob(const QString& fileName, Record& record, int blob);

// The picture buttons' filter: pairs of description and pattern joined by
// "|", as the file dialogs of the desktop take it.
QString ImageFileFilter();

// The same filter as a file dialog of the toolkit takes it, one
// "description (patterns)" per pair.
QStringList ImageNameFilters(const QString& filter = ImageFileFilter());
