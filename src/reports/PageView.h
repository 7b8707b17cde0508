#pragma once

#include "platform/reporting/WmfPlayer.h"

#include <QString>
#include <QWidget>

// One report page drawn from its metafile at the widget's size: the player
// draws the page's vectors and text for every paint, so the page is crisp
// at any zoom. Only the shown page is held in memory. A page whose file is
// missing or damaged shows a white page that says so.
class PageView : public QWidget
{
    Q_OBJECT
public:
    static inline const QString Unreadable =
        QStringLiteral("This page cannot be shown: its file is missing or damaged.");

    explicit PageView(QWidget* parent = nullptr);

    // Reads the page's file again, whether or not it is the page shown.
    void setPage(const QString& path);
    const QString& page() const { return m_path; }
    bool readable() const { return m_player.isValid(); }

    // Draws the page of `player` into `target`: white, the page, a frame.
    static void drawPage(QPainter& painter, const QRect& target, const WmfPlayer& player);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_path;
    WmfPlayer m_player;
};
