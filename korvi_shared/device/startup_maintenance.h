#pragma once
// The once-only start-up repairs of a running program, off the event loop: started after the
// first frame, they run one after the other on a worker thread over a connection of their own.
// Each repair's outcome comes back to the loop as it ends (its marker written, or its failure
// printed and logged for a retry at the next start), then the opening inventory entry (worked out
// on the worker, posted on the loop) and the caches. The cloud upload is held off meanwhile, so
// nothing is sent while the repairs queue rows.
#include "korvi_shared/device/startup_repairs.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace korvi {

class DatabaseService;

class StartupMaintenance : public QObject {
    Q_OBJECT
public:
    explicit StartupMaintenance(DatabaseService& service, QObject* parent = nullptr);
    ~StartupMaintenance() override;

    // Starts once; a second call does nothing. `finished` follows even when nothing is due.
    void start();
    bool isRunning() const { return _running; }
    bool isDone() const { return _done; }
    int total() const { return _total; }
    int done() const { return _finished; }

Q_SIGNALS:
    // One repair ended (`failed` when it did not commit); `done` of `total`.
    void progress(int done, int total, const QString& marker, bool failed);
    void finished();

private:
    void repairEnded(const GuardedRepair& repair, const std::optional<RepairResult>& result, const QString& error);
    void complete(const QString& failure);

    DatabaseService& _service;
    bool _running = false;
    bool _done = false;
    int _total = 0;
    int _finished = 0;
    std::optional<double> _openingValue;
    std::shared_ptr<std::atomic<bool>> _cancelled = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace korvi
