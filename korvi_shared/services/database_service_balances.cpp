// Balance roll-up of DatabaseService: an amount posted to one account moves it and every account
// above it, each in its own natural sign, through the cached chart.
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/database_console.h"
#include "korvi_shared/services/helpers/account_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QSet>

namespace korvi {

void DatabaseService::balanceTo(const QString& accountId, double amount) { balanceWalk(accountId, amount, true); }

void DatabaseService::balanceFrom(const QString& accountId, double amount) { balanceWalk(accountId, amount, false); }

void DatabaseService::balanceWalk(const QString& accountId, double amount, bool debit) {
    QSet<QString> visited;
    QString currentId = accountId;
    while (true) {
        const Account* cached = accounts.findById(currentId);
        if (!cached) return;
        if (visited.contains(currentId)) {
            // Parent links from the cloud that loop back: stop rather than walk for ever.
            const QString message = QStringLiteral("parent cycle at account %1 (accountNo=%2); walk from %3 stopped")
                                        .arg(currentId, cached->accountNo, accountId);
            databaseConsole(QStringLiteral("[database] ") + message);
            appLogError(QStringLiteral("balancePropagation.cycle"), message);
            return;
        }
        visited.insert(currentId);

        Account changed = *cached;
        const double previous = changed.balance;
        const bool grows = (changed.type == QLatin1String("debtor")) == debit;
        changed.balance = previous + (grows ? amount : -amount);
        accounts.setBalance(currentId, changed.balance);
        try {
            accountHelper->writeBalance(currentId, changed.balance);
        } catch (...) {
            // The row was not written: the cache must not claim otherwise, or the next posting
            // would store the phantom amount.
            accounts.setBalance(currentId, previous);
            throw;
        }

        if (!changed.parentNo || changed.parentNo->isEmpty()) return;
        const Account* parent = accounts.findByNo(*changed.parentNo);
        if (!parent || !parent->id) return;
        currentId = *parent->id;
    }
}

}  // namespace korvi
