#pragma once
// The table service of `accounts`, the chart of accounts (customers, suppliers and employees are
// accounts too). Every write keeps the facade's account cache in step with the table.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/employee.h"
#include "korvi_shared/database/query_pieces.h"

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class AccountHelper {
public:
    AccountHelper(SqliteDatabase& db, DatabaseService& service);

    // Inserts (a clash on the account number is logged and thrown), reloads the caches and
    // queues the account; std::nullopt when the row cannot be read back.
    std::optional<Account> createAccount(const Account& account);
    // Rewrites every column but the balance (balances move only through postings, so a stale
    // copy of the account cannot undo them); puts the stored row in the cache and queues it.
    std::optional<Account> updateAccount(const Account& account);
    // Why the account may not be stored as a group: it is a posting account now and holds journal
    // lines or a balance. std::nullopt otherwise.
    std::optional<QString> groupRefusal(const Account& account);
    // The balance roll-up's own write of one account's balance (queued as an update).
    std::optional<Account> writeBalance(const QString& id, double balance);
    // A new account holding an opening balance: stored with balance 0 and, in the same
    // transaction, an "opening" journal entry against the partners' account "32" moves the
    // amount, so the parents and the trial balance agree. An amount of 0 posts nothing.
    // std::nullopt with the reason on the validation channel when "32" is missing.
    struct Opening {
        double amount = 0;
        QString userId;
        QString userName;
    };
    std::optional<Account> createAccountWithOpening(const Account& account, const Opening& opening);
    // Why the account may not be deleted (children, archived ones too; journal lines; sales,
    // purchases or vouchers naming it; accounts related to it), or std::nullopt.
    std::optional<QString> deleteRefusal(const QString& id);
    // 0 and the refusal on the validation channel when anything uses the account.
    int deleteAccount(const Account& account);
    int archiveAccount(const QString& id);
    std::optional<Account> findAccount(const QString& id);
    // Any error gives an empty list (printed).
    std::vector<Account> findAccounts(const Json& filter = Json::object(), const helpers::Paging& paging = {});
    qint64 countAccounts(const Json& filter = Json::object()) { return countAccounts(_db, filter); }
    // Over any connection (a worker's own for a list); these throw on an error.
    static qint64 countAccounts(SqliteDatabase& db, const Json& filter);
    static std::vector<Account> queryAccounts(SqliteDatabase& db, const Json& filter, const helpers::Paging& paging);
    // How many of the root accounts numbered "1" to "5" exist.
    qint64 countRoots();
    bool accountNoExists(const QString& accountNo);
    // A page of up to 12 employees with their related accounts; an empty list on any error.
    std::vector<Employee> findEmployees(const Json& filter, int offset, const QString& orderBy);
    qint64 countEmployees(const Json& filter);
    // The cloud's copy of an account: a new one is stored whole, an existing one keeps its local
    // balance, archived flag and sync status. Nothing is queued back. A copy that would make a
    // posting account with lines or a balance a group throws JournalEntryInvalid, nothing stored.
    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

private:
    std::vector<Account> queryAccounts(const Json& filter, const helpers::Paging& paging) {
        return queryAccounts(_db, filter, paging);
    }

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
