/*
 * Provides two clocks behind one interface: one on Qt's event loop, and one that runs callbacks
 * inside advance(). Both hand out ids from 1 upwards, so callers can keep 0 for "no timer", and
 * both settle a timer's own state before calling back, so a callback may cancel or start timers.
 */
#include "korvi_shared/sync/sync_timers.h"

#include <QElapsedTimer>
#include <QTimer>

#include <unordered_map>

namespace korvi {

namespace {

class QtSyncTimers : public SyncTimers {
public:
    QtSyncTimers() { _clock.start(); }
    qint64 nowMs() const override { return _clock.elapsed(); }
    Id start(qint64 delayMs, bool repeat, std::function<void()> fn) override {
        const Id id = _next++;
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(!repeat);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, [this, id, repeat, fn = std::move(fn)] {
            // Forgotten before the call: the callback may start or cancel timers itself.
            std::function<void()> call = fn;
            if (!repeat) release(id);
            call();
        });
        timer->start(int(std::max<qint64>(0, delayMs)));
        _timers.emplace(id, std::move(timer));
        return id;
    }
    void cancel(Id id) override { release(id); }
    bool isActive(Id id) const override { return _timers.count(id) > 0; }

private:
    void release(Id id) {
        auto it = _timers.find(id);
        if (it == _timers.end()) return;
        it->second->stop();
        // The timer may be the one whose signal is running: delete it once that returns.
        it->second.release()->deleteLater();
        _timers.erase(it);
    }

    QElapsedTimer _clock;
    Id _next = 1;
    std::unordered_map<Id, std::unique_ptr<QTimer>> _timers;
};

}  // namespace

std::shared_ptr<SyncTimers> SyncTimers::system() { return std::make_shared<QtSyncTimers>(); }

SyncTimers::Id ManualSyncTimers::start(qint64 delayMs, bool repeat, std::function<void()> fn) {
    const Id id = _next++;
    // A repeating timer steps by at least 1 ms; with a step of 0, advance() would find it due
    // forever.
    const qint64 interval = std::max<qint64>(repeat ? 1 : 0, delayMs);
    _timers.emplace(id, Entry{_now + std::max<qint64>(0, delayMs), interval, repeat, std::move(fn)});
    return id;
}

void ManualSyncTimers::advance(qint64 ms) {
    const qint64 until = _now + ms;
    for (;;) {
        auto due = _timers.end();
        for (auto it = _timers.begin(); it != _timers.end(); ++it) {
            // The strict comparison lets the lowest id win when two timers fall due together.
            if (it->second.due <= until && (due == _timers.end() || it->second.due < due->second.due)) due = it;
        }
        if (due == _timers.end()) break;
        _now = due->second.due;
        // Copied out because the entry may be erased before the call, here or by the callback.
        std::function<void()> fn = due->second.fn;
        if (due->second.repeat) {
            // A 5 000 ms repeat under advance(12 000) fires at 5 000 and 10 000, then waits for 15
            // 000 while the clock stops at 12 000.
            due->second.due += due->second.interval;
        } else {
            _timers.erase(due);
        }
        fn();
    }
    _now = until;
}

}  // namespace korvi
