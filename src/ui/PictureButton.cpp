#include "ui/PictureButton.h"

#include "platform/files/ErrorReporter.h"
#include "platform/storage/Record.h"
#include "ui/BlobImage.h"
#include "ui/ImageFiles.h"

#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>

namespace {

// Whether `bytes` are a picture of a format that can be shown, judged from
// its header without decoding it.
bool isPicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    return reader.canRead();
}

} // namespace

QCoro::Task<bool> ChoosePicture(QWidget* window, ErrorReporter& errors, Record& record, int blob,
                                BlobImage& image)
{
    QPointer<QFileDialog> dialog = new QFileDialog(window ? window->window() : nullptr);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The toolkit's own dialog: the same on every desktop and under test.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters(ImageNameFilters());
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return false;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return false;
    const QString fileName = chosen.first();
    // Read into a scratch buffer first, so that a refused file leaves the
    // record whole.
    Record loaded(record.layout());
    if (!LoadFileToBlob(fileName, loaded, blob)) {
        errors.show(Message{QStringLiteral("Picture Not Loaded"),
                            QStringLiteral("The file %1 cannot be read.").arg(fileName),
                            MessageIcon::Exclamation, MessageButton::Ok, MessageButton::Ok});
        co_return false;
    }
    if (!isPicture(loaded.blob(blob))) {
        errors.show(Message{QStringLiteral("Picture Not Loaded"),
                            QStringLiteral("The file %1 is not a picture.").arg(fileName),
                            MessageIcon::Exclamation, MessageButton::Ok, MessageButton::Ok});
        co_return false;
    }
    record.setBlob(blob, loaded.blob(blob));
    image.Display(record, blob);
    co_return true;
}
