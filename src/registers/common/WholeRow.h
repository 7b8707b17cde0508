#pragma once

#include <QCoro/QCoroTask>

class ErrorReporter;
class FileManager;

// A list hands its row on without its blobs; a form that shows a picture
// reads the row in the buffer again whole before its window opens, waiting
// for another station's commit as every read of a window does. A row gone
// meanwhile keeps what the list showed, without a word; a lock that outlasts
// the wait is said once, and the form shows the row without its picture
// (which a save then leaves as stored: a blob not read is not written).
QCoro::Task<> ReadWholeRow(FileManager& file, ErrorReporter& errors, int blob);
