#pragma once

#include "data/ConversionDisplay.h"

#include <QWidget>

class ConversionBar;
class QLabel;

// The "File Conversion" window: a panel with the drawn progress bar and the
// text line "Records processed N from M". Closing it stops the conversion.
class ConversionWindow : public QWidget, public ConversionDisplay
{
    Q_OBJECT
public:
    explicit ConversionWindow(const QString& displayName);

    void progress(qint64 processed, qint64 total) override;
    bool closedByUser() const override { return m_closed; }
    void paintNow() override;

    ConversionBar* bar() const { return m_bar; }

    // Where a window of `size` stands within `room` without covering
    // `starter`, the window that was active when the conversion began:
    // centred across, below the starter, else above it, else in the middle.
    static QPoint placeBeside(const QRect& room, const QRect& starter, QSize size);
    QString infoString() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Beside the window that was active, inside the frame's workspace when
    // the frame is open, else on the screen.
    void place();

    ConversionBar* m_bar;
    QLabel* m_info;
    bool m_closed = false;
};
