#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the paints of a widget, to show that it stayed live while
// something else waited or worked.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    int m_paints = 0;
};
