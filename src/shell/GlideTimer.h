#pragma once

#include <functional>
#include <memory>

class QObject;

// The pause between two steps of a moving text: `tick` runs every
// `intervalMs` until stop. The program's own measures elapsed time on the
// monotonic clock, so midnight passing changes nothing; tests step it by hand.
class GlideTimer
{
public:
    virtual ~GlideTimer() = default;
    virtual void start(int intervalMs, std::function<void()> tick) = 0;
    virtual void stop() = 0;

    // The program's timer, owned by `context`'s lifetime as well.
    static std::unique_ptr<GlideTimer> make(QObject* context);
};
