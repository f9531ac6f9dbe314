#pragma once
// An employee: the own account under "511" (salary in `creditLimit`, identity card number in
// `taxNo`) and, when found, the advances account under "12801" and the petty-expenses account
// under "518" that point to it by `relatedTo`. Held in memory only.
#include "korvi_shared/ledger/account.h"

#include <optional>

namespace korvi {

struct Employee {
    Account account{};
    std::optional<Account> advancesAccount{};
    std::optional<Account> pettyExpensesAccount{};
};

}  // namespace korvi
