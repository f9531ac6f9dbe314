// Device recovery: the device row from the record the cloud sends on `/recover`, and the download
// of each business table into the database, parsed and written on a worker thread with its own
// connection so that the screen keeps drawing its progress.
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/json_input.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/database/database_service.h"
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/recovery_mark.h"
#include "korvi_shared/sync/recovery_writer.h"
#include "korvi_shared/utils/app_log.h"

#include <QPointer>
#include <QUuid>
#include <QtDebug>

#include <coroutine>
#include <thread>

namespace korvi {

namespace {

// Resumes the coroutine after `ms` on the service's timers.
struct Wait {
    SyncTimers& timers;
    qint64 ms;
    bool await_ready() const noexcept { return ms <= 0; }
    void await_suspend(std::coroutine_handle<> h) { timers.start(ms, false, [h] { h.resume(); }); }
    void await_resume() const noexcept {}
};

// What the worker reports to the event loop, in order: slices written (with their produced
// items) and, last, the outcome.
struct RecoveryRun {
    QString table;
    QString dbPath;
    QByteArray body;
    SyncService::RecoveryProgress progress;
    std::function<void(std::vector<Item>)> afterSlice;
    std::optional<QString> error;
    qint64 total = 0;
    std::vector<SyncService::SkippedRecord> skipped;
};

QString cloudIdOf(const Json& row) {
    for (const char* key : {"_id", "id"}) {
        if (row.is_object() && row.contains(key) && row[key].is_string()) return qstr(row[key]);
    }
    return QStringLiteral("?");
}

// One downloaded row in a savepoint of its own: a record that cannot be read is left out (its
// partial writes undone) and named; a database failure still ends the table's download.
void writeOrSkip(SqliteDatabase& db, RecoveryRun& run, const Json& row, std::vector<Item>& production) {
    try {
        db.transaction([&] { RecoveryWriter::writeRow(db, run.table, row, production); });
    } catch (const RecordReadError& e) {
        run.skipped.push_back({cloudIdOf(row), QString::fromUtf8(e.what())});
    } catch (const Json::exception& e) {
        run.skipped.push_back({cloudIdOf(row), QString::fromUtf8(e.what())});
    } catch (const std::invalid_argument& e) {
        run.skipped.push_back({cloudIdOf(row), QString::fromUtf8(e.what())});
    }
}

// Runs the writing on a thread of its own; the coroutine resumes on the event loop once it ends.
struct RunOnWorker {
    QObject* context;
    std::shared_ptr<RecoveryRun> run;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// To the event loop, in the order posted.
void post(QObject* context, std::function<void()> fn) {
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

void writeOnWorker(QObject* context, const std::shared_ptr<RecoveryRun>& run) {
    auto report = [context, run](qint64 total, qint64 done) {
        if (run->progress) post(context, [run, total, done] { run->progress(run->table, total, done); });
    };
    Json rows;
    // Not JSON (or nested deeper than a record can be): counts as no rows, like any answer that
    // is not a list.
    rows = parseJsonInput(std::string_view(run->body.constData(), size_t(run->body.size()))).value_or(Json::array());
    run->body.clear();
    if (!rows.is_array()) rows = Json::array();
    const qint64 total = qint64(rows.size());
    run->total = total;
    report(total, 0);
    qint64 done = 0;
    try {
        SqliteDatabase db(run->dbPath, SqliteDatabase::OpenMode::ReadWrite);
        db.queryValue("PRAGMA busy_timeout = " + std::to_string(DatabaseModel::kBusyTimeoutMs) + ";");
        for (std::size_t start = 0; start < rows.size(); start += RecoveryWriter::kSliceRows) {
            const std::size_t end = std::min(rows.size(), start + RecoveryWriter::kSliceRows);
            std::vector<Item> production;
            db.transaction([&] {
                for (std::size_t i = start; i < end; ++i) {
                    writeOrSkip(db, *run, rows[i], production);
                    ++done;
                    if (done % 25 == 0) report(total, done);
                }
            });
            if (!production.empty() && run->afterSlice) {
                post(context, [run, production = std::move(production)] { run->afterSlice(production); });
            }
        }
    } catch (const std::exception& e) {
        run->error = QString::fromUtf8(e.what());
        return;
    }
    report(total, done);
}

void RunOnWorker::await_suspend(std::coroutine_handle<> h) {
    std::thread([context = QPointer<QObject>(context), run = run, h] {
        writeOnWorker(context, run);
        if (context) post(context, [h] { h.resume(); });
    }).detach();
}

Json claimBody(const QString& deviceId, const QString& newUuid) {
    Json body = Json::object();
    body["deviceId"] = deviceId.toStdString();
    body["newUuid"] = newUuid.toStdString();
    return body;
}

QString failureText(const CloudReply& reply) {
    return reply.status ? QStringLiteral("HTTP %1").arg(reply.status) : QStringLiteral("no answer from the cloud");
}

void logClaimFailure(const CloudReply& reply) {
    qWarning().noquote() << "[_claimDeviceUuid] POST failed: " + failureText(reply);
}

void logAborted(const QString& deviceId) {
    qWarning().noquote() << QStringLiteral("[handleDeviceRecovery] uuid claim failed for device %1 — recovery aborted").arg(deviceId);
}

void logRecoveryFailed(const QString& error) { qWarning().noquote() << "[handleDeviceRecovery] failed: " + error; }

void logTableFailed(const QString& table, const QString& error) {
    qWarning().noquote() << QStringLiteral("[recoverDataFromServer] %1 failed: %2").arg(table, error);
}

}  // namespace

QString SyncService::describeFailure(const CloudReply& reply) {
    QStringList lines{reply.status ? QStringLiteral("Bad response from the cloud") : QStringLiteral("Connection failed")};
    if (!reply.clientError.isEmpty()) lines << QStringLiteral("Message: ") + reply.clientError;
    if (reply.status) lines << QStringLiteral("Status: %1 %2").arg(reply.status).arg(reply.statusText);
    // The request line only: its headers carry the device's id.
    if (!reply.url.isEmpty()) {
        const auto shown = QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment;
        lines << QStringLiteral("URL: ") + QString::fromLatin1(reply.method) + QLatin1Char(' ') + reply.url.toString(shown);
    }
    if (!reply.body.isEmpty()) lines << QStringLiteral("Body: ") + QString::fromUtf8(reply.body.left(kFailureDescriptionChars * 4));
    return lines.join(QLatin1Char('\n')).left(kFailureDescriptionChars);
}

QCoro::Task<bool> SyncService::claimDeviceUuid(QString deviceId, QString newUuid) {
    if (deviceId.isEmpty()) co_return false;
    // Called before the device row exists, so the request carries no Device-ID.
    const CloudReply reply = co_await request("POST", QStringLiteral("/recover/claim-device-uuid"), claimBody(deviceId, newUuid));
    if (reply.ok()) co_return true;
    logClaimFailure(reply);
    co_return false;
}

QCoro::Task<bool> SyncService::handleDeviceRecovery(Json deviceRecord) {
    try {
        Device device = Device::fromServer(deviceRecord);
        if (device.uuid.isEmpty()) {
            const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
            if (!co_await claimDeviceUuid(device.id.value_or(QString()), fresh)) {
                logAborted(device.id.value_or(QString()));
                co_return false;
            }
            device.uuid = fresh;
        }
        // Marked first: a start after a crash from here on comes back to the recovery.
        RecoveryMark::begin(_db);
        _service.deviceHelper->createDevice(device);
        _cachedDevice.reset();
        ensureDeviceInfo();  // loads the new row and has the facade reload it: /device opens
        co_return true;
    } catch (const std::exception& e) {
        logRecoveryFailed(QString::fromUtf8(e.what()));
        co_return false;
    }
}

QCoro::Task<SyncService::RecoveryTableResult> SyncService::recoverDataFromServer(QString table, RecoveryProgress progress) {
    beginRecovery();
    RecoveryTableResult result{table, std::nullopt};
    CloudReply reply;
    for (int attempt = 0; attempt < 3; ++attempt) {
        reply = co_await request("GET", "/" + QString::fromUtf8(QUrl::toPercentEncoding(table)));
        if (reply.ok()) break;
        if (attempt == 2) {
            result.error = failureText(reply);
            result.description = describeFailure(reply);
            endRecovery();
            co_return result;
        }
        Wait pause{timers(), 500LL << attempt};
        co_await pause;
    }

    auto run = std::make_shared<RecoveryRun>();
    run->table = table;
    run->dbPath = _db.path();
    run->body = std::move(reply.body);
    run->progress = std::move(progress);
    run->afterSlice = [this](const std::vector<Item>& production) {
        for (const Item& item : production) {
            try {
                _service.bomHelper->ensureActiveBomForProductionItem(item);
            } catch (const std::exception& e) {
                qWarning().noquote() << "[recoverDataFromServer] bill of materials for" << item.id.value_or(QString())
                                     << "not made:" << e.what();
            }
        }
        _service.invalidateProductionItemCache();
    };
    // Named: a temporary awaiter holding a shared pointer is not safe with this compiler.
    RunOnWorker worker{_owner.get(), run};
    co_await worker;
    result.rows = run->total;
    result.skipped = std::move(run->skipped);
    for (const SkippedRecord& skipped : result.skipped) {
        const QString line = QStringLiteral("record %1 skipped: %2").arg(skipped.id, skipped.reason);
        qWarning().noquote() << QStringLiteral("[recoverDataFromServer] %1 %2").arg(table, line);
        appLogRecoveryFailure(table, line);
    }
    if (run->error) {
        logTableFailed(table, *run->error);
        result.error = run->error;
        result.description = run->error->left(kFailureDescriptionChars);
    }
    endRecovery();
    co_return result;
}

}  // namespace korvi
