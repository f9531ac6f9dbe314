/*
 * Gives the finance screens a null-checked way to the database service and a map form of an
 * account for the pickers.
 */
#include "korvi_pos/screens/finance/finance_support.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/ledger/account_names.h"

namespace korvi {

DatabaseService* databaseOf(const AppProvider* provider) {
    return provider && provider->isInitialized() ? &provider->databaseService() : nullptr;
}

QVariantMap accountPickerMap(const Account& account) {
    // An account that has no id yet gets an empty string, so the key is present in every map.
    return {{QStringLiteral("id"), account.id.value_or(QString())},
            {QStringLiteral("accountNo"), account.accountNo},
            {QStringLiteral("name"), shownAccountName(account)},
            {QStringLiteral("subType"), account.subType},
            {QStringLiteral("balance"), account.balance}};
}

}  // namespace korvi
