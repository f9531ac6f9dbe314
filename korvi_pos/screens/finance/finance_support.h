#pragma once
// What the finance screens' states share: the database service behind the central state, and an
// account in the form the account pickers take.
#include "korvi_shared/ledger/account.h"

#include <QVariantMap>

namespace korvi {

class AppProvider;
class DatabaseService;

// The provider's database service once it is set up; null before.
DatabaseService* databaseOf(const AppProvider* provider);
// id, accountNo, name, subType, balance.
QVariantMap accountPickerMap(const Account& account);

}  // namespace korvi
