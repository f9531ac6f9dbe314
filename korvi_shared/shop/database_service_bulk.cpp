#include "korvi_shared/shop/database_service_bulk.h"

#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/catalog/stock_rebuild_plan.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/pos_catalog.h"
#include "korvi_shared/utils/date_time.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <sqlite3.h>

namespace korvi {

namespace {
std::vector<Account> readAllAccounts(SqliteDatabase& db) {
    std::vector<Account> chart;
    for (const Json& row : db.query("SELECT * FROM accounts")) chart.push_back(Account::fromMap(row));
    return chart;
}
}  // namespace

StockRebuildResult rebuildStockFromLedger(SqliteDatabase& db) {
    QElapsedTimer timer;
    timer.start();
    StockRebuildResult result;
    std::vector<StockRebuildRow> rows;
    for (const Json& r : db.query("SELECT i.id AS id, i.qty AS qty, "
                                  "COALESCE(SUM(CASE m.type WHEN 'IN' THEN m.quantity WHEN 'OUT' THEN -m.quantity "
                                  "ELSE 0 END), 0) AS ledger, COUNT(m.id) AS moves "
                                  "FROM items i LEFT JOIN stock_movements m ON m.itemUnit = i.id GROUP BY i.id")) {
        if (!r["id"].is_string()) continue;
        rows.push_back({qstr(r["id"]), r["qty"].is_number() ? r["qty"].get<double>() : 0,
                        r["ledger"].is_number() ? r["ledger"].get<double>() : 0,
                        r["moves"].is_number() ? r["moves"].get<qint64>() : 0});
    }
    const StockRebuildPlan plan = planStockRebuild(rows);
    db.transaction([&] {
        for (const auto& [id, qty] : plan.updates) {
            db.cached("UPDATE items SET qty = ? WHERE id = ?").run(Json::array({qty, id.toStdString()}));
        }
    });
    if (!plan.negative.isEmpty()) {
        databaseConsole(QStringLiteral("[recovery] %1 item(s) folded below zero — their opening movement never "
                                       "existed, so these need a physical count: %2")
                            .arg(plan.negative.size())
                            .arg(plan.negative.mid(0, 10).join(QStringLiteral(", "))));
    }
    result.changed = int(plan.updates.size());
    result.negative = plan.negative;
    result.restored = plan.restored;
    result.skippedNoLedger = int(plan.skippedNoLedger.size());
    result.elapsedMicros = timer.nsecsElapsed() / 1000;
    return result;
}

void DatabaseService::hydratePosCatalog(const PosCatalog& catalog) {
    applyPosCatalog(database(), catalog);
    reloadAccountCache();
}

StockRebuildResult DatabaseService::runStockRebuildFromLedger() {
    if (!_db) return {};
    return rebuildStockFromLedger(*_db);
}

// The futures are named: GCC 12 mishandles temporaries inside a co_await expression.
QCoro::Task<StockRebuildResult> DatabaseService::runStockRebuildFromLedgerOnWorker() {
    if (!_db) co_return StockRebuildResult{};
    QFuture<StockRebuildResult> work = runOnOwnConnection<StockRebuildResult>(database().path(), rebuildStockFromLedger);
    const StockRebuildResult result = co_await work;
    co_return result;
}

QCoro::Task<void> DatabaseService::hydratePosCatalogOnWorker(PosCatalog catalog) {
    auto held = std::make_shared<PosCatalog>(std::move(catalog));
    auto chart = std::make_shared<std::vector<Account>>();
    std::function<void(SqliteDatabase&)> job = [held, chart](SqliteDatabase& db) {
        applyPosCatalog(db, *held);
        // Freed and read back here, not on the event loop: a catalog of 100,000 items takes a
        // tenth of a second to free, and 10,000 customers a fifth of one to read. (Awaiting a
        // future of the accounts would copy them once more.)
        *held = PosCatalog{};
        *chart = readAllAccounts(db);
    };
    QFuture<void> work = runOnOwnConnection<void>(database().path(), std::move(job));
    co_await work;
    accounts.replaceAll(std::move(*chart));
}

namespace {

struct DeviceInfoColumn {
    const char* column;
    const char* zatcaKey;  // nullptr: top level only
    bool secret;
};

constexpr DeviceInfoColumn kDeviceInfoColumns[] = {
    {"shopName", nullptr, false},        {"shopNameEn", nullptr, false},
    {"taxNo", nullptr, false},           {"regNo", nullptr, false},
    {"address", nullptr, false},         {"addressEn", nullptr, false},
    {"note", nullptr, false},            {"taxPerc", nullptr, false},
    {"companyName", nullptr, false},     {"zatcaUuid", "uuid", false},
    {"zatcaPrivateKey", "privateKey", true}, {"zatcaCertificate", "certificate", false},
    {"zatcaSecurityToken", "securityToken", true}, {"zatcaSecret", "secret", true},
    {"zatcaPih", "pih", false},          {"zatcaTaxNo", "taxNo", false},
    {"zatcaTradeName", "tradeName", false}, {"zatcaLinkedAt", "linkedAt", false},
};

Json storedForm(const Json& value, bool secret) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (secret && value.is_string()) return platform::SecretProtector::protect(qstr(value)).toStdString();
    if (value.is_object() || value.is_array()) return value.dump();
    return value;
}

}  // namespace

void DatabaseService::updateDeviceInfo(const Json& payload) {
    databaseConsole(QStringLiteral("[database] cloud command update_info"));
    if (!_db || !device || !payload.is_object()) return;
    Json merged = payload;
    if (const auto z = payload.find("zatca"); z != payload.end() && z->is_object()) {
        for (const auto& c : kDeviceInfoColumns) {
            if (!c.zatcaKey) continue;
            const auto v = z->find(c.zatcaKey);
            if (v == z->end() || v->is_null()) continue;
            merged[c.column] = std::string_view(c.zatcaKey) == "linkedAt" && !v->is_string() ? Json(v->dump()) : *v;
        }
    }
    if (const auto company = payload.find("company"); company != payload.end() && company->is_object()) {
        const auto name = company->find("name");
        merged["companyName"] = name == company->end() ? Json() : *name;
    }
    Json update = Json::object();
    for (const auto& c : kDeviceInfoColumns) {
        const auto v = merged.find(c.column);
        if (v == merged.end() || v->is_null()) continue;
        update[c.column] = storedForm(*v, c.secret);
    }
    if (update.empty()) return;
    update["syncStatus"] = 1;
    update["lastModified"] = DateTime::now().toIso();
    const std::string deviceId = device->id.value_or(QString()).toStdString();
    _db->transaction([&] {
        helpers::updateRow(*_db, "device", update, "id = ?", Json::array({deviceId}));
        _db->execute("DELETE FROM sync_queue WHERE tableName = ? AND recordId = ?", Json::array({"devices", deviceId}));
    });
    applyingDeviceInfo = true;
    try {
        initDevice();
    } catch (...) {
        applyingDeviceInfo = false;
        throw;
    }
    applyingDeviceInfo = false;
}

QString DatabaseService::backupDatabase() const {
    const QString path = platform::appSupportFile(QStringLiteral("korvi-backup-") +
                                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
                                                  QStringLiteral(".db"));
    sqlite3* target = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const std::string message = target ? sqlite3_errmsg(target) : "out of memory";
        sqlite3_close(target);
        throw std::runtime_error("backup could not be created: " + message);
    }
    // SQLite's online backup reads one consistent snapshot, WAL content included.
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", database().handle(), "main");
    int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(target);
    if (backup) sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    const std::string message = sqlite3_errmsg(target);
    sqlite3_close(target);
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        throw std::runtime_error("backup failed: " + message);
    }
    return path;
}

QString DatabaseService::resetBusinessData() {
    databaseConsole(QStringLiteral("[database] cloud command reset_data"));
    if (!_db) return {};
    const QString backup = backupDatabase();
    _db->transaction([&] {
        for (const char* table : {"sales_items", "sales", "purchases_items", "purchases", "bonds",
                                  "journal_entry_lines", "journal_entries", "refused_records"}) {
            _db->execute(std::string("DELETE FROM ") + table);
        }
        // Fee rows belong to their sales.
        _db->execute("DELETE FROM sell_fees WHERE saleId NOT IN (SELECT id FROM sales)");
        _db->execute("UPDATE accounts SET balance = 0.0");
        if (device && device->id) {
            _db->execute("UPDATE device SET currentSell = '000000000', currentBuy = '000000000', "
                         "currentBond = '000000000', currentJournalEntry = '000000000' WHERE id = ?",
                         Json::array({device->id->toStdString()}));
        }
    });
    if (device) initDevice();
    reloadAccountCache();
    if (alertCenter) alertCenter->recompute();  // the refusals it listed are gone
    return backup;
}

void DatabaseService::reloadAccountCache() { accounts.replaceAll(readAllAccounts(database())); }

}  // namespace korvi
