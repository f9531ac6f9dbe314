/*
 * Repairs known bad values in the database at start-up and logs what it changed. The updates pick
 * only rows that still hold the bad value, so repeating them on repaired data changes nothing.
 * Steps of the fixed series catch and log their own failures, so one that fails does not stop the
 * next. Their order matters in one place: system accounts are seeded before the trading subtypes
 * are set, because the seeded rows need that correction too.
 */
#include "korvi_shared/database/migrations/startup_repairs.h"

#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/schema/account_month_totals.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/date_time.h"

#include <QElapsedTimer>
#include <QStringList>

namespace korvi {
namespace {

std::string nowIso() { return DateTime::now().toIso(); }

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// An id as text for the log and the well-formedness check, whatever type the row holds.
QString idText(const Json& id) { return id.is_string() ? qstr(id) : QString::fromStdString(id.dump()); }

}  // namespace

void buildMonthTotalsIfMissing(SqliteDatabase& db) {
    try {
        QElapsedTimer watch;
        watch.start();
        // ensure() yields a row count only when there is something to report; without one nothing
        // is logged.
        if (const auto rows = month_totals::ensure(db))
            databaseConsole(QStringLiteral("[database] monthly account totals built: %1 row(s) in %2 ms").arg(*rows).arg(watch.nsecsElapsed() / 1000000));
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] monthly account totals failed (will retry next boot): ") + errorText(e));
    }
}

// Unlike the fixed series, this catches nothing: a failing statement reaches the caller, and the
// second update then does not run.
void StartupRepairs::restoreReorderIndexDefaults() {
    _db.execute("UPDATE items SET reorderIndex = 9999 WHERE reorderIndex IS NULL");
    _db.execute("UPDATE categories SET reorderIndex = 9999 WHERE reorderIndex IS NULL");
}

void StartupRepairs::runFixedSeries() {
    archiveAccountSix();
    resetUnusedDeviceCounters();
    healSentinelCategoryTypes();
    healSystemAccounts();
    healTradingSubTypes();
}

void StartupRepairs::archiveAccountSix() {
    try {
        // The test on archived = 0 keeps the row count honest: on later starts it is 0 and nothing
        // is logged.
        const int64_t rows = _db.execute("UPDATE accounts SET archived = 1 WHERE accountNo = '6' AND archived = 0");
        if (rows > 0) databaseConsole(QStringLiteral("[database] healed account #6 archived flag (rows=%1)").arg(rows));
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] account #6 archive heal failed: ") + errorText(e));
    }
}

// The table name is joined into the SQL because an identifier cannot be bound; pass only fixed
// names from the code.
bool StartupRepairs::tableHasRows(const char* table) {
    // Only emptiness matters here; an existence probe stays instant on a million sales.
    const Json v = _db.queryValue(std::string("SELECT EXISTS (SELECT 1 FROM ") + table + ")");
    return v.is_number() && v.get<int64_t>() != 0;
}

// Builds one UPDATE over the counters whose documents do not exist. A counter is left out as soon
// as its table holds a single row, since its first number may then be in use.
void StartupRepairs::resetUnusedDeviceCounters() {
    try {
        const bool hasSales = tableHasRows("sales");
        const bool hasPurchases = tableHasRows("purchases");
        const bool hasVouchers = tableHasRows("bonds");
        const bool hasJournalEntries = tableHasRows("journal_entries");

        QStringList columns;
        if (!hasSales) columns << QStringLiteral("currentSell");
        if (!hasPurchases) columns << QStringLiteral("currentBuy");
        // These two counters are reset together, so a row in either bonds or journal_entries keeps
        // both as they are.
        if (!hasVouchers && !hasJournalEntries) columns << QStringLiteral("currentBond") << QStringLiteral("currentJournalEntry");
        // With every kind of document present there is no column to set, and the UPDATE below
        // would have an empty SET list.
        if (columns.isEmpty()) return;

        // A counter still at its first number while no document of its kind exists goes back to
        // zero, so that the first document is numbered 000000001.
        QStringList sets;
        QStringList conditions;
        // The WHERE joins the columns with OR, so a row can be picked for one counter while
        // another has moved on; the CASE protects that other one. With no sales or purchases,
        // currentSell '000000001' and currentBuy '000000007' become '000000000' and '000000007'.
        for (const QString& c : columns) {
            sets << c + " = CASE WHEN " + c + " = '000000001' THEN '000000000' ELSE " + c + " END";
            conditions << "(" + c + " = '000000001')";
        }
        const QString sql = "UPDATE device SET " + sets.join(", ") + " WHERE " + conditions.join(" OR ");
        const int64_t rows = _db.execute(sql.toStdString());
        if (rows > 0) {
            databaseConsole(QStringLiteral("[database] healed device counters (rows=%1) for: %2")
                                .arg(rows)
                                .arg(columns.join(QStringLiteral(", "))));
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] device counter heal failed: ") + errorText(e));
    }
}

// Categories are recognised by their exact Arabic or English name, and only the type is changed. A
// row whose type is NULL is not touched, because NULL != 'services' is not true in SQL.
void StartupRepairs::healSentinelCategoryTypes() {
    try {
        const int64_t services = _db.execute(
            "UPDATE categories SET type = 'services' WHERE type != 'services' AND (name = ? OR nameEn = ?)",
            Json::array({"الخدمات", "Services"}));
        const int64_t adds =
            _db.execute("UPDATE categories SET type = 'adds' WHERE type != 'adds' AND (name = ? OR nameEn = ?)",
                        Json::array({"الإضافات", "Adds"}));
        if (services + adds > 0) {
            databaseConsole(
                QStringLiteral("[database] healed sentinel category types (services=%1, adds=%2)").arg(services).arg(adds));
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] sentinel category heal failed: ") + errorText(e));
    }
}

// Chooses between two opposite actions by the size of the chart of accounts: a chart that is too
// small gets unsynced system accounts removed, a filled one gets missing accounts added and bad
// ids replaced.
void StartupRepairs::healSystemAccounts() {
    int accountCount = 0;
    try {
        const Json c = _db.queryValue("SELECT COUNT(*) AS c FROM accounts");
        accountCount = c.is_number() ? int(c.get<int64_t>()) : 0;
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] accountCount probe failed: ") + errorText(e));
        accountCount = 0;
    }

    // Below this count the chart is taken as still to be downloaded. Seeding now would create rows
    // that collide with it, so the function returns after the cleanup.
    if (accountCount < kChartReadyAccountCount) {
        cleanUpBeforeRecovery(accountCount);
        return;
    }
    // In order: account number, parent number, name, subtype and the label for the log. The
    // subtype of 545 and 546 is only a starting value; healTradingSubTypes turns it into 'trading'
    // later in the same series.
    static const SystemAccount accounts[] = {
        {"545", "54", "تكلفة البضاعة المباعة", "profits_and_losses", "COGS account 545"},
        {"546", "54", "تسوية المخزون", "profits_and_losses", "inventory-adjustment account 546"},
        {"129", "12", "ضريبة القيمة المضافة على المشتريات", "budget", "VAT-Input account 129"},
    };
    for (const auto& account : accounts) healSystemAccount(account);
}

void StartupRepairs::cleanUpBeforeRecovery(int accountCount) {
    // Rows seeded here on an earlier start and never accepted by the cloud would clash with the
    // chart that the recovery is about to download.
    try {
        // The syncStatus = 0 condition is what spares rows already synced; without it, real
        // accounts with these numbers would be deleted.
        const int64_t rows =
            _db.execute("DELETE FROM accounts WHERE accountNo IN ('545', '546', '129') AND syncStatus = 0");
        if (rows > 0) {
            databaseConsole(QStringLiteral("[database] cleaned up %1 stale heal-created account row(s) before "
                                           "recovery (accountCount=%2)")
                                .arg(rows)
                                .arg(accountCount));
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] heal-artifact cleanup failed: ") + errorText(e));
    }
}

// Has its own try block, so a failure on one account leaves the others to be handled. The account
// is looked up by number because its id may be the very thing that is wrong.
void StartupRepairs::healSystemAccount(const SystemAccount& account) {
    try {
        const auto rows = _db.query(std::string("SELECT id FROM accounts WHERE accountNo = '") + account.accountNo + "'");
        if (rows.empty()) {
            seedSystemAccount(account);
            return;
        }
        // Several rows may share the number; each one with a malformed id gets a new id of its
        // own.
        for (const auto& row : rows) {
            const Json oldId = row.contains("id") ? row["id"] : Json(nullptr);
            if (oldId.is_string() && BsonId::isWellFormed(qstr(oldId))) continue;
            // Journal lines find their account by id: both move to the new id together.
            const QString newId = BsonId::generate();
            // One transaction for both updates: if only one were applied, the journal lines would
            // point to an id that no account has.
            _db.transaction([&] {
                _db.execute("UPDATE journal_entry_lines SET accountId = ? WHERE accountId = ?",
                            Json::array({newId.toStdString(), oldId}));
                // IS also matches a NULL id, which = never does. syncStatus goes back to 0 so that
                // the row counts as a local change.
                _db.execute("UPDATE accounts SET id = ?, syncStatus = 0, lastModified = ? WHERE id IS ?",
                            Json::array({newId.toStdString(), nowIso(), oldId}));
            });
            databaseConsole(QStringLiteral("[database] rewrote bad-id %1 (%2 → %3) + propagated to JE lines")
                                .arg(QString::fromUtf8(account.logName), idText(oldId), newId));
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] %1 heal failed: ").arg(QString::fromUtf8(account.logName)) +
                        errorText(e));
    }
}

// Call only when no account has this number: nothing here checks for an existing row. The numbers
// and subtype are joined into the SQL from the fixed table, while the id, name and time are bound.
void StartupRepairs::seedSystemAccount(const SystemAccount& account) {
    const QString id = BsonId::generate();
    const std::string sql = std::string(
                                "INSERT INTO accounts (id, name, accountNo, parentNo, type, subType, isPrimary, "
                                "isGeneral, balance, creditLimit, archived, syncStatus, lastModified) VALUES (?, ?, '") +
                            account.accountNo + "', '" + account.parentNo + "', 'debtor', '" + account.subType +
                            "', 0, 0, 0, 0, 0, 0, ?)";
    _db.execute(sql, Json::array({id.toStdString(), account.name, nowIso()}));
    // Runs after the INSERT has succeeded, so an id is never announced for a row that was not
    // written. The callback is optional; without it the row is only marked by syncStatus 0.
    if (_enqueueSyncCreate) _enqueueSyncCreate(id);
    databaseConsole(QStringLiteral("[database] seeded missing %1").arg(QString::fromUtf8(account.logName)));
}

// Runs on every start, also when the chart was too small to seed. Only rows with another subtype
// are updated and marked unsynced, so accounts already on 'trading' are not sent again.
void StartupRepairs::healTradingSubTypes() {
    try {
        const int64_t rows = _db.execute(
            "UPDATE accounts SET subType = 'trading', syncStatus = 0, lastModified = ? WHERE accountNo IN "
            "('54', '541', '542', '543', '544', '545', '546') AND subType != 'trading'",
            Json::array({nowIso()}));
        if (rows > 0) {
            databaseConsole(QStringLiteral("[database] healed COGS/Adjustment subType to trading (%1 row(s))").arg(rows));
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] 545/546 subType heal failed: ") + errorText(e));
    }
}

}  // namespace korvi
