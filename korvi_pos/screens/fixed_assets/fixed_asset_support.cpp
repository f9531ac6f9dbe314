/*
 * Narrows the account chart to what a picker offers, finds a chosen account in it and decides who
 * may edit fixed assets. The chart goes from chartByNumber through postingAccountsOf to
 * pickerMaps.
 */
#include "korvi_pos/screens/fixed_assets/fixed_asset_support.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/device/permissions.h"

namespace korvi {

std::vector<Account> chartByNumber(DatabaseService& db) {
    return db.accountHelper->findAccounts(Json::object(), {std::nullopt, std::nullopt, QStringLiteral("accountNo ASC")});
}

// Taken by value, so the groups are erased from this function's own vector and the caller's order
// is kept.
std::vector<Account> postingAccountsOf(std::vector<Account> accounts) {
    std::erase_if(accounts, [](const Account& a) { return a.isPrimary; });
    return accounts;
}

QVariantList pickerMaps(const std::vector<Account>& accounts) {
    QVariantList maps;
    maps.reserve(qsizetype(accounts.size()));
    for (const Account& account : accounts) maps.push_back(accountPickerMap(account));
    return maps;
}

std::optional<Account> accountWithId(const std::vector<Account>& accounts, const std::optional<QString>& id) {
    // A missing id and an empty one both mean no choice.
    if (!id || id->isEmpty()) return std::nullopt;
    for (const Account& account : accounts)
        if (account.id == id) return account;
    return std::nullopt;
}

const User* fixedAssetEditor(const AppProvider* provider) {
    if (!provider || !provider->user()) return nullptr;
    const User& user = *provider->user();
    // A user without an id is refused, even an administrator.
    if (!user.id || !(userHas(user, QStringLiteral("suppliers")) || isAdministrator(user))) return nullptr;
    return &user;
}

}  // namespace korvi
