#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QSize>

class Record;

// Shows the picture held in a record's BLOB in an image control of a window.
// The picture is decoded on a worker thread, already scaled to fit the
// control, so that a picture of tens of megabytes neither freezes the
// windows nor holds its full-size pixels in memory; the control shows it
// when the decode is done. A BLOB that holds no picture clears the control,
// and one that cannot be decoded says so in the control.
class BlobImage : public QObject
{
    Q_OBJECT
public:
    explicit BlobImage(QObject* parent = nullptr);
    ~BlobImage() override;

    // The image control (WINDOW and FEQ): nothing is shown before it is set.
    void setControl(QLabel* control);
    QLabel* control() const { return m_control; }

    // Shows BLOB `blob` of `record` in the control. The control is cleared at
    // once; the decoded picture follows. A later Display replaces an earlier
    // one still decoding.
    void Display(const Record& record, int blob);
    void Display(const QByteArray& bytes);

    bool isDecoding() const { return m_decoding; }
    // The picture as the control shows it, null when none.
    const QImage& image() const { return m_image; }

    // The picture in `bytes` scaled down to fit `bound` (kept as it is when
    // smaller), decoded at that size where the format allows; null when the
    // bytes are no picture. Safe on any thread.
    static QImage decode(const QByteArray& bytes, const QSize& bound);

    // What the control says for a stored picture that cannot be decoded.
    static QString undecodableText();

signals:
    // A Display has ended: `shown` is false when the BLOB was empty or held
    // no picture.
    void displayed(bool shown);

private:
    QSize bound() const;
    void show(const QImage& image, bool empty);

    QPointer<QLabel> m_control;
    QFutureWatcher<QImage>* m_watcher = nullptr;
    quint64 m_generation = 0;
    bool m_decoding = false;
    QImage m_image;
};
