#pragma once
// Opens korvi.db: the file in the application-support folder, created with every declared table
// when new, switched to WAL with a 15 s busy timeout, migrated to the declared schema, and then
// put through the fixed repairs that every start performs.
//
// Start order (each step completes before the next):
//   1-2  open (creation of a new file, journal mode, busy timeout)   - failure ends init();
//        a file of a newer version is refused before anything is written
//   3    AutoMigration                                                - failure ends init()
//   4    reorderIndex defaults                                        - failure ends init()
//   5    legacy voucher conversion (setLegacyVoucherConversion)       - guarded
//   6-11 the fixed repairs of StartupRepairs                          - each guarded
// The once-only repairs remembered by "heal:<name>" markers need the table services, so they run
// later, from the database service, against settings() and database() of this model.
#include "korvi_shared/database/schema/database_table.h"

#include <QString>

#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

class QTimer;
struct sqlite3;

namespace korvi {

class LocalShared;
class SqliteDatabase;

// Keeps WAL checkpoints off the committing transaction and off the thread that commits: SQLite's
// automatic checkpoint is turned off on the connection, and a passive checkpoint runs instead on a
// thread of its own, through a connection of its own, once the program has been idle for `idleMs`
// after its last commit (the pause measured on the committing thread's event loop, and never
// started while that connection is inside a transaction), or at once after a commit that leaves
// `pageLimit` pages or more in the WAL that no checkpoint has copied yet, so that a busy till
// cannot pile up an unbounded backlog for the next pause. A passive checkpoint never blocks the
// writer, so neither a sale nor the screen waits for one. The last close of the file checkpoints
// what is left. The connection must outlive it.
class WalCheckpointer {
public:
    static constexpr int kPageLimit = 16000;
    static constexpr int kIdleMs = 1500;

    explicit WalCheckpointer(SqliteDatabase& db, int pageLimit = kPageLimit, int idleMs = kIdleMs);
    ~WalCheckpointer();  // waits for a checkpoint under way
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Pages in the WAL that the last commit or checkpoint left uncopied.
    int pendingPages() const { return _pending.load(); }
    // Checkpoints finished on the checkpointing thread so far.
    int checkpointsDone() const { return _done.load(); }

    // A commit of `pages` in the log, on any connection to the file: asks for a checkpoint once
    // enough of the log waits, and pushes the idle one back.
    void noteCommit(int pages);

private:
    static int onCommit(void* self, sqlite3* db, const char* schema, int pages);
    void request();
    void run();
    bool checkpointOnce();

    SqliteDatabase& _db;
    const QString _path;
    int _pageLimit;
    std::atomic<int> _pending{0};
    std::atomic<int> _copied{0};  // frames of the log the last checkpoint had copied
    std::atomic<int> _done{0};
    std::unique_ptr<QTimer> _idle;
    std::mutex _lock;
    std::condition_variable _wake;
    bool _asked = false;
    bool _stopping = false;
    sqlite3* _own = nullptr;  // the checkpointing thread's connection, opened on first use
    std::thread _thread;
};

// korvi.db carries a version above the one this program knows: it was written by a newer
// program and is left untouched.
class DatabaseTooNewError : public std::runtime_error {
public:
    DatabaseTooNewError(QString path, int64_t found);
    const QString& path() const { return _path; }
    int64_t found() const { return _found; }

private:
    QString _path;
    int64_t _found;
};

class DatabaseModel {
public:
    static constexpr int kSchemaVersion = 1;  // never raised: the schema evolves by migration alone
    static constexpr int kBusyTimeoutMs = 15000;
    // The window's page cache, in KiB: 64 MB instead of SQLite's 2 MB.
    static constexpr int kPageCacheKiB = 65536;
    // Another connection of this process that writes to a file the program has open (the sales
    // writer's): its commits ask the file's checkpointer, as the program's own do, rather than
    // copying the log back themselves inside each commit. Held as long as the connection; nothing
    // when the program has no such file open (the connection then keeps SQLite's own checkpoints).
    static std::shared_ptr<void> checkpointAlongside(SqliteDatabase& connection);

    DatabaseModel(LocalShared& settings, std::vector<DatabaseTable> tables,
                  QString fileName = QStringLiteral("korvi.db"));

    // Runs the start order above once; a second call does nothing. Throws on steps 1 to 4.
    void init();

    // Converts the legacy vouchers at step 5 and returns how many it converted. Until one is set,
    // step 5 does nothing.
    using LegacyVoucherConversion = std::function<int(SqliteDatabase&)>;
    void setLegacyVoucherConversion(LegacyVoucherConversion conversion) { _legacyVouchers = std::move(conversion); }

    // Null until init() opened the file; afterwards the one handle of the process.
    SqliteDatabase* database() const { return _db.get(); }
    std::shared_ptr<SqliteDatabase> sharedDatabase() const { return _db; }
    LocalShared& settings() const { return _settings; }
    const QString& fileName() const { return _fileName; }
    const std::vector<DatabaseTable>& tables() const { return _tables; }

    // The problems `PRAGMA quick_check` finds in the file at `path`, on a read-only connection of
    // its own (so that it can run on a worker thread while the program works); empty when sound.
    // Setting `cancel` stops the check soon after (the program is closing): nullopt then.
    static std::optional<QStringList> quickCheck(const QString& path, const std::atomic<bool>* cancel = nullptr);

    // How many stored protected values (user passwords, e-invoice credentials) the current key
    // cannot turn back: values written under a key that was lost or replaced.
    int countUnreadableSecrets() const;

    // Queues the creation of an accounts record for the cloud, directly in sync_queue, unless the
    // record is already queued. Failures are printed and swallowed.
    void _enqueueSyncCreate(const QString& recordId);

private:
    void open(const QString& path);
    void createSchema();
    void configureConnection();
    void convertLegacyVouchers();

    LocalShared& _settings;
    QString _fileName;
    std::vector<DatabaseTable> _tables;
    std::shared_ptr<SqliteDatabase> _db;
    LegacyVoucherConversion _legacyVouchers;
};

}  // namespace korvi
