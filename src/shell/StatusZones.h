#pragma once

#include <QWidget>
#include <array>

class QLabel;

// The frame's six status-bar zones side by side, none over another: zones
// 1, 2, 3, 5 and 6 have their set widths, zone 4 takes what is left; when
// the bar is too narrow for that, every zone shrinks in proportion.
class StatusZones : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Count = 6;
    static constexpr int Gap = 2;

    explicit StatusZones(QWidget* parent);

    // Zone 1 to 6.
    QLabel* zone(int number) const { return m_zones.at(number - 1); }
    // The widths in pixels; 0 is the zone that takes what is left, for which
    // `flexibleWidth` is the least it wants before the others shrink.
    void setWidths(const std::array<int, Count>& widths, int flexibleWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    std::array<QLabel*, Count> m_zones{};
    std::array<int, Count> m_widths{};
    int m_flexible = 0;
};
