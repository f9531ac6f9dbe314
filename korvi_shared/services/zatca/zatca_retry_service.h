#pragma once
// The background sweep that reports again every closed document whose e-invoice report has not got
// through (no status, or "Server Error"), 25 at a time, oldest first. A document that keeps failing
// waits longer each time so that it never holds back newer ones; a rejected ("ERROR") document is
// only retaken on demand (retryAllErrored).
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace korvi {

class DatabaseService;

class ZatcaRetryService {
public:
    static constexpr int kBatch = 25;
    static constexpr std::chrono::seconds kFirstDelay{30};
    static constexpr std::chrono::seconds kInterval{120};

    // When the passes run after start(): the program keeps 30 s and 120 s; tests shorten them.
    struct Schedule {
        std::chrono::milliseconds first;
        std::chrono::milliseconds every;
    };

    // `now` gives the time the back-off is measured in (the clock, unless a test sets one).
    explicit ZatcaRetryService(DatabaseService& service,
                               std::function<std::chrono::steady_clock::time_point()> now = {},
                               Schedule schedule = {kFirstDelay, kInterval});

    // Arms the timers once: a pass after `first`, then one every `every`.
    void start();
    bool started() const { return _started; }
    bool running() const { return _running; }
    // One pass; never fails (a failure goes to the error log).
    QCoro::Task<void> runOnce();
    // Makes every rejected document pending again and starts a pass; the number reset.
    int retryAllErrored();

private:
    QCoro::Task<void> sweep();
    bool backedOff(const QString& saleId) const;

    struct Failing {
        int times = 0;
        std::chrono::steady_clock::time_point notBefore;
    };

    DatabaseService& _service;
    std::function<std::chrono::steady_clock::time_point()> _now;
    Schedule _schedule;
    bool _started = false;
    bool _running = false;
    QTimer _first;
    QTimer _periodic;
    QHash<QString, Failing> _failing;
};

}  // namespace korvi
