// Device recovery: the device row from the record the cloud sends on `/recover`, and the download
// of each business table into the database, parsed and written on a worker thread with its own
// connection so that the screen keeps drawing its progress.
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/json_input.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/recovery_mark.h"
#include "korvi_shared/sync/recovery_writer.h"
#include "korvi_shared/utils/app_log.h"

#include <QPointer>
#include <QUrlQuery>
#include <QUuid>
#include <QtDebug>

#include <algorithm>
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

// One page of a table's download, parsed and written on the worker; what it reports to the event
// loop, in order: slices written (with their produced items) and, last, the outcome.
struct RecoveryRun {
    QString table;
    QString dbPath;
    QByteArray body;
    qint64 pageCount = 0;  // the records the cloud says the page holds
    RecoveryPlace place;   // before the page; after it once it is written
    qint64 pageEnd = 0;
    SyncService::RecoveryProgress progress;
    std::function<void(std::vector<Item>)> afterSlice;
    std::optional<QString> pageError;  // the page did not arrive whole: it is asked for again
    std::optional<QString> error;      // writing failed: the download ends
    qint64 rows = 0;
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
    const qint64 total = run->place.total;
    auto report = [context, run, total](qint64 done) {
        if (run->progress) post(context, [run, total, done] { run->progress(run->table, total, done); });
    };
    // Not JSON, cut short, not a list, or not the records the cloud said it sent: the page did not
    // arrive whole, and nothing of it is written.
    std::optional<Json> parsed = parseJsonInput(std::string_view(run->body.constData(), size_t(run->body.size())));
    run->body.clear();
    if (!parsed || !parsed->is_array()) {
        run->pageError = QStringLiteral("the cloud's answer is not a whole list of records");
        return;
    }
    const Json rows = std::move(*parsed);
    if (qint64(rows.size()) != run->pageCount) {
        run->pageError = QStringLiteral("the cloud's page held %1 records of the %2 it stated").arg(rows.size()).arg(run->pageCount);
        return;
    }
    qint64 done = run->place.received;
    if (done == 0) report(0);
    RecoveryPlace after = run->place;
    after.after = run->pageEnd;
    after.received += qint64(rows.size());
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
                    if (done % 25 == 0) report(done);
                }
                // With the page's last rows: a download that stops here goes on after this page.
                if (end == rows.size()) RecoveryMark::setPlace(db, run->table, after);
            });
            if (!production.empty() && run->afterSlice) {
                post(context, [run, production = std::move(production)] { run->afterSlice(production); });
            }
        }
        if (rows.empty()) RecoveryMark::setPlace(db, run->table, after);
    } catch (const std::exception& e) {
        run->error = QString::fromUtf8(e.what());
        return;
    }
    run->rows = qint64(rows.size());
    run->place = after;
}

void RunOnWorker::await_suspend(std::coroutine_handle<> h) {
    std::thread([context = QPointer<QObject>(context), run = run, h] {
        writeOnWorker(context, run);
        if (context) post(context, [h] { h.resume(); });
    }).detach();
}

// A stated count or place: digits only.
std::optional<qint64> statedNumber(const CloudReply& reply, const char* name) {
    const QByteArray text = reply.header(name);
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0 || text.isEmpty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return value;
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

// A table comes in pages of kRecoveryPageRows, each written as it arrives. The first page fixes
// what is to be received (the cloud states its last place and its count); the download is
// complete only when every page arrived whole and the records received equal that count. A page
// that fails is asked for again after 500 ms and 1000 ms; a count that does not match starts the
// table again from its first page; the third failure in a row ends the download with it.
QCoro::Task<SyncService::RecoveryTableResult> SyncService::recoverDataFromServer(QString table, RecoveryProgress progress) {
    beginRecovery();
    RecoveryTableResult result{table, std::nullopt};
    std::optional<RecoveryPlace> place = RecoveryMark::placeOf(_db, table);
    const QString path = "/" + QString::fromUtf8(QUrl::toPercentEncoding(table));
    auto afterSlice = [this](const std::vector<Item>& production) {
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
    int failures = 0;  // in a row, of one page
    int restarts = 0;  // of the table, for a count that did not match
    std::vector<SkippedRecord> skipped;
    for (;;) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("limit"), QString::number(kRecoveryPageRows));
        if (place) {
            query.addQueryItem(QStringLiteral("after"), QString::number(place->after));
            query.addQueryItem(QStringLiteral("until"), QString::number(place->until));
        }
        CloudReply reply = co_await request("GET", path, std::nullopt, query);
        std::optional<QString> failure;
        const std::optional<qint64> pageCount = statedNumber(reply, "X-Page-Count");
        const std::optional<qint64> pageEnd = statedNumber(reply, "X-Page-End");
        const std::optional<qint64> until = statedNumber(reply, "X-Until");
        const std::optional<qint64> total = place ? std::optional<qint64>(place->total) : statedNumber(reply, "X-Total-Count");
        if (!reply.ok()) failure = failureText(reply);
        else if (reply.cut) failure = QStringLiteral("the cloud's answer was cut short: ") + reply.clientError;
        else if (!pageCount || !pageEnd || !until || !total || *pageCount > kRecoveryPageRows || (place && *until != place->until))
            failure = QStringLiteral("the cloud did not state what its page holds");
        bool pageDone = false;
        if (!failure) {
            auto run = std::make_shared<RecoveryRun>();
            run->table = table;
            run->dbPath = _db.path();
            run->body = std::move(reply.body);
            run->pageCount = *pageCount;
            run->place = place.value_or(RecoveryPlace{*until, *total, 0, 0});
            run->pageEnd = *pageEnd;
            run->progress = progress;
            run->afterSlice = afterSlice;
            // Named: a temporary awaiter holding a shared pointer is not safe with this compiler.
            RunOnWorker worker{_owner.get(), run};
            co_await worker;
            for (SkippedRecord& s : run->skipped) skipped.push_back(std::move(s));
            if (run->error) {
                logTableFailed(table, *run->error);
                result.error = run->error;
                result.description = run->error->left(kFailureDescriptionChars);
                break;
            }
            failure = run->pageError;
            if (!failure) {
                place = run->place;
                failures = 0;
                pageDone = *pageCount < kRecoveryPageRows;
            }
        }
        if (pageDone && place->received != place->total) {
            failure = QStringLiteral("the cloud stated %1 records and sent %2").arg(place->total).arg(place->received);
            // Counted from a listing that no longer holds: the table starts again.
            RecoveryMark::clearPlace(_db, table);
            place.reset();
            pageDone = false;
            failures = ++restarts - 1;  // the waits and the end below go by the restarts
        }
        if (pageDone) {
            RecoveryMark::clearPlace(_db, table);
            result.rows = place->received;
            if (progress) progress(table, place->total, place->received);
            break;
        }
        if (!failure) continue;
        if (++failures == 3) {
            result.error = *failure;
            result.description = failure->left(kFailureDescriptionChars);
            if (!reply.ok() || reply.cut) result.description = describeFailure(reply);
            if (reply.ok()) logTableFailed(table, *failure);
            break;
        }
        Wait pause{timers(), 500LL << (failures - 1)};
        co_await pause;
    }
    result.skipped = std::move(skipped);
    for (const SkippedRecord& s : result.skipped) {
        const QString line = QStringLiteral("record %1 skipped: %2").arg(s.id, s.reason);
        qWarning().noquote() << QStringLiteral("[recoverDataFromServer] %1 %2").arg(table, line);
        appLogRecoveryFailure(table, line);
    }
    endRecovery();
    co_return result;
}

}  // namespace korvi
