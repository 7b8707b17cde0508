/*
 * Decodes a stored picture on a pool thread and shows it in a label. Display clears the label,
 * numbers the request and hands the bytes to decode on the global thread pool; a promise and its
 * watcher bring the result back to the object's own thread, where show puts it up. Only the newest
 * request may reach the label, which the generation counter ensures.
 */
#include "ui/BlobImage.h"

#include "platform/storage/Record.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPromise>
#include <QThreadPool>
#include <memory>

BlobImage::BlobImage(QObject* parent) : QObject(parent) {}

BlobImage::~BlobImage()
{
    // A decode still running finishes on its own; its result is dropped.
    if (m_watcher)
        m_watcher->disconnect(this);
}

void BlobImage::setControl(QLabel* control)
{
    m_control = control;
    if (control)
        control->setAlignment(Qt::AlignCenter);
}

QString BlobImage::undecodableText()
{
    return QStringLiteral("The stored picture cannot be shown.");
}

// A control not yet laid out can report a tiny contents rectangle, so anything under 16 pixels
// either way falls back to the minimum size, then to the size hint. The result is null without a
// control and otherwise at least 16 x 16.
QSize BlobImage::bound() const
{
    if (!m_control)
        return {};
    QSize size = m_control->contentsRect().size();
    if (size.width() < 16 || size.height() < 16)
        size = m_control->minimumSize();
    if (size.width() < 16 || size.height() < 16)
        size = m_control->sizeHint();
    return size.expandedTo(QSize(16, 16));
}

QImage BlobImage::decode(const QByteArray& bytes, const QSize& bound)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && bound.isValid() &&
        (size.width() > bound.width() || size.height() > bound.height()))
        // JPEG decodes straight at a fraction of its size; other formats
        // are scaled by the reader after decoding.
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull() || !bound.isValid())
        return image;
    // The reader reports the size before rotation. With a bound of 400 x 300, a 4000 x 3000 photo
    // marked as turned is read at 400 x 300, comes out as 300 x 400 and is cut here to 225 x 300.
    if (image.width() > bound.width() || image.height() > bound.height())
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

void BlobImage::Display(const Record& record, int blob)
{
    Display(record.blob(blob));
}

void BlobImage::Display(const QByteArray& bytes)
{
    if (!m_control)
        return;
    const quint64 generation = ++m_generation;
    m_image = QImage();
    m_control->clear();
    if (bytes.isEmpty()) {
        show(QImage(), true);
        return;
    }
    m_decoding = true;
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    if (m_watcher)
        m_watcher->disconnect(this);
    m_watcher = new QFutureWatcher<QImage>(this);
    QFutureWatcher<QImage>* watcher = m_watcher;
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (watcher == m_watcher)
            m_watcher = nullptr;
        // An empty Display leaves the running watcher connected, so a decode begun as generation 1
        // can finish when the counter is 2 and must be dropped.
        if (generation != m_generation)
            return;
        m_decoding = false;
        show(watcher->future().resultCount() > 0 ? watcher->future().result() : QImage(), false);
    });
    // Set only after the connection, so that a quick finish is not missed.
    watcher->setFuture(future);
    // Measured here because widgets may not be touched from the worker, which gets only copies and
    // the shared promise.
    const QSize fit = bound();
    QThreadPool::globalInstance()->start([promise, bytes, fit] {
        promise->start();
        promise->addResult(decode(bytes, fit));
        promise->finish();
    });
}

void BlobImage::show(const QImage& image, bool empty)
{
    m_image = image;
    if (m_control) {
        if (!image.isNull())
            m_control->setPixmap(QPixmap::fromImage(image));
        else if (!empty)
            m_control->setText(undecodableText());
    }
    emit displayed(!image.isNull());
}
