#include "korvi_shared/ledger/statements/cost_center_balances.h"

#include <algorithm>
#include <cmath>

namespace korvi {

bool isCostCenter(const Account& account) {
    return account.type == QLatin1String("debtor") && account.subType == QLatin1String("profits_and_losses") &&
           !account.isGeneral && !account.archived;
}

CostCenterBalances computeCostCenterBalances(const std::vector<Account>& accounts,
                                             const QHash<QString, LedgerMovement>& movements) {
    CostCenterBalances out;
    for (const Account& a : accounts) {
        if (!isCostCenter(a)) continue;
        CostCenterRow row{a, 0};
        if (a.id) {
            const LedgerMovement m = movements.value(*a.id);
            row.balance = m.debit - m.credit;
        }
        out.rows.push_back(std::move(row));
    }
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const CostCenterRow& x, const CostCenterRow& y) {
        return QString::compare(x.account.accountNo, y.account.accountNo, Qt::CaseSensitive) < 0;
    });
    for (const CostCenterRow& row : out.rows) out.grandTotal += row.balance;
    return out;
}

QString formatStatementMoney(double amount) {
    QString text = QString::number(amount, 'f', 2);
    // A tiny negative rounds to zero: no minus sign on it.
    if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
    return text;
}

}  // namespace korvi
