#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// One cell of the thumbnail grid. Its page is read and drawn only when the
// cell is first painted at a size (so only cells on the screen cost
// anything), and kept as a picture of that size until the page or the size
// changes.
class PageThumbnail : public QWidget
{
    Q_OBJECT
public:
    PageThumbnail(int cell, QWidget* parent = nullptr);

    int cell() const { return m_cell; }
    void setPage(const QString& path);
    const QString& page() const { return m_path; }
    // Whether the cell's picture has been drawn (for tests of the lazy drawing).
    bool drawn() const { return !m_picture.isNull(); }

signals:
    void clicked(int cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_cell;
    QString m_path;
    QPixmap m_picture;
};
