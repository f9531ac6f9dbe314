#include "korvi_pos/screens/finance/account_columns.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/ledger/account_names.h"
#include "korvi_shared/utils/number_helpers.h"

namespace korvi {

namespace {

const QString kDash = QStringLiteral("\u2014");

QVariantMap column(const char* key, const QString& title, const char* cell, const char* sortField, int flex,
                   bool numeric = false) {
    QVariantMap c{{QStringLiteral("key"), QString::fromLatin1(key)},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("cell"), QString::fromLatin1(cell)},
                  {QStringLiteral("flex"), flex},
                  {QStringLiteral("numeric"), numeric}};
    if (sortField) c.insert(QStringLiteral("sortField"), QString::fromLatin1(sortField));
    return c;
}

}  // namespace

QVariantList accountColumns(bool editAllowed) {
    QVariantMap actions = column("actions", logicText("actions", QStringLiteral("Actions")), "actions", nullptr, 0);
    actions.remove(QStringLiteral("flex"));
    actions.insert(QStringLiteral("width"), 88);
    actions.insert(QStringLiteral("edit"), editAllowed);
    return {column("accountNo", logicText("accountNo", QStringLiteral("Account No")), "mono", "accountNo", 2),
            column("name", logicText("accountLabel", QStringLiteral("Account")), "text", "nameSort", 3),
            column("phone", logicText("phone", QStringLiteral("Phone")), "mono", "phoneSort", 2),
            column("taxNo", logicText("taxNo", QStringLiteral("Tax No")), "mono", "taxNoSort", 2),
            column("address", logicText("address", QStringLiteral("Address")), "text", "addressSort", 3),
            column("balance", logicText("balance", QStringLiteral("Balance")), "money", "balance", 2, true),
            column("creditLimit", logicText("creditLimit", QStringLiteral("Credit Limit")), "money", "creditLimit", 2, true),
            actions};
}

QString dashWhenEmpty(const std::optional<QString>& value) {
    return value && !value->isEmpty() ? *value : kDash;
}

QVariantMap accountRow(const Account& account, const QString& balanceColor) {
    const bool hasLimit = account.creditLimit > 0;
    return {{QStringLiteral("key"), account.id && !account.id->isEmpty() ? *account.id : account.accountNo},
            {QStringLiteral("id"), account.id.value_or(QString())},
            {QStringLiteral("name"), shownAccountName(account)},
            {QStringLiteral("nameSort"), shownAccountName(account).toLower()},
            {QStringLiteral("accountNo"), account.accountNo},
            {QStringLiteral("accountNoText"), account.accountNo},
            {QStringLiteral("nameText"), shownAccountName(account)},
            {QStringLiteral("phoneText"), dashWhenEmpty(account.phone)},
            {QStringLiteral("phoneSort"), account.phone.value_or(QString())},
            {QStringLiteral("taxNoText"), dashWhenEmpty(account.taxNo)},
            {QStringLiteral("taxNoSort"), account.taxNo.value_or(QString())},
            {QStringLiteral("addressText"), dashWhenEmpty(account.address)},
            {QStringLiteral("addressSort"), account.address.value_or(QString())},
            {QStringLiteral("balance"), account.balance},
            {QStringLiteral("balanceText"), formatCurrency(account.balance)},
            {QStringLiteral("balanceColor"), balanceColor},
            {QStringLiteral("balanceStrong"), true},
            {QStringLiteral("creditLimit"), account.creditLimit},
            {QStringLiteral("creditLimitText"), hasLimit ? formatCurrency(account.creditLimit) : kDash},
            {QStringLiteral("creditLimitColor"), hasLimit ? QStringLiteral("#6B7280") : QStringLiteral("#B8BEC8")},
            {QStringLiteral("creditLimitStrong"), false}};
}

}  // namespace korvi
