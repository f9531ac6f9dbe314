#pragma once
// The account a posting that names an account number goes to: only posting (leaf) accounts take
// journal lines, so a group gives its posting sub-account.
#include <QString>

namespace korvi {

class AccountCache;
struct Account;

// The account of that number when it takes postings; for a group, its posting sub-account of the
// lowest number (archived ones left out); nullptr when there is none.
const Account* postingAccountIn(const AccountCache& chart, const QString& accountNo);

}  // namespace korvi
