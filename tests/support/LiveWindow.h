#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

// A window of its own that is repainted every 50 ms and counts its paints:
// while it goes on painting, the event loop runs, so whatever waits meanwhile
// holds no window up.
struct LiveWindow : QObject
{
    QWidget widget;
    QTimer repaint;
    int paints = 0;

    LiveWindow()
    {
        widget.resize(100, 100);
        widget.show();
        widget.installEventFilter(this);
        connect(&repaint, &QTimer::timeout, &widget, [this] { widget.update(); });
        repaint.start(50);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
