#pragma once
// One account of the chart of accounts. Customers ("125"), suppliers ("211") and employees
// ("511") are accounts told apart by their parent. Row of `accounts`.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

struct Account {
    std::optional<QString> id{};
    QString name{};
    QString accountNo{};
    bool isGeneral{};  // a root of the chart
    bool isPrimary{};  // a main account that sub-accounts may be added under
    QString type{};     // "debtor" or "creditor"
    QString subType{};  // "budget", "profits_and_losses" or "trading"
    std::optional<QString> phone{};
    double balance{};
    double creditLimit{};
    std::optional<QString> taxNo{};
    std::optional<QString> parentNo{};
    std::optional<QString> relatedTo{};
    std::optional<QString> address{};  // the six-part address text
    bool archived = false;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static Account fromMap(const Json& map);
    static Account fromServer(const Json& server);
    // For a new account: `balance` always 0, the cloud keeps balances of its own.
    Json toServerCreate() const;
    // For a changed account: no `balance`, so the cloud's is never overwritten.
    Json toServerUpdate() const;
};

}  // namespace korvi
