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
    QString infoString() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ConversionBar* m_bar;
    QLabel* m_info;
    bool m_closed = false;
};
