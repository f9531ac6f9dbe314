#include "korvi_pos/screens/reports/report_generator.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/utils/app_log.h"

#include <QFile>
#include <QFutureWatcher>
#include <QScopeGuard>
#include <QPointer>

#include <QCoro/QCoroTask>

namespace korvi {

ReportGenerator::ReportGenerator(QString logTag, QObject* parent) : QObject(parent), _logTag(std::move(logTag)) {
    _poll.setInterval(kProgressMs);
    connect(&_poll, &QTimer::timeout, this, &ReportGenerator::watchProgress);
}

ReportGenerator::~ReportGenerator() {
    if (_progress) _progress->cancel();
}

bool ReportGenerator::start(const QString& databasePath, Job job) {
    return start(databasePath, PagedJob([job = std::move(job)](SqliteDatabase& db, doc::DocumentProgress&) { return job(db); }));
}

bool ReportGenerator::start(const QString& databasePath, PagedJob job) {
    if (_busy || databasePath.isEmpty()) return false;
    const quint64 generation = ++_generation;
    _busy = true;
    _abandoned = false;
    _firstPageShown = false;
    _progress = std::make_shared<doc::DocumentProgress>();
    _poll.start();
    Q_EMIT busyChanged();
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, generation, progress = _progress] {
        watcher->deleteLater();
        // Once the whole document has taken its place, or nobody waits for it any more, the
        // first page's own file goes (a cancelled run's went with its document).
        const auto dropFirstPage = qScopeGuard([progress] {
            if (!progress->firstPage().isEmpty()) QFile::remove(progress->firstPage());
        });
        QString path, error;
        try {
            path = watcher->result();
        } catch (const doc::DocumentCancelled&) {
            return;  // whoever cancelled it has already moved on
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        if (!error.isEmpty()) appLogError(_logTag, QStringLiteral("generating the report failed: %1").arg(error));
        if (generation != _generation || _abandoned) {
            // Finished as it was given up: no preview will show it, so nothing keeps it.
            if (!path.isEmpty()) QFile::remove(path);
            return;
        }
        _busy = false;
        _poll.stop();
        Q_EMIT busyChanged();
        if (error.isEmpty()) Q_EMIT ready(path);
        else Q_EMIT failed(logicText("errorGenerating", QStringLiteral("Error generating")));
    });
    watcher->setFuture(runOnOwnConnection<QString>(
        databasePath, [job = std::move(job), progress = _progress](SqliteDatabase& db) { return job(db, *progress); }));
    return true;
}

void ReportGenerator::abandon() {
    _abandoned = true;
    cancel();
}

void ReportGenerator::cancel() {
    if (!_busy) return;
    _progress->cancel();
    ++_generation;  // its end, whenever it comes, is no longer awaited
    _busy = false;
    _poll.stop();
    Q_EMIT busyChanged();
}

void ReportGenerator::watchProgress() {
    if (!_busy || !_progress) return;
    Q_EMIT progressed();
    if (_firstPageShown || _abandoned) return;
    const QString first = _progress->firstPage();
    if (first.isEmpty()) return;
    _firstPageShown = true;
    Q_EMIT firstPage(first);
}

void ReportGenerator::print(AppProvider* provider, const QString& path, QObject* owner, std::function<void(bool)> done) {
    if (!provider) {
        QFile::remove(path);
        if (done) done(false);
        return;
    }
    QCoro::Task<bool> printing = provider->printFile(path);
    QCoro::connect(std::move(printing), owner, [path, done = std::move(done)](bool printed) {
        QFile::remove(path);  // the preview handed its file to the printer and is gone
        if (done) done(printed);
    });
}

}  // namespace korvi
