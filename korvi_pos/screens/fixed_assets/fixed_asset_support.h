#pragma once
// What the fixed-asset disposal and defaults states share: the chart as their pickers offer it,
// the user who may change fixed assets, and the day form of their screens.
#include "korvi_shared/ledger/account.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace korvi {

class AppProvider;
class DatabaseService;
struct User;

// Every account of the chart, archived ones too, by account number (empty when the read fails).
std::vector<Account> chartByNumber(DatabaseService& db);
// The accounts that take postings (no groups), in their order: what the pickers offer.
std::vector<Account> postingAccountsOf(std::vector<Account> accounts);
QVariantList pickerMaps(const std::vector<Account>& accounts);
// The account with the id among `accounts`.
std::optional<Account> accountWithId(const std::vector<Account>& accounts, const std::optional<QString>& id);
// The signed-in user when they hold "suppliers" (an administrator holds every role).
const User* fixedAssetEditor(const AppProvider* provider);

}  // namespace korvi
