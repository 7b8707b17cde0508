#pragma once

#include <QCoro/QCoroTask>

class BlobImage;
class ErrorReporter;
class QWidget;
class Record;

// The picture button of an equipment form: the user picks a picture file
// (ImageFileFilter), it is read into BLOB `blob` of the form's record
// (LoadFileToBlob) and shown in `image`. A file that cannot be read or holds
// no picture is refused with a message, and the record and the picture shown
// stay as they were. The picture reaches the data file only when the form's
// record is written. True when a picture was taken.
QCoro::Task<bool> ChoosePicture(QWidget* window, ErrorReporter& errors, Record& record, int blob,
                                BlobImage& image);
