#pragma once

#include <QWidget>

// The conversion's progress drawn over its progress control: an outer box,
// an inner box one unit inside it as wide as the share done, and the share
// as a centred bold white percentage ("0%" to "100%"), its font made smaller
// until the text fits the bar's height ("Small Fonts" below 8 points).
class ConversionBar : public QWidget
{
    Q_OBJECT
public:
    explicit ConversionBar(QWidget* parent = nullptr);

    // Redraws only when the share or its text changes.
    void setShare(qint64 processed, qint64 total);
    QString text() const { return m_text; }
    int filledWidth() const;
    // The font the percentage is drawn in at the bar's present height.
    QFont textFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share = 0;
    QString m_text = QStringLiteral("0%");
};
