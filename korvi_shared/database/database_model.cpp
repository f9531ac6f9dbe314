#include "korvi_shared/database/database_model.h"

#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/private_files.h"
#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/schema/account_month_totals.h"
#include "korvi_shared/database/migrations/auto_migration.h"
#include "korvi_shared/database/migrations/startup_repairs.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/date_time.h"

#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <map>
#include <mutex>

namespace korvi {
namespace {

// Opening the same file again in this process hands out the same connection, so that two owners
// never hold two write connections on one file.
struct CheckpointedDatabase;

struct OpenDatabases {
    std::mutex lock;
    std::map<QString, std::weak_ptr<SqliteDatabase>> byPath;
    std::map<QString, std::weak_ptr<CheckpointedDatabase>> owners;
};

OpenDatabases& openDatabases() {
    static OpenDatabases registry;
    return registry;
}

// The connection together with the checkpointer that watches it; the checkpointer goes first.
struct CheckpointedDatabase {
    explicit CheckpointedDatabase(const QString& path)
        : db(std::make_unique<SqliteDatabase>(path)) {}
    std::unique_ptr<SqliteDatabase> db;
    std::unique_ptr<WalCheckpointer> checkpointer;
};

QString registryKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

DatabaseTooNewError::DatabaseTooNewError(QString path, int64_t found)
    : std::runtime_error(QStringLiteral("%1 has database version %2; this program reads up to %3")
                             .arg(path)
                             .arg(found)
                             .arg(DatabaseModel::kSchemaVersion)
                             .toStdString()),
      _path(std::move(path)),
      _found(found) {}

WalCheckpointer::WalCheckpointer(SqliteDatabase& db, int pageLimit, int idleMs)
    : _db(db), _path(db.path()), _pageLimit(pageLimit), _idle(std::make_unique<QTimer>()) {
    _idle->setSingleShot(true);
    _idle->setInterval(idleMs);
    QObject::connect(_idle.get(), &QTimer::timeout, [this] {
        // Mid-transaction the pause is not over yet: the commit that ends it starts the timer again.
        if (sqlite3_get_autocommit(_db.handle())) request();
    });
    _thread = std::thread([this] { run(); });
    // Takes the place of SQLite's automatic checkpoint, which is a hook of the same kind.
    sqlite3_wal_hook(db.handle(), &WalCheckpointer::onCommit, this);
}

WalCheckpointer::~WalCheckpointer() {
    sqlite3_wal_hook(_db.handle(), nullptr, nullptr);
    {
        std::lock_guard guard(_lock);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
    if (_own) sqlite3_close_v2(_own);
}

int WalCheckpointer::onCommit(void* self, sqlite3*, const char*, int pages) {
    static_cast<WalCheckpointer*>(self)->noteCommit(pages);
    return SQLITE_OK;
}

void WalCheckpointer::noteCommit(int pages) {
    // A log shorter than what the last checkpoint copied has started over from its beginning.
    int copied = _copied.load();
    if (pages < copied) {
        _copied.compare_exchange_strong(copied, 0);
        copied = 0;
    }
    _pending = pages - copied;
    // Only pages not yet copied count: while commits follow each other without a pause the log
    // does not start over, and counting all of it asked for a checkpoint (and two syncs) after
    // every commit once the limit was passed.
    if (pages - copied >= _pageLimit) request();
    // Every commit pushes the idle checkpoint back; the timer lives on the window's thread.
    if (QThread::currentThread() == _idle->thread()) _idle->start();
    else QMetaObject::invokeMethod(_idle.get(), qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

void WalCheckpointer::request() {
    {
        std::lock_guard guard(_lock);
        _asked = true;
    }
    _wake.notify_one();
}

void WalCheckpointer::run() {
    std::unique_lock guard(_lock);
    for (;;) {
        _wake.wait(guard, [this] { return _asked || _stopping; });
        if (_stopping) return;
        _asked = false;
        guard.unlock();
        const bool complete = checkpointOnce();
        ++_done;
        // A reader holding an older snapshot left pages behind: the next pause tries again.
        if (!complete) QMetaObject::invokeMethod(_idle.get(), qOverload<>(&QTimer::start), Qt::QueuedConnection);
        guard.lock();
    }
}

bool WalCheckpointer::checkpointOnce() {
    if (!_own) {
        const QByteArray path = _path.toUtf8();
        if (sqlite3_open_v2(path.constData(), &_own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(_own);
            _own = nullptr;
            return false;
        }
        sqlite3_busy_timeout(_own, 1000);
        // A connection finds the file in WAL mode only once it has read it.
        if (sqlite3_exec(_own, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(_own);
            _own = nullptr;
            return false;
        }
    }
    int logPages = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(_own, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
    if (rc != SQLITE_OK || logPages < 0) return false;
    _copied = copied;
    _pending = logPages - copied;
    return logPages == copied;
}

DatabaseModel::DatabaseModel(LocalShared& settings, std::vector<DatabaseTable> tables, QString fileName)
    : _settings(settings), _fileName(std::move(fileName)), _tables(std::move(tables)) {}

void DatabaseModel::init() {
    if (_db) return;
    try {
        open(platform::appSupportFile(_fileName));
        AutoMigration(_db.get(), _tables).autoMigrate();
        month_totals::ensureWhileEmpty(*_db);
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
    platform::createPrivateFile(path);  // SQLite gives its -wal and -shm files the same mode
    auto owner = std::make_shared<CheckpointedDatabase>(path);
    std::shared_ptr<SqliteDatabase> db(owner, owner->db.get());
    _db = db;
    try {
        createSchema();
        configureConnection();
        owner->checkpointer = std::make_unique<WalCheckpointer>(*db);
    } catch (...) {
        _db.reset();
        throw;
    }
    registry.byPath[registryKey(path)] = db;
    registry.owners[registryKey(path)] = owner;
}

std::shared_ptr<void> DatabaseModel::checkpointAlongside(SqliteDatabase& connection) {
    std::shared_ptr<CheckpointedDatabase> owner;
    {
        auto& registry = openDatabases();
        std::lock_guard guard(registry.lock);
        const auto found = registry.owners.find(registryKey(connection.path()));
        if (found != registry.owners.end()) owner = found->second.lock();
    }
    if (!owner || !owner->checkpointer) return nullptr;
    // The hook holds the file's owner weakly: a commit after the program closed it asks nothing.
    auto watched = std::make_shared<std::weak_ptr<CheckpointedDatabase>>(owner);
    sqlite3_wal_hook(
        connection.handle(),
        [](void* self, sqlite3*, const char*, int pages) {
            if (const auto file = static_cast<std::weak_ptr<CheckpointedDatabase>*>(self)->lock())
                if (file->checkpointer) file->checkpointer->noteCommit(pages);
            return SQLITE_OK;
        },
        watched.get());
    return watched;
}

void DatabaseModel::createSchema() {
    // A file that has never been versioned is new: every table and index is created in one go.
    const int64_t version = _db->queryValue("PRAGMA user_version;").get<int64_t>();
    if (version > kSchemaVersion) throw DatabaseTooNewError(_db->path(), version);
    if (version != 0) return;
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
        _db->waitWhenBusy(kBusyTimeoutMs);
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] failed to set busy_timeout: ") + QString::fromUtf8(e.what()));
    }
    // 64 MB of page cache instead of SQLite's 2 MB: the catalogue and the stock scans (alerts,
    // lists of 100,000 items) stay in memory instead of being read from the file each time.
    _db->execute("PRAGMA cache_size = -" + std::to_string(kPageCacheKiB) + ";");
    // A document's savepoints and sorts stay in memory: on disk each sale opened, wrote and
    // removed a temporary file of its own.
    _db->execute("PRAGMA temp_store = MEMORY;");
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

std::optional<QStringList> DatabaseModel::quickCheck(const QString& path, const std::atomic<bool>* cancel) {
    QStringList problems;
    try {
        SqliteDatabase db(path, SqliteDatabase::OpenMode::ReadOnly);
        if (cancel) {
            sqlite3_progress_handler(
                db.handle(), 1000,
                [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
                const_cast<std::atomic<bool>*>(cancel));
        }
        db.queryValue("PRAGMA busy_timeout = " + std::to_string(kBusyTimeoutMs) + ";");
        for (const Json& row : db.query("PRAGMA quick_check;")) {
            const Json& v = row.begin().value();
            const QString line = v.is_string() ? qstr(v) : QString::fromStdString(v.dump());
            if (line != QLatin1String("ok")) problems << line;
        }
    } catch (const std::exception& e) {
        if (cancel && cancel->load()) return std::nullopt;
        problems << QString::fromUtf8(e.what());
    }
    if (cancel && cancel->load()) return std::nullopt;
    return problems;
}

int DatabaseModel::countUnreadableSecrets() const {
    if (!_db) return 0;
    int unreadable = 0;
    const Json pattern = Json::array({std::string(platform::SecretProtector::kPrefix) + "%"});
    auto count = [&](const char* sql) {
        for (const Json& row : _db->query(sql, pattern)) {
            const Json& v = row.begin().value();
            if (v.is_string() && !platform::SecretProtector::unprotect(qstr(v))) ++unreadable;
        }
    };
    count("SELECT password FROM users WHERE password LIKE ?1");
    count("SELECT zatcaPrivateKey FROM device WHERE zatcaPrivateKey LIKE ?1");
    count("SELECT zatcaSecret FROM device WHERE zatcaSecret LIKE ?1");
    return unreadable;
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
