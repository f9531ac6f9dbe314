/*
 * Writes accounts to the database and keeps the account cache and the listeners in step with it.
 * Creating or updating an account stamps it with syncStatus 0 and the current time, reads the row
 * back and announces that version, so listeners get what the table holds. Changes that would break
 * the ledger are refused first, such as deleting an account that other rows name. An opening
 * balance is posted as a journal entry in the same transaction as its account. Changes from the
 * cloud come in through applyServerUpsert and applyServerDelete.
 */
#include "korvi_shared/ledger/account_helper.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/ledger/posting_account.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/money.h"

namespace korvi {
namespace {
// The partners' current account (its posting account when it is a group) takes the other side
// of every opening balance.
constexpr const char* kOpeningCounterpart = "32";
}  // namespace

AccountHelper::AccountHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

// Reads the table and not the cache, so a caller that has just written gets the row as stored.
std::optional<Account> AccountHelper::findAccount(const QString& id) {
    auto row = _db.cached("SELECT * FROM accounts WHERE id=? LIMIT 1").all(Json::array({id.toStdString()}));
    if (row.empty()) return std::nullopt;
    return Account::fromMap(row.front());
}

// A failed insert is logged and thrown again; nullopt means that the insert went through but the
// row could not be read back.
std::optional<Account> AccountHelper::createAccount(const Account& account) {
    Account stamped = account;
    // The caller's status is not kept: 0 marks a local change, where a record from the cloud has
    // 1.
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    const Json row = stamped.toMap();
    // Taken from the row because the account passed in may have no id.
    const QString id = qstr(row["id"]);
    try {
        _db.insertRow("accounts", row);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("accountHelper.createAccount"),
                    QStringLiteral("%1 (accountNo=%2 parentNo=%3)")
                        .arg(QString::fromUtf8(e.what()), account.accountNo, account.parentNo.value_or(QString())));
        throw;
    }
    auto stored = findAccount(id);
    if (!stored) {
        appLogError(QStringLiteral("accountHelper.createAccount"),
                    QStringLiteral("Insert succeeded but read-back returned no row (id=%1 accountNo=%2)").arg(id, account.accountNo));
        return std::nullopt;
    }
    _service.applicationStarted();
    DatabaseListener::fire(_service.databaseListener().onAccountCreated, *stored);
    return stored;
}

// Gives the reason why an account can't become a group, or nullopt if nothing stands against it.
// Local updates and cloud records both go through here, and each caller decides how to report the
// refusal.
std::optional<QString> AccountHelper::groupRefusal(const Account& account) {
    if (!account.isPrimary || !account.id) return std::nullopt;
    const auto stored = _db.queryOne("SELECT isPrimary, balance, accountNo FROM accounts WHERE id = ? LIMIT 1",
                                     Json::array({account.id->toStdString()}));
    // Only the step from ordinary account to group is checked: an id that isn't stored passes, and
    // so does a row that is a group already.
    if (!stored || ((*stored)["isPrimary"].is_number() && (*stored)["isPrimary"].get<double>() != 0)) return std::nullopt;
    const bool hasBalance = (*stored)["balance"].is_number() && money::toCents((*stored)["balance"].get<double>()) != 0;
    // The balance alone isn't enough. A debit of 50 and a credit of 50 leave 0, yet the account
    // has two lines.
    const bool hasLines = _db.queryOne("SELECT 1 FROM journal_entry_lines WHERE accountId = ? LIMIT 1",
                                       Json::array({account.id->toStdString()}))
                              .has_value();
    if (!hasBalance && !hasLines) return std::nullopt;
    const QString no = (*stored)["accountNo"].is_string() ? qstr((*stored)["accountNo"]) : account.accountNo;
    return logicText("accountWithPostingsNotGroup",
                     QStringLiteral("The account %1 holds postings or a balance: it cannot become a group").arg(no), {no});
}

// Gives nullopt for an account without an id, for a refusal and for a row that can't be read back;
// a failing write throws.
std::optional<Account> AccountHelper::updateAccount(const Account& account) {
    if (!account.id) return std::nullopt;
    // A group's balance is the sum of its members': the lines of the account would be lost.
    if (const auto refusal = groupRefusal(account)) {
        _service.databaseListener().notifyBusinessLogicError(*refusal);
        return std::nullopt;
    }
    Account stamped = account;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    Json row = stamped.toMap();
    // Balances move only through postings: a stale copy of the account must not undo them.
    row.erase("balance");
    try {
        helpers::updateRow(_db, "accounts", row, "id=?", Json::array({account.id->toStdString()}));
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("accountHelper.updateAccount"),
                    QStringLiteral("%1 (id=%2 accountNo=%3)").arg(QString::fromUtf8(e.what()), *account.id, account.accountNo));
        throw;
    }
    // The row has the balance that the update left alone, so the cache gets that one and not the
    // caller's copy.
    auto stored = findAccount(*account.id);
    if (!stored) return std::nullopt;
    _service.accounts.replace(*stored);
    DatabaseListener::fire(_service.databaseListener().onAccountUpdated, *stored);
    return stored;
}

// Sets the balance outright, so the caller has to bring the finished total and not a difference.
// An unknown id changes no row and gives nullopt.
std::optional<Account> AccountHelper::writeBalance(const QString& id, double balance) {
    _db.cached("UPDATE accounts SET balance = ?, syncStatus = 0, lastModified = ? WHERE id = ?")
        .run(Json::array({balance, wr::date(DateTime::now()), id.toStdString()}));
    auto stored = findAccount(id);
    if (!stored) return std::nullopt;
    _service.accounts.replace(*stored);
    DatabaseListener::fire(_service.databaseListener().onAccountUpdated, *stored);
    return stored;
}

// Creates an account together with the entry that gives it its opening balance. A debtor opened
// with 150 is debited 150 and the counterpart credited 150; for any other type the sides are
// swapped. Gives nullopt if there is no counterpart to post against, and throws if a write fails.
std::optional<Account> AccountHelper::createAccountWithOpening(const Account& account, const Opening& opening) {
    // Compared in cents, so an amount that comes to 0 cents makes no entry and takes the plain
    // path.
    const qint64 cents = money::toCents(opening.amount);
    if (cents == 0) return createAccount(account);
    // This pointer leads into the cache. The append further down may move the accounts in memory,
    // so equity must not be used after it.
    const Account* equity = postingAccountIn(_service.accounts, QString::fromLatin1(kOpeningCounterpart));
    if (!equity || !equity->id) {
        _service.databaseListener().notifyValidationError(
            QStringLiteral("accounts"), account.accountNo,
            logicText("openingAccountMissing", QStringLiteral("The opening balance cannot be posted: account 32 is missing")));
        return std::nullopt;
    }
    Account stamped = account;
    // The id has to be fixed before the entry is built, because the entry's sourceId and one of
    // its lines name it.
    if (!stamped.id || stamped.id->isEmpty()) stamped.id = BsonId::generate();
    // Starts at 0 because the posting brings the amount; a balance kept here would be counted on
    // top of it.
    stamped.balance = 0;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    const QString id = *stamped.id;

    JournalEntry entry;
    entry.id = BsonId::generate();
    entry.date = entry.createdAt = DateTime::now();
    entry.type = QStringLiteral("opening");
    entry.sourceType = QStringLiteral("Account");
    entry.sourceId = id;
    entry.user = opening.userId;
    entry.userName = opening.userName;
    // The account's type alone decides the side, so the sign is dropped: -150 posts the same lines
    // as 150.
    const double amount = money::fromCents(std::abs(cents));
    const JournalEntryLine own = JournalEntryLine::makeDebit(id, stamped.name, stamped.accountNo, amount);
    const JournalEntryLine other = JournalEntryLine::makeDebit(*equity->id, equity->name, equity->accountNo, amount);
    // A debtor account opens on its debit side, any other on its credit side.
    if (stamped.type == QLatin1String("debtor")) {
        entry.lines = {own, JournalEntryLine::makeCredit(*equity->id, equity->name, equity->accountNo, amount)};
    } else {
        entry.lines = {other, JournalEntryLine::makeCredit(id, stamped.name, stamped.accountNo, amount)};
    }

    JournalEntryHelper& journal = *_service.journalEntryHelper;
    // The roll-up finds the new account (and its parents) through the cache.
    _service.accounts.append(stamped);
    // Declared outside the try block because the post-commit step needs it once the transaction is
    // over.
    JournalEntry posted;
    try {
        // The commit is reached only after the account, its sync mark and the entry have all been
        // written, so the three stand or fall together.
        SqliteTransaction txn(_db);
        _db.insertRow("accounts", stamped.toMap());
        // The account travels to the cloud before the posting that moves its balance.
        _service.syncService().markForSyncInTxn(QStringLiteral("accounts"), id, SyncService::kCreate);
        // Set before the entry is written, since the entry carries it, and drawn inside the
        // transaction that stores it.
        entry.serialNo = journal.nextSerialNoInTxn();
        posted = journal.createJournalEntryInTxn(entry, txn);
        txn.commit();
    } catch (const std::exception& e) {
        // The cache is not part of the transaction, so the account appended above has to be taken
        // out by hand, or lookups would go on finding one that was never stored.
        _service.accounts.removeId(id);
        appLogError(QStringLiteral("accountHelper.createAccount"),
                    QStringLiteral("%1 (accountNo=%2 parentNo=%3)")
                        .arg(QString::fromUtf8(e.what()), account.accountNo, account.parentNo.value_or(QString())));
        throw;
    }
    // The appended copy served the roll-up during the transaction. It goes on success too, before
    // the post-commit steps run.
    _service.accounts.removeId(id);
    _service.applicationStarted();
    journal.applyJournalEntryPostCommit(posted);
    // Read only after the post-commit step, so the announced account is the row as it stands by
    // then and not the stamped copy with balance 0.
    auto stored = findAccount(id);
    if (!stored) return std::nullopt;
    DatabaseListener::fire(_service.databaseListener().onAccountCreated, *stored);
    return stored;
}

// Runs the checks in turn and gives the first reason found; an id that isn't stored gives none.
// Sub-accounts point to their parent by account number, while the other references are by id,
// hence the two keys.
std::optional<QString> AccountHelper::deleteRefusal(const QString& id) {
    const auto stored = findAccount(id);
    if (!stored) return std::nullopt;
    const std::string key = id.toStdString();
    const std::string number = stored->accountNo.toStdString();
    // Only existence matters, so the queries select a constant and stop at the first row.
    const auto any = [&](const char* sql, const Json& args) { return _db.queryOne(sql, args).has_value(); };
    if (any("SELECT 1 FROM accounts WHERE parentNo = ? LIMIT 1", Json::array({number})))
        return logicText("accountHasSubAccounts", QStringLiteral("The account has sub-accounts"));
    if (any("SELECT 1 FROM journal_entry_lines WHERE accountId = ? LIMIT 1", Json::array({key})))
        return logicText("accountHasEntries", QStringLiteral("The account has journal entries"));
    if (any("SELECT 1 FROM sales WHERE customer = ? LIMIT 1", Json::array({key})) ||
        any("SELECT 1 FROM purchases WHERE supplier = ? LIMIT 1", Json::array({key})))
        return logicText("accountHasInvoices", QStringLiteral("Sales or purchases name the account"));
    // An account can stand on either side of a voucher, so the same id is bound twice.
    if (any("SELECT 1 FROM bonds WHERE fromAccount = ? OR toAccount = ? LIMIT 1", Json::array({key, key})))
        return logicText("accountHasVouchers", QStringLiteral("Vouchers name the account"));
    if (any("SELECT 1 FROM accounts WHERE relatedTo = ? LIMIT 1", Json::array({key})))
        return logicText("accountHasRelated", QStringLiteral("Other accounts are related to the account"));
    return std::nullopt;
}

// Gives the number of rows deleted. A missing id and a refusal both give 0, but only the refusal
// is reported to the listener.
int AccountHelper::deleteAccount(const Account& account) {
    if (!account.id) return 0;
    if (const auto refusal = deleteRefusal(*account.id)) {
        _service.databaseListener().notifyValidationError(QStringLiteral("accounts"), *account.id, *refusal);
        return 0;
    }
    const std::string id = account.id->toStdString();
    _db.execute("UPDATE accounts SET syncStatus = -1, lastModified = ? WHERE id = ?",
                Json::array({wr::date(DateTime::now()), id}));
    const int deleted = int(_db.execute("DELETE FROM accounts WHERE id = ?", Json::array({id})));
    _service.accounts.removeId(*account.id);
    DatabaseListener::fire(_service.databaseListener().onAccountDeleted, *account.id);
    return deleted;
}

// Asks for no refusal, so an account with postings can be archived though it can't be deleted. An
// unknown id changes no row and leaves cache and views alone.
int AccountHelper::archiveAccount(const QString& id) {
    const int changed = int(_db.execute("UPDATE accounts SET archived = 1, syncStatus = 0, lastModified = ? WHERE id = ?",
                                        Json::array({wr::date(DateTime::now()), id.toStdString()})));
    if (changed > 0) {
        if (const Account* cached = _service.accounts.findById(id)) {
            // The cache gives out const pointers, so a copy is changed and handed to replace,
            // which notices a new archived flag and raises the shape revision.
            Account archived = *cached;
            archived.archived = true;
            _service.accounts.replace(archived);
        }
        _service.databaseListener().notifyUIUpdate(QStringLiteral("accounts"));
    }
    return changed;
}

// Lets errors through to the caller. One row that fromMap can't read fails the whole list, not
// just that account.
std::vector<Account> AccountHelper::queryAccounts(SqliteDatabase& db, const Json& filter, const helpers::Paging& paging) {
    const auto clause = helpers::firstFilterClause(filter);
    std::vector<Account> accounts;
    for (const Json& row : db.query(helpers::selectSql("accounts", clause, paging), clause.args)) {
        accounts.push_back(Account::fromMap(row));
    }
    return accounts;
}

// An empty list can mean no match or a failure; only the console message tells them apart.
std::vector<Account> AccountHelper::findAccounts(const Json& filter, const helpers::Paging& paging) {
    std::vector<Account> accounts;
    try {
        accounts = queryAccounts(filter, paging);
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("Error finding accounts: ") + QString::fromUtf8(e.what()));
        return {};
    }
    return accounts;
}

// Builds its condition with the same helper as queryAccounts, so one filter selects the same rows
// for a list and its count. Errors are passed on, and a result that isn't an integer counts as 0.
qint64 AccountHelper::countAccounts(SqliteDatabase& db, const Json& filter) {
    const auto clause = helpers::firstFilterClause(filter);
    // Counted in SQL: a list's count over thousands of partners must not read every row.
    std::string sql = "SELECT COUNT(*) FROM accounts";
    if (!clause.where.empty()) sql += " WHERE " + clause.where;
    const Json count = db.queryValue(sql, clause.args);
    return count.is_number_integer() ? count.get<qint64>() : 0;
}

qint64 AccountHelper::countRoots() {
    // By number: seeded roots carry generated ids, so counting ids "1" to "5" missed them.
    const Json count = _db.queryValue("SELECT COUNT(DISTINCT accountNo) FROM accounts WHERE accountNo IN (?, ?, ?, ?, ?)",
                                      Json::array({"1", "2", "3", "4", "5"}));
    return count.is_number_integer() ? count.get<qint64>() : 0;
}

// The query doesn't look at the archived flag, so the number of an archived account still counts
// as taken.
bool AccountHelper::accountNoExists(const QString& accountNo) {
    return _db.queryOne("SELECT id FROM accounts WHERE accountNo = ? LIMIT 1", Json::array({accountNo.toStdString()}))
        .has_value();
}

// Builds each employee from an account and the accounts related to it. This takes one query for
// the page and one more for each account on it.
std::vector<Employee> AccountHelper::findEmployees(const Json& filter, int offset, const QString& orderBy) {
    std::vector<Employee> employees;
    try {
        for (const Account& account : queryAccounts(filter, {12, offset, orderBy})) {
            Employee employee{account};
            const auto related = _db.query("SELECT * FROM accounts WHERE relatedTo = ? LIMIT 10 OFFSET 0",
                                           Json::array({account.id.value_or(QString()).toStdString()}));
            for (const Json& row : related) {
                Account sub = Account::fromMap(row);
                // The parent number decides which role a related account has. Other parents are
                // ignored, and if two accounts share a parent, the one read last stays.
                if (sub.parentNo == QString::fromUtf8(system_accounts::kPettyExpenses)) employee.pettyExpensesAccount = sub;
                else if (sub.parentNo == QString::fromUtf8(system_accounts::kSalaryAdvances)) employee.advancesAccount = sub;
            }
            employees.push_back(std::move(employee));
        }
    } catch (const std::exception& e) {
        // A failure at any account also drops the employees built before it.
        databaseConsole(QStringLiteral("Error finding employees: ") + QString::fromUtf8(e.what()));
        return {};
    }
    return employees;
}

// Turns a failure into 0, whereas countAccounts lets it through.
qint64 AccountHelper::countEmployees(const Json& filter) {
    try {
        return countAccounts(filter);
    } catch (const std::exception&) {
        return 0;
    }
}

// Stores a new or changed record from the cloud. A record that isn't an object, is still pending
// or lacks its number or id is passed over in silence; a refused change to a group throws.
void AccountHelper::applyServerUpsert(const Json& server) {
    if (!server.is_object()) return;
    if (server.contains("serialStatus") && server["serialStatus"] == "pending") return;
    // Comes before fromServer, which treats the number as required: a record without one is
    // skipped here and not reported as unreadable.
    if (!server.contains("accountNo") || server["accountNo"].is_null()) return;
    Account account = Account::fromServer(server);
    if (!account.id || account.id->isEmpty()) return;
    account.syncStatus = 1;
    // updateAccount tells the listener and returns; here the refusal is thrown, so the caller
    // learns that the record was not stored.
    if (const auto refusal = groupRefusal(account)) throw JournalEntryInvalid(refusal->toStdString());
    const Json row = account.toMap();
    const std::string id = account.id->toStdString();
    if (!_db.queryOne("SELECT id FROM accounts WHERE id = ? LIMIT 1", Json::array({id}))) {
        _db.insertRow("accounts", row);
    } else {
        // Only the listed columns are taken over. The balance is not among them, because
        // fromServer puts 0 where the cloud sent none, and that would wipe out the local figure.
        Json changed = Json::object();
        for (const char* key : {"name", "accountNo", "isGeneral", "isPrimary", "type", "subType", "phone", "creditLimit",
                                "taxNo", "parentNo", "relatedTo", "address", "lastModified"}) {
            if (row.contains(key)) changed[key] = row[key];
        }
        helpers::updateRow(_db, "accounts", changed, "id = ?", Json::array({id}));
    }
    _service.applicationStarted();
}

// Carries out a deletion from the cloud without asking deleteRefusal. The cache and the listeners
// follow even if the table had no such row.
void AccountHelper::applyServerDelete(const QString& id) {
    _db.execute("DELETE FROM accounts WHERE id = ?", Json::array({id.toStdString()}));
    _service.accounts.removeId(id);
    DatabaseListener::fire(_service.databaseListener().onAccountDeleted, id);
}

}  // namespace korvi
