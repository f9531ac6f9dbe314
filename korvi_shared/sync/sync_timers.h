#pragma once
// The timers of the cloud client (reconnection, ping watch, acknowledgement flush, status
// re-check, recovery waits) go through this interface, so that tests can drive minutes of
// state by moving a clock instead of waiting.
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

namespace korvi {

class SyncTimers {
public:
    using Id = quint64;
    virtual ~SyncTimers() = default;
    // Milliseconds on a monotonic clock.
    virtual qint64 nowMs() const = 0;
    // Runs `fn` after `delayMs` (and again every `delayMs` when repeating) until cancelled.
    virtual Id start(qint64 delayMs, bool repeat, std::function<void()> fn) = 0;
    virtual void cancel(Id id) = 0;
    virtual bool isActive(Id id) const = 0;

    // The event loop's timers.
    static std::shared_ptr<SyncTimers> system();
};

// A clock that only moves when told: advance() fires every timer that falls due, in order.
class ManualSyncTimers : public SyncTimers {
public:
    qint64 nowMs() const override { return _now; }
    Id start(qint64 delayMs, bool repeat, std::function<void()> fn) override;
    void cancel(Id id) override { _timers.erase(id); }
    bool isActive(Id id) const override { return _timers.count(id) > 0; }
    void advance(qint64 ms);
    std::size_t pending() const { return _timers.size(); }

private:
    struct Entry {
        qint64 due = 0;
        qint64 interval = 0;
        bool repeat = false;
        std::function<void()> fn;
    };
    qint64 _now = 0;
    Id _next = 1;
    std::map<Id, Entry> _timers;
};

}  // namespace korvi
