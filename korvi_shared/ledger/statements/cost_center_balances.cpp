#include "korvi_shared/ledger/statements/cost_center_balances.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace korvi {

bool isCostCenter(const Account& account) {
    return account.type == QLatin1String("debtor") && account.subType == QLatin1String("profits_and_losses") &&
           !account.isGeneral && !account.archived;
}

CostCenterBalances computeCostCenterBalances(const std::vector<Account>& accounts,
                                             const QHash<QString, LedgerMovement>& movements) {
    // A group's row holds what was booked on its members too: each account's own amount is added
    // to it and to every account above it.
    QHash<QString, QString> parentOf;
    for (const Account& a : accounts) {
        if (!parentOf.contains(a.accountNo)) parentOf.insert(a.accountNo, a.parentNo.value_or(QString()));
    }
    QHash<QString, double> rolled;
    for (const Account& a : accounts) {
        if (!a.id) continue;
        const auto m = movements.constFind(*a.id);
        if (m == movements.constEnd()) continue;
        const double amount = m->debit - m->credit;
        QSet<QString> seen;
        // A looping chart stops at the repeat.
        for (QString no = a.accountNo; !no.isEmpty() && !seen.contains(no); no = parentOf.value(no)) {
            seen.insert(no);
            rolled[no] += amount;
        }
    }
    CostCenterBalances out;
    QSet<QString> listed;
    for (const Account& a : accounts) {
        if (!isCostCenter(a)) continue;
        out.rows.push_back({a, rolled.value(a.accountNo)});
        listed.insert(a.accountNo);
    }
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const CostCenterRow& x, const CostCenterRow& y) {
        return QString::compare(x.account.accountNo, y.account.accountNo, Qt::CaseSensitive) < 0;
    });
    // The total counts each amount once: only the rows with no listed row above them.
    for (const CostCenterRow& row : out.rows) {
        bool nested = false;
        QSet<QString> seen{row.account.accountNo};
        for (QString no = parentOf.value(row.account.accountNo); !no.isEmpty() && !seen.contains(no) && !nested;
             no = parentOf.value(no)) {
            seen.insert(no);
            nested = listed.contains(no);
        }
        if (!nested) out.grandTotal += row.balance;
    }
    return out;
}

QString formatStatementMoney(double amount) {
    QString text = QString::number(amount, 'f', 2);
    // A tiny negative rounds to zero: no minus sign on it.
    if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
    return text;
}

}  // namespace korvi
