#pragma once
// The background sweep that reports again every closed document whose e-invoice report has not got
// through (no status, or "Server Error"), in the order of the device's chain, since the gateway
// takes a document only after the one before it. When the head of the queue keeps failing, the
// periodic passes wait longer each time before trying it again; a new sale does not wait, and as
// soon as one document gets through the whole backlog follows in the same pass. A document
// refused for its own content ("ERROR") is only retaken on demand (retryAllErrored).
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace korvi {

class DatabaseReaders;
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
    ~ZatcaRetryService();

    // The documents waiting for a report: the chain's by their counter, then those not signed yet
    // by creation time. A shop reports nearly all its sales, so the query goes by the partial
    // index of the pending ones and costs the same however many sales there are (the status is
    // kept from the other indexes led by it with "+"); a pass still reads it on a thread of its
    // own, so the window never waits for it.
    static constexpr const char* kPendingQuery =
        "SELECT s.id, e.counter FROM sales s LEFT JOIN zatca_einvoices e ON e.saleId = s.id"
        " WHERE +s.status = 'closed' AND (s.zatcaStatus IS NULL OR s.zatcaStatus = 'Server Error')"
        " ORDER BY e.counter IS NULL, e.counter, s.createdAt ASC, s.rowid ASC";

    // Arms the timers once: a pass after `first`, then one every `every`.
    void start();
    bool started() const { return _started; }
    bool running() const { return _running; }
    // One pass; never fails (a failure goes to the error log).
    QCoro::Task<void> runOnce();
    // A new document joined the queue: a pass now that tries the head without waiting for its
    // back-off, or, while a pass runs, one more round of it at its end.
    void requestPass();
    // A report has got through: when a pass stopped at a document whose own report was then under
    // way, the queue behind it goes now.
    void reportGotThrough();
    // Makes every rejected document pending again and starts a pass; the number reset.
    int retryAllErrored();

private:
    QCoro::Task<void> pass(bool probe);
    QCoro::Task<void> sweep(bool probe);
    DatabaseReaders& reader();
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
    bool _again = false;  // a pass was asked for while one ran
    bool _afterHead = false;  // a pass stopped at a head whose report was under way
    QTimer _first;
    QTimer _periodic;
    QHash<QString, Failing> _failing;
    std::unique_ptr<DatabaseReaders> _reader;  // made at the first pass, its connection kept
    std::shared_ptr<int> _alive = std::make_shared<int>(0);  // a pass awaiting a read outlives no service
};

}  // namespace korvi
