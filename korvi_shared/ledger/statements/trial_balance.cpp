#include "korvi_shared/ledger/statements/trial_balance.h"

#include <QSet>

#include <array>
#include <string_view>
#include <utility>

namespace korvi {
namespace {

const std::array<std::pair<const char*, const char*>, 6>& groupRoots() {
    static const std::array<std::pair<const char*, const char*>, 6> kRoots{{
        {"الأصول", "1"},
        {"الخصوم", "2"},
        {"حقوق الملكية", "3"},
        {"الإيرادات", "4"},
        {"المصروفات", "5"},
        {"البضاعة", "6"},
    }};
    return kRoots;
}

}  // namespace

TrialBalanceResult computeTrialBalance(const std::vector<Account>& accounts, const QHash<QString, double>& table) {
    QSet<QString> parents;
    for (const Account& a : accounts) {
        if (a.parentNo && !a.parentNo->isEmpty()) parents.insert(*a.parentNo);
    }
    TrialBalanceResult result;
    for (const Account& a : accounts) {
        if (parents.contains(a.accountNo)) continue;
        const double b = table.value(a.accountNo, 0.0);
        if (b == 0) continue;
        const bool debtor = a.type == QLatin1String("debtor");
        TrialBalanceRow row{a, 0, 0};
        if ((b >= 0) == debtor) row.debit = b >= 0 ? b : -b;
        else row.credit = b >= 0 ? b : -b;
        result.totalDebit += row.debit;
        result.totalCredit += row.credit;
        result.rows.push_back(std::move(row));
    }
    return result;
}

std::vector<Account> liveAccounts(const std::vector<Account>& accounts) {
    std::vector<Account> out;
    for (const Account& a : accounts) {
        if (!a.archived) out.push_back(a);
    }
    return out;
}

std::vector<ChartGroup> chartGroups(const std::vector<Account>& accounts, SLanguage language) {
    std::vector<ChartGroup> groups;
    for (const auto& [name, root] : groupRoots()) {
        // The headings are the program's own words, whatever the accounts are called.
        const QString key = root == std::string_view("6") ? QStringLiteral("seededChartGoods")
                                                          : QStringLiteral("seededAccount") + QLatin1String(root);
        ChartGroup group{sTextByName(language, key, {}).value_or(QString::fromUtf8(name)), QString::fromLatin1(root), {}};
        for (const Account& a : accounts) {
            if (a.accountNo == group.rootNo || a.parentNo == group.rootNo) group.members.push_back(a);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<Account> childrenOfGroup(const std::vector<Account>& accounts, const QString& groupName) {
    std::vector<Account> out;
    for (const auto& [name, root] : groupRoots()) {
        if (groupName != QString::fromUtf8(name)) continue;
        for (const Account& a : accounts) {
            if (a.accountNo.startsWith(QLatin1String(root))) out.push_back(a);
        }
    }
    return out;
}

QHash<QString, double> balancesByNo(const std::vector<Account>& accounts, const QHash<QString, double>& byId) {
    QHash<QString, double> out;
    for (const Account& a : accounts) out.insert(a.accountNo, a.id ? byId.value(*a.id, 0.0) : 0.0);
    return out;
}

std::vector<Account> withBalances(std::vector<Account> accounts, const QHash<QString, double>& table) {
    for (Account& a : accounts) a.balance = table.value(a.accountNo, 0.0);
    return accounts;
}

}  // namespace korvi
