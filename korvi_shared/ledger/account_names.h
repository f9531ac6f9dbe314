#pragma once
// The name an account is shown by. The program seeds the chart (and an employee's two accounts)
// with Arabic names; the string table holds each in the five languages, so a seeded name the user
// kept is shown in the language asked for. A name the user typed is shown as typed. The stored
// name never changes.
#include "korvi_shared/l10n/s_table.h"
#include "korvi_shared/ledger/account.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvi {

QString shownAccountName(const QString& accountNo, const std::optional<QString>& parentNo, const QString& storedName,
                         SLanguage language);
QString shownAccountName(const Account& account, SLanguage language);
// In the interface's language (Arabic without a view): on the event loop only.
QString shownAccountName(const Account& account);
// The accounts with their names as shown, for the statements laid out off the event loop.
std::vector<Account> withShownNames(std::vector<Account> accounts, SLanguage language);

}  // namespace korvi
