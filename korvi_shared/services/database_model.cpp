#include "korvi_shared/services/database_model.h"

#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/services/database_console.h"
#include "korvi_shared/services/migrations/auto_migration.h"
#include "korvi_shared/services/migrations/startup_repairs.h"
#include "korvi_shared/services/sqlite_database.h"
#include "korvi_shared/utils/date_time.h"

#include <QFileInfo>

#include <map>
#include <mutex>

namespace korvi {
namespace {

// Opening the same file again in this process hands out the same connection, so that two owners
// never hold two write connections on one file.
struct OpenDatabases {
    std::mutex lock;
    std::map<QString, std::weak_ptr<SqliteDatabase>> byPath;
};

OpenDatabases& openDatabases() {
    static OpenDatabases registry;
    return registry;
}

QString registryKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

DatabaseModel::DatabaseModel(LocalShared& settings, std::vector<DatabaseTable> tables, QString fileName)
    : _settings(settings), _fileName(std::move(fileName)), _tables(std::move(tables)) {}

void DatabaseModel::init() {
    if (_db) return;
    try {
        open(platform::appSupportFile(_fileName));
        AutoMigration(_db.get(), _tables).autoMigrate();
        StartupRepairs(*_db, {}).restoreReorderIndexDefaults();
    } catch (...) {
        _db.reset();  // a failed start leaves no half-initialised handle behind
        throw;
    }

    StartupRepairs repairs(*_db, [this](const QString& id) { _enqueueSyncCreate(id); });
    convertLegacyVouchers();
    repairs.runFixedSeries();
}

void DatabaseModel::open(const QString& path) {
    auto& registry = openDatabases();
    std::lock_guard guard(registry.lock);
    const QString key = registryKey(path);
    if (auto live = registry.byPath[key].lock()) {
        _db = std::move(live);
        return;
    }
    auto db = std::make_shared<SqliteDatabase>(path);
    _db = db;
    try {
        createSchema();
        configureConnection();
    } catch (...) {
        _db.reset();
        throw;
    }
    registry.byPath[registryKey(path)] = db;
}

void DatabaseModel::createSchema() {
    // A file that has never been versioned is new: every table and index is created in one go.
    if (_db->queryValue("PRAGMA user_version;").get<int64_t>() != 0) return;
    _db->transaction([&] {
        for (const auto& table : _tables) {
            _db->execute(table.createSql());
            for (const auto& sql : table.createIndexesSql()) _db->execute(sql);
        }
        _db->execute("PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";");
    });
}

void DatabaseModel::configureConnection() {
    try {
        const Json mode = _db->queryValue("PRAGMA journal_mode = WAL;");
        databaseConsole(QStringLiteral("[database] journal_mode: ") +
                        (mode.is_string() ? qstr(mode) : QString::fromStdString(mode.dump())));
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] failed to set WAL: ") + QString::fromUtf8(e.what()));
    }
    try {
        _db->queryValue("PRAGMA busy_timeout = " + std::to_string(kBusyTimeoutMs) + ";");
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] failed to set busy_timeout: ") + QString::fromUtf8(e.what()));
    }
}

void DatabaseModel::convertLegacyVouchers() {
    if (!_legacyVouchers) return;
    try {
        const int converted = _legacyVouchers(*_db);
        if (converted > 0) {
            databaseConsole(QStringLiteral("[database] bond→JE migration converted %1 bond(s)").arg(converted));
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] bond→JE migration failed: ") + QString::fromUtf8(e.what()));
    }
}

void DatabaseModel::_enqueueSyncCreate(const QString& recordId) {
    if (!_db) return;
    try {
        const Json args = Json::array({"accounts", recordId.toStdString()});
        if (_db->queryOne("SELECT id FROM sync_queue WHERE tableName = ? AND recordId = ? LIMIT 1", args)) return;
        _db->execute(
            "INSERT INTO sync_queue (tableName, recordId, operation, retryCount, createdAt) "
            "VALUES (?, ?, 'CREATE', 0, ?)",
            Json::array({"accounts", recordId.toStdString(), DateTime::now().toIso()}));
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] _enqueueSyncCreate(accounts, ") + recordId +
                        QStringLiteral(") failed: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace korvi
