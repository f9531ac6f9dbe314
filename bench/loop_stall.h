#pragma once
// How long the window would have stood still: the longest gap between 1 ms ticks of the event
// loop while a watch lives, a call that runs on the loop itself included (mark() after it).
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace korvi::bench {

class LoopStallWatch {
public:
    LoopStallWatch() {
        _tick.setInterval(1);
        QObject::connect(&_tick, &QTimer::timeout, [this] { mark(); });
        _gap.start();
        _tick.start();
    }
    void mark() {
        _longest = std::max(_longest, _gap.nsecsElapsed() / 1e6);
        _gap.restart();
    }
    double longestMs() {
        mark();
        return _longest;
    }

private:
    QTimer _tick;
    QElapsedTimer _gap;
    double _longest = 0;
};

}  // namespace korvi::bench
