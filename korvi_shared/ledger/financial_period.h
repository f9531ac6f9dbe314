#pragma once
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace korvi {

// One accounting period: its dates, state, balances by account number and closing totals.
struct FinancialPeriod {
    using BalanceMap = std::map<QString, double>;  // account number → balance

    std::optional<QString> id;
    QString periodName;
    DateTime startDate;
    DateTime endDate;
    QString status;  // "open", "closed" or "locked"
    BalanceMap openingBalances;
    BalanceMap closingBalances;
    double totalRevenue = 0;
    double totalExpenses = 0;
    double netIncome = 0;
    double totalAssets = 0;
    double totalLiabilities = 0;
    double totalEquity = 0;
    std::optional<QString> closedBy;
    std::optional<DateTime> closedAt;
    std::optional<QString> notes;
    double beginningInventoryValue = 0;
    std::optional<double> endingInventoryValue;
    std::optional<QString> endingInventoryNote;
    QStringList adjustmentEntries;
    bool isYearEnd = false;
    DateTime createdAt;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    bool isClosed() const { return status == QLatin1String("closed"); }
    bool isLocked() const { return status == QLatin1String("locked"); }

    // The row: balance maps as JSON text and the adjustment list joined, NULL when empty.
    Json toMap() const;
    // Strict on the values a row always holds; a malformed balance map reads empty.
    static FinancialPeriod fromMap(const Json& m);
    // Forgiving on nearly everything. `isYearEnd` may come as a JSON boolean or as 1/0, since
    // this device sends it as 1/0 and must read its own periods back after a recovery.
    static FinancialPeriod fromServer(const Json& m);
    // The cloud form for creates and updates alike: maps as objects, the list as an array,
    // `isYearEnd` as 1/0, local times.
    Json toServerCreate() const;
};

}  // namespace korvi
