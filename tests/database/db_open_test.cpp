/*
 * Starts the database model again and again over a korvi.db in a temporary folder and checks what
 * each start creates, repairs, reports or refuses. The repair tests share one path: a first start
 * builds the schema, plain SQL plants old or broken rows, the model goes away, and a second start
 * runs over the same file. Console lines are recorded along the way and compared by position, so
 * the order of the repairs is part of what is tested. Later tests cover files that must be
 * refused, damaged index pages and secrets whose key is gone.
 */
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/database/schema/table_definitions.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace korvi;

namespace {

// Collects the "[database] " console lines while it lives.
class ConsoleCapture {
public:
    // The list is static and outlives each instance, so it is emptied here. Otherwise lines from
    // an earlier test in the same process would be counted in this one.
    ConsoleCapture() {
        _lines.clear();
        _previous = qInstallMessageHandler(&ConsoleCapture::handle);
    }
    // Puts the earlier handler back, so messages logged after the test no longer land in the list.
    ~ConsoleCapture() { qInstallMessageHandler(_previous); }
    static QStringList lines() { return _lines; }
    static void clear() { _lines.clear(); }

private:
    // Qt takes a plain function pointer without a context argument, which is why this handler and
    // the list it fills are static. Messages with another prefix are dropped, not passed on to the
    // previous handler.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (message.startsWith(QLatin1String("[database] "))) _lines << message;
    }
    static inline QStringList _lines;
    QtMessageHandler _previous;
};

// A start that opens its file logs this line first, so a quiet start yields a list holding just
// this entry, and repair messages begin at index 1.
const QString kWalLine = QStringLiteral("[database] journal_mode: wal");

class DatabaseOpen : public ::testing::Test {
protected:
    // One start of the program: a fresh model over korvi.db, initialised.
    std::unique_ptr<DatabaseModel> start(DatabaseModel::LegacyVoucherConversion legacy = {}) {
        auto model = std::make_unique<DatabaseModel>(settings, TableDefinitions::getAllTables(settings));
        // The callback has to be in place before init(), which is what runs it. The default
        // argument is an empty callable that tests false, so ordinary starts leave it unset.
        if (legacy) model->setLegacyVoucherConversion(std::move(legacy));
        model->init();
        return model;
    }
    // Every row of every table, for "a second start changes nothing".
    static std::string snapshot(SqliteDatabase& db) {
        // Rows are written in rowid order with the table name in front, so two snapshots are equal
        // only if the same rows sit in the same tables in the same order. The derived
        // account_month_totals table is not among the declared tables and is therefore not
        // compared.
        std::string out;
        for (const auto& table : TableDefinitions::getAllTables()) {
            for (const auto& row : db.query("SELECT * FROM " + quoteIdentifier(table.name) + " ORDER BY rowid")) {
                out += table.name + " " + row.dump() + "\n";
            }
        }
        return out;
    }
    // syncStatus defaults to 1, which the cleanup of a chart that is not set up spares; pass 0 for
    // a row it may delete. archived starts at 0, so a later 1 must come from a repair.
    static void addAccount(SqliteDatabase& db, const std::string& id, const std::string& no, const std::string& subType,
                           int syncStatus = 1) {
        db.execute("INSERT INTO accounts (id, name, accountNo, subType, archived, syncStatus) VALUES (?, ?, ?, ?, 0, ?)",
                   Json::array({id, "acc " + no, no, subType, syncStatus}));
    }
    // The counters are bound as text in the order sell, buy, bond, journal. Their leading zeros
    // matter: the repairs are checked against strings such as "000000001", not numbers.
    static void addDevice(SqliteDatabase& db, const std::string& sell, const std::string& buy, const std::string& bond,
                          const std::string& journal) {
        db.execute(
            "INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
            "currentJournalEntry, taxPerc) VALUES ('dev', 'uuid-1', 'c', 's', ?, ?, ?, ?, 15)",
            Json::array({sell, buy, bond, journal}));
    }

    // Declaration order matters here. The folder must exist before the settings ask it for a path,
    // and since members are destroyed in reverse, it also outlives them.
    test::TempAppSupport env;
    LocalShared settings{env.file("store.bl")};
    ConsoleCapture console;
};

TEST_F(DatabaseOpen, NewFileIsCreatedInTheAppSupportFolderWithWalAndBusyTimeout) {
    auto model = start();
    auto& db = *model->database();
    // Canonical paths resolve symbolic links, so a temporary folder reached through a link still
    // compares equal.
    EXPECT_EQ(QFileInfo(db.path()).canonicalFilePath(), QFileInfo(env.file("korvi.db")).canonicalFilePath());

    std::vector<std::string> names;
    // The filter leaves out SQLite's internal tables. Ordering sqlite_master by rowid gives the
    // order of creation in a new file, so the comparison below also checks that tables are created
    // in the order they are declared.
    for (const auto& row : db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid")) {
        names.push_back(row["name"]);
    }
    std::vector<std::string> declared;
    for (const auto& t : model->tables()) declared.push_back(t.name);
    // Beside the declared tables, the journal's monthly totals, derived from its lines.
    declared.push_back("account_month_totals");
    // 37 declared tables plus the monthly totals. Declaring another table means raising this
    // number.
    EXPECT_EQ(names.size(), 38u);
    EXPECT_EQ(names, declared);

    EXPECT_EQ(db.queryValue("PRAGMA journal_mode"), "wal");
    // WAL mode is stored in the file, but the busy timeout belongs to the connection and has to be
    // set at every open.
    EXPECT_EQ(db.busyTimeoutMs(), 15000);
    EXPECT_EQ(db.queryValue("PRAGMA user_version"), 1);
    // First start on a new machine: nothing to repair, nothing said but the journal mode.
    EXPECT_EQ(ConsoleCapture::lines(), QStringList{kWalLine});
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM accounts"), 0);
}

TEST_F(DatabaseOpen, OpeningTheSameFileAgainSharesTheConnection) {
    auto first = start();
    auto second = start();
    // Compares pointers: both models must hold the very same connection object, not two
    // connections to one file.
    EXPECT_EQ(first->database(), second->database());
    // Dropping one owner must leave the connection open for the other.
    first.reset();
    EXPECT_NO_THROW(second->database()->queryValue("SELECT COUNT(*) FROM sales"));
}

TEST_F(DatabaseOpen, FixedRepairsHealAnOldChartAndASecondStartChangesNothing) {
    {
        auto model = start();
        auto& db = *model->database();
        // A set-up chart of 61 accounts without 545, with a malformed 546 id and stale sub-types.
        for (int i = 0; i < 56; ++i) addAccount(db, BsonId::generate().toStdString(), std::to_string(1000 + i), "budget");
        // With the 56 filler accounts, these five bring the chart to 61. That is enough for the
        // start to repair it, while the four accounts in
        // ChartNotSetUpLosesOnlyUnsyncedSystemAccounts lead to a cleanup instead.
        addAccount(db, BsonId::generate().toStdString(), "6", "budget");
        addAccount(db, BsonId::generate().toStdString(), "54", "profits_and_losses");
        addAccount(db, BsonId::generate().toStdString(), "541", "trading");
        addAccount(db, "546-legacy", "546", "profits_and_losses");
        const std::string vatId = BsonId::generate().toStdString();
        addAccount(db, vatId, "129", "budget");
        // Both lines point at the malformed id, so replacing the id of account 546 has to carry
        // over to them as well.
        for (const char* line : {"l1", "l2"}) {
            db.execute("INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName) "
                       "VALUES (?, 'je', '546-legacy', '546', 'x')",
                       Json::array({line}));
        }
        // c3 is the control: an ordinary category whose type must survive. Its separate UPDATE
        // forces a null reorderIndex whatever the column default is. Item i2 already has a value,
        // 4, which the fill must not overwrite, and the sale is what protects currentSell.
        db.executeScript(
            "INSERT INTO categories (id, name, nameEn, type) VALUES"
            " ('c1', 'خدمات المحل', 'Services', 'sellOnly'), ('c2', 'الإضافات', 'Extras', 'sellAndPurchase'),"
            " ('c3', 'مشروبات', 'Drinks', 'sellAndPurchase');"
            "UPDATE categories SET reorderIndex = NULL WHERE id = 'c3';"
            "INSERT INTO items (id, unit, reorderIndex) VALUES ('i1', 'u1', NULL), ('i2', 'u2', 4);"
            "INSERT INTO sales (id, invoiceNo) VALUES ('s1', '000000001');");
        addDevice(db, "000000001", "000000005", "000000001", "000000001");
    }
    // Drops the journal mode line of the first start, so index 0 below belongs to the second one.
    ConsoleCapture::clear();
    auto model = start();
    auto& db = *model->database();

    const auto cogs = db.queryOne("SELECT * FROM accounts WHERE accountNo = '545'");
    ASSERT_TRUE(cogs);
    EXPECT_TRUE(BsonId::isWellFormed(qstr((*cogs)["id"])));
    for (const char* key : {"name", "parentNo", "type", "subType", "isPrimary", "isGeneral", "balance", "creditLimit", "archived", "syncStatus"}) {
        static const Json expected = Json::parse(
            R"({"name":"تكلفة البضاعة المباعة","parentNo":"54","type":"debtor","subType":"trading","isPrimary":0,
                "isGeneral":0,"balance":0.0,"creditLimit":0.0,"archived":0,"syncStatus":0})");
        EXPECT_EQ((*cogs)[key], expected[key]) << key;
    }
    // Exactly one entry is expected: the newly seeded 545. The new id of 546 and the corrected
    // sub-types are not queued.
    const auto queued = db.query("SELECT tableName, recordId, operation, retryCount FROM sync_queue");
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], Json({{"tableName", "accounts"}, {"recordId", (*cogs)["id"]}, {"operation", "CREATE"}, {"retryCount", 0}}));

    // The replacement id is generated during the start, so it is read back by account number and
    // used again in the expected console line.
    const Json adjustmentId = db.queryValue("SELECT id FROM accounts WHERE accountNo = '546'");
    EXPECT_TRUE(BsonId::isWellFormed(qstr(adjustmentId)));
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM journal_entry_lines WHERE accountId = ?", Json::array({adjustmentId})), 2);
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM accounts WHERE id = '546-legacy'"), 0);
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM accounts WHERE accountNo = '129' AND subType = 'budget'"), 1);

    EXPECT_EQ(db.queryValue("SELECT archived FROM accounts WHERE accountNo = '6'"), 1);
    // group_concat follows the order of the inner query here, which turns several rows into one
    // string that can be compared at once.
    EXPECT_EQ(db.queryValue("SELECT group_concat(accountNo || ':' || subType, ' ') FROM "
                            "(SELECT * FROM accounts WHERE accountNo IN ('54', '541', '545', '546') ORDER BY accountNo)"),
              "54:trading 541:trading 545:trading 546:trading");
    EXPECT_EQ(db.queryValue("SELECT group_concat(type, ' ') FROM (SELECT type FROM categories ORDER BY id)"),
              "services adds sellAndPurchase");
    EXPECT_EQ(db.queryValue("SELECT group_concat(reorderIndex, ' ') FROM (SELECT reorderIndex FROM categories ORDER BY id)"),
              "9999 9999 9999");
    EXPECT_EQ(db.queryValue("SELECT group_concat(reorderIndex, ' ') FROM (SELECT reorderIndex FROM items ORDER BY id)"),
              "9999 4");
    // A sale exists, so its counter stays; no voucher and no journal entry, so those two reset.
    EXPECT_EQ(db.queryOne("SELECT currentSell, currentBuy, currentBond, currentJournalEntry FROM device")->dump(),
              R"({"currentSell":"000000001","currentBuy":"000000005","currentBond":"000000000","currentJournalEntry":"000000000"})");

    const QStringList lines = ConsoleCapture::lines();
    // Filling the null reorderIndex values logs nothing, so the seven lines are the journal mode
    // and six reported repairs. The size is asserted first because the indexing below relies on
    // it.
    ASSERT_EQ(lines.size(), 7) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], kWalLine);
    EXPECT_EQ(lines[1], "[database] healed account #6 archived flag (rows=1)");
    // The message names the counters whose documents are missing, not the ones that changed.
    // currentBuy is listed because there is no purchase, yet its value 000000005 stays, since only
    // 000000001 is reset.
    EXPECT_EQ(lines[2], "[database] healed device counters (rows=1) for: currentBuy, currentBond, currentJournalEntry");
    EXPECT_EQ(lines[3], "[database] healed sentinel category types (services=1, adds=1)");
    EXPECT_EQ(lines[4], "[database] seeded missing COGS account 545");
    EXPECT_EQ(lines[5], "[database] rewrote bad-id inventory-adjustment account 546 (546-legacy → " + qstr(adjustmentId) +
                            ") + propagated to JE lines");
    EXPECT_EQ(lines[6], "[database] healed COGS/Adjustment subType to trading (3 row(s))");

    // The next start finds nothing to repair.
    const std::string before = snapshot(db);
    // The snapshot is taken first because db refers to the model's connection and must not be used
    // after the reset. With the model gone, the next start opens the file anew instead of sharing
    // a connection.
    model.reset();
    ConsoleCapture::clear();
    auto again = start();
    EXPECT_EQ(snapshot(*again->database()), before);
    EXPECT_EQ(ConsoleCapture::lines(), QStringList{kWalLine});
}

TEST_F(DatabaseOpen, ChartNotSetUpLosesOnlyUnsyncedSystemAccounts) {
    {
        auto model = start();
        auto& db = *model->database();
        // Each row tests one side of the rule. 545 and 129 are unsynced system accounts and go;
        // 546 is a system account but synced, and 1 is unsynced but not a system account, so both
        // stay. Two of four rows are deleted, and the logged accountCount=4 is the count before
        // that.
        addAccount(db, BsonId::generate().toStdString(), "545", "trading", 0);
        addAccount(db, BsonId::generate().toStdString(), "546", "trading", 1);
        addAccount(db, BsonId::generate().toStdString(), "129", "budget", 0);
        addAccount(db, BsonId::generate().toStdString(), "1", "budget", 0);
    }
    ConsoleCapture::clear();
    auto model = start();
    EXPECT_EQ(model->database()->queryValue("SELECT group_concat(accountNo, ' ') FROM (SELECT accountNo FROM accounts ORDER BY accountNo)"),
              "1 546");
    EXPECT_EQ(ConsoleCapture::lines(),
              (QStringList{kWalLine, "[database] cleaned up 2 stale heal-created account row(s) before recovery (accountCount=4)"}));
    // The deletions are not queued, and 545 is not seeded again while the chart is this small.
    EXPECT_EQ(model->database()->queryValue("SELECT COUNT(*) FROM sync_queue"), 0);
}

TEST_F(DatabaseOpen, DeviceCountersResetOnlyWhileTheirDocumentsAreMissing) {
    struct Case {
        const char* label;
        const char* documents;  // rows inserted before the start
        const char* counters;   // sell buy bond journal, before
        const char* expected;   // after
    };
    // A counter goes back to zero only if it reads 000000001 and its documents are missing. Bond
    // and journal counters stand or fall together: a single voucher or a single journal entry
    // keeps both. The voucher has syncStatus -1 and still counts.
    const std::vector<Case> cases = {
        {"no documents", "", "000000001 000000001 000000001 000000001", "000000000 000000000 000000000 000000000"},
        {"a purchase", "INSERT INTO purchases (id) VALUES ('p');", "000000001 000000001 000000001 000000001",
         "000000000 000000001 000000000 000000000"},
        {"a voucher keeps both bond and journal counters",
         "INSERT INTO bonds (id, fromAccount, fromName, toAccount, toName, user, userName, type, price, createdAt, syncStatus) "
         "VALUES ('b', 'a', 'a', 'b', 'b', 'u', 'u', 'payment', 1, 'c', -1);",
         "000000001 000000001 000000001 000000001", "000000000 000000000 000000001 000000001"},
        {"a journal entry keeps both",
         "INSERT INTO journal_entries (id, date, type, user, userName, createdAt) VALUES ('j', 'd', 'manual', 'u', 'n', 'c');",
         "000000001 000000001 000000001 000000001", "000000000 000000000 000000001 000000001"},
        {"other values are untouched", "", "000000002 000000000 000000120 000000045", "000000002 000000000 000000120 000000045"},
    };
    for (const auto& c : cases) {
        // Every case gets its own folder and settings, because documents left by an earlier case
        // would keep counters that this one expects to be reset.
        test::TempAppSupport caseEnv;
        LocalShared caseSettings(caseEnv.file("store.bl"));
        const QStringList before = QString::fromUtf8(c.counters).split(' ');
        {
            DatabaseModel model(caseSettings, TableDefinitions::getAllTables());
            model.init();
            // Tests the first character, so a case without documents runs no script.
            if (*c.documents) model.database()->executeScript(c.documents);
            addDevice(*model.database(), before[0].toStdString(), before[1].toStdString(), before[2].toStdString(),
                      before[3].toStdString());
        }
        DatabaseModel model(caseSettings, TableDefinitions::getAllTables());
        model.init();
        EXPECT_EQ(model.database()->queryValue(
                      "SELECT currentSell || ' ' || currentBuy || ' ' || currentBond || ' ' || currentJournalEntry FROM device"),
                  c.expected)
            << c.label;
    }
}

TEST_F(DatabaseOpen, LegacyVoucherStepRunsAfterMigrationAndItsFailureDoesNotStopTheStart) {
    {
        auto model = start();
        auto& db = *model->database();
        // This null and the unarchived account 6 below act as two markers. The callback reads
        // both, and their state shows which repairs have run before it and which have not.
        db.execute("INSERT INTO items (id, unit, reorderIndex) VALUES ('i1', 'u1', NULL)");
        addAccount(db, BsonId::generate().toStdString(), "6", "budget");
    }
    ConsoleCapture::clear();
    Json seen;
    auto model = start([&](SqliteDatabase& db) {
        seen = db.queryOne("SELECT (SELECT reorderIndex FROM items) AS reorder, (SELECT archived FROM accounts) AS archived")
                   .value();
        // There are no vouchers in this file, so the 3 in the expected message can only come from
        // this return value.
        return 3;
    });
    EXPECT_EQ(seen.dump(), R"({"reorder":9999,"archived":0})");  // after step 4, before step 6
    // Only the first two lines are compared, since the repair of account 6 logs its own line
    // afterwards.
    EXPECT_EQ(ConsoleCapture::lines().mid(0, 2),
              (QStringList{kWalLine, "[database] bond→JE migration converted 3 bond(s)"}));
    model.reset();

    ConsoleCapture::clear();
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // void, which does not fit a callback returning a count.
    auto failing = start([](SqliteDatabase&) -> int { throw std::runtime_error("no accounts table"); });
    EXPECT_EQ(ConsoleCapture::lines().value(1), "[database] bond→JE migration failed: no accounts table");
    EXPECT_EQ(failing->database()->queryValue("SELECT archived FROM accounts"), 1);
}

TEST_F(DatabaseOpen, AFailingRepairIsReportedAndTheNextOneStillRuns) {
    {
        auto model = start();
        auto& db = *model->database();
        addDevice(db, "000000001", "000000001", "000000001", "000000001");
        // The trigger is stored in the file and so is still there at the next start. With all
        // counters at 000000001 and no documents, the counter repair has to update the device row
        // and is aborted.
        db.execute("CREATE TRIGGER device_frozen BEFORE UPDATE ON device BEGIN SELECT RAISE(ABORT, 'device is frozen'); END");
        // The English name alone is enough for a match here. In the old-chart test the category
        // called Extras is recognised by its Arabic name instead.
        db.execute("INSERT INTO categories (id, name, nameEn, type) VALUES ('c', 'x', 'Adds', 'sellOnly')");
    }
    ConsoleCapture::clear();
    auto model = start();
    const QStringList lines = ConsoleCapture::lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("[database] device counter heal failed: device is frozen")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "[database] healed sentinel category types (services=0, adds=1)");
}

TEST_F(DatabaseOpen, OpenAndMigrationFailuresEndTheStart) {
    {
        auto model = start();
        auto& db = *model->database();
        // Without the unique index the two accounts numbered 121 can be inserted. The next start
        // tries to create the index again and fails on them.
        db.execute("DROP INDEX idx_accounts_accountNo");
        addAccount(db, "a1", "121", "budget");
        addAccount(db, "a2", "121", "budget");
    }
    EXPECT_THROW(start(), SqliteError);  // the unique index cannot be rebuilt over the duplicates

    test::TempAppSupport other;
    QDir(other.path()).mkdir("korvi.db");  // a folder where the file should be
    LocalShared otherSettings(other.file("store.bl"));
    DatabaseModel model(otherSettings, TableDefinitions::getAllTables());
    EXPECT_THROW(model.init(), SqliteError);
    // A failed open must not leave a half-opened connection behind in the model.
    EXPECT_EQ(model.database(), nullptr);
}

// A file written by a newer program is refused before anything is written to it.
TEST_F(DatabaseOpen, NewerVersionIsRefusedAndTheFileLeftUntouched) {
    const QString path = env.file("korvi.db");
    {
        // Opened directly, without the model, so that no schema or migration touches the file. The
        // scope closes the connection before the bytes are read for comparison.
        SqliteDatabase raw(path);
        raw.execute("CREATE TABLE future (id TEXT)");
        raw.execute("PRAGMA user_version = 999;");
    }
    const QByteArray before = test::readAll(path);
    // A try block instead of EXPECT_THROW, because the version and path carried by the exception
    // are checked too.
    try {
        start();
        FAIL() << "a database of version 999 was opened";
    } catch (const DatabaseTooNewError& e) {
        EXPECT_EQ(e.found(), 999);
        EXPECT_EQ(e.path(), path);
    }
    EXPECT_EQ(test::readAll(path), before);
    // Checked before the file is opened again below. A leftover -wal file would show that the
    // refused start had already switched the journal mode.
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
    SqliteDatabase check(path, SqliteDatabase::OpenMode::ReadOnly);
    EXPECT_EQ(check.queryValue("PRAGMA user_version;").get<int64_t>(), 999);
    EXPECT_FALSE(check.queryOne("SELECT name FROM sqlite_master WHERE name = 'accounts'"));
}

// The structural check finds damaged index pages that opening does not notice, and reports a
// file it cannot read instead of throwing.
TEST_F(DatabaseOpen, QuickCheckReportsDamagedIndexPages) {
    const QString path = env.file("korvi.db");
    int64_t rootPage = 0;
    int64_t pageSize = 0;
    {
        auto model = start();
        auto& db = *model->database();
        // One transaction means one commit instead of 2000. The number of rows is chosen large
        // enough for the index to need pages below its root.
        db.transaction([&] {
            for (int i = 0; i < 2000; ++i) addAccount(db, "a" + std::to_string(i), std::to_string(100000 + i), "budget");
        });
        // The result has three forms: an empty list for a sound file, a list of problems, and no
        // value at all when the check was cancelled.
        EXPECT_EQ(DatabaseModel::quickCheck(path), QStringList());
        rootPage = db.queryValue("SELECT rootpage FROM sqlite_master WHERE name = 'idx_accounts_accountNo'").get<int64_t>();
        pageSize = db.queryValue("PRAGMA page_size;").get<int64_t>();
        // Moves all pages from the WAL into the main file and empties the log. Otherwise SQLite
        // could read newer copies from the log and never see the bytes overwritten below.
        db.queryValue("PRAGMA wal_checkpoint(TRUNCATE);");
    }
    ASSERT_GT(rootPage, 1);
    // The index's pages below its root: scribble over the cells at the end of each page.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page n starts at (n - 1) * pageSize; with 4096-byte pages,
    // page 3 starts at byte 8192.
    const QByteArray root = [&] { file.seek((rootPage - 1) * pageSize); return file.read(pageSize); }();
    // In an interior B-tree page, bytes 8 to 11 of the header hold the page number of the
    // right-most child, high byte first. The uchar casts stop bytes above 127 from being
    // sign-extended into the result.
    const int64_t firstChild = (uchar(root[8]) << 24 | uchar(root[9]) << 16 | uchar(root[10]) << 8 | uchar(root[11]));
    ASSERT_GT(firstChild, 1) << "the index should span several pages";
    // Cells are packed from the end of a page towards its start, so overwriting the second half
    // hits index entries and leaves the page header alone. With 4096-byte pages, that is 2048
    // bytes from offset 2048.
    file.seek((firstChild - 1) * pageSize + pageSize / 2);
    file.write(QByteArray(int(pageSize / 2), char(0x5A)));
    file.close();

    const auto problems = DatabaseModel::quickCheck(path);
    ASSERT_TRUE(problems);
    EXPECT_FALSE(problems->isEmpty());

    // A file of plain x characters lacks the SQLite header, so it cannot be read as a database.
    // The check must return that as a problem, not throw.
    test::writeAll(env.file("not-a-database.db"), QByteArray(4096, 'x'));
    ASSERT_TRUE(DatabaseModel::quickCheck(env.file("not-a-database.db")));
    EXPECT_FALSE(DatabaseModel::quickCheck(env.file("not-a-database.db"))->isEmpty());

    // Cancelled (the program is closing): no verdict rather than a false alarm.
    const std::atomic<bool> cancelled{true};
    // The file is still damaged at this point, so a check that ignored the flag would return a
    // list of problems.
    EXPECT_EQ(DatabaseModel::quickCheck(path, &cancelled), std::nullopt);
}

// Values protected under a key that was lost are counted, so that the user can be told to
// enter them again.
TEST_F(DatabaseOpen, SecretsOfALostKeyAreCounted) {
    auto model = start();
    auto& db = *model->database();
    db.execute("INSERT INTO users (id, name, username, roles, password) VALUES ('u1', 'Admin', 'admin', '[]', ?)",
               Json::array({platform::SecretProtector::protect(QStringLiteral("807192")).toStdString()}));
    // A password stored unprotected needs no key, so this user must not be counted either before
    // or after the key is lost.
    db.execute("INSERT INTO users (id, name, username, roles, password) VALUES ('u2', 'Old', 'old', '[]', 'plain')");
    addDevice(db, "1", "1", "1", "1");
    // An UPDATE changes only existing rows, so the device has to be added first.
    db.execute("UPDATE device SET zatcaSecret = ?", Json::array({platform::SecretProtector::protect(QStringLiteral("s")).toStdString()}));
    EXPECT_EQ(model->countUnreadableSecrets(), 0);
    // The model stays open while the key file disappears, so the count has to notice the loss
    // without a new start. The two unreadable values are the password of u1 and the device's
    // zatcaSecret.
    QFile::remove(env.file("secret.key"));
    EXPECT_EQ(model->countUnreadableSecrets(), 2);
}

}  // namespace
