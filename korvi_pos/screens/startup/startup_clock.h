#pragma once
// The waits of the start-up screens, behind a small interface so that the tests run them on a
// clock of their own instead of real time.
#include <QObject>
#include <QTimer>

#include <functional>

namespace korvi {

class StartupClock {
public:
    virtual ~StartupClock() = default;
    // Runs `fn` on the loop after `ms`, unless `context` is gone by then.
    virtual void after(int ms, QObject* context, std::function<void()> fn) = 0;
};

class TimerStartupClock : public StartupClock {
public:
    void after(int ms, QObject* context, std::function<void()> fn) override { QTimer::singleShot(ms, context, std::move(fn)); }
};

}  // namespace korvi
