/*
 * Looks customers up for the register and turns the found accounts into rows for the list. Typing
 * goes through search and its timer, opening the picker goes straight to load, and both end in the
 * same query. The results stay in _accounts, which results() shows and accountAt() indexes, so a
 * row's position holds until the next load.
 */
#include "korvi_pos/screens/sell/customer_picker_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/sell/sell_view_rules.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/ledger/chart_of_accounts.h"

namespace korvi {

CustomerPickerState::CustomerPickerState(QObject* parent) : QObject(parent) {
    _debounce.setSingleShot(true);
    _debounce.setInterval(kDebounceMs);
    connect(&_debounce, &QTimer::timeout, this, [this] { load(_pending); });
}

QObject* CustomerPickerState::appProviderObject() const { return _app.data(); }

// An object of another type, or null, leaves no provider; lookups then do nothing and the list
// keeps what it had.
void CustomerPickerState::setAppProvider(QObject* provider) {
    _app = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

// Each key is an SQL condition and its array holds the values for the question marks in order, so
// the two must be edited together. Number and name match anywhere in the text; phone and tax
// number must be equal to it.
Json CustomerPickerState::filterFor(const QString& text) {
    const std::string q = text.trimmed().toStdString();
    Json filter = Json::object();
    if (q.empty()) {
        filter["parentNo = ?"] = Json::array({system_accounts::kDebtors});
        return filter;
    }
    const std::string like = helpers::likeContains(text.trimmed());
    filter["parentNo = ? and (accountNo LIKE ? ESCAPE '\\' or name LIKE ? ESCAPE '\\' or phone = ? or taxNo = ?)"] =
        Json::array({system_accounts::kDebtors, like, like, q, q});
    return filter;
}

QString CustomerPickerState::controlAccountId() const {
    if (!_app) return {};
    const auto control = _app->customers();
    return control && control->id ? *control->id : QString();
}

// An account stored under any other parent is answered as not found, so a supplier's id, for
// instance, cannot be taken for a customer.
std::optional<Account> CustomerPickerState::customerById(const QString& id) const {
    if (!_app || id.isEmpty()) return std::nullopt;
    auto account = _app->databaseService().accountHelper->findAccount(id);
    if (!account || account->parentNo.value_or(QString()) != QLatin1String(system_accounts::kDebtors)) return std::nullopt;
    return account;
}

void CustomerPickerState::search(const QString& text) {
    _pending = text;
    _debounce.start();
}

void CustomerPickerState::load(const QString& text) {
    // A waiting timeout would otherwise replace this result with that of the earlier typed text.
    _debounce.stop();
    if (!_app) return;
    _accounts = _app->databaseService().accountHelper->findAccounts(
        filterFor(text), {kLimit, std::nullopt, QStringLiteral("name ASC")});
    _loading = false;
    Q_EMIT changed();
}

QVariantList CustomerPickerState::results() const {
    using SellViewRules::money;
    QVariantList rows;
    for (const Account& a : _accounts) {
        QStringList sub;
        if (!a.accountNo.isEmpty()) sub << QStringLiteral("#") + a.accountNo;
        const QString phone = a.phone.value_or(QString()).trimmed();
        if (!phone.isEmpty()) sub << phone;
        // The tone is the sign of the balance: 1 above zero, -1 below, 0 when settled. A limit of
        // zero or less shows as empty text. The subtitle leaves out missing parts, so number 17
        // without a phone reads "#17".
        rows << QVariantMap{{QStringLiteral("name"), a.name},
                            {QStringLiteral("subtitle"), sub.join(QStringLiteral("  •  "))},
                            {QStringLiteral("balance"), money(a.balance)},
                            {QStringLiteral("tone"), a.balance > 0 ? 1 : (a.balance < 0 ? -1 : 0)},
                            {QStringLiteral("creditLimit"), a.creditLimit > 0 ? money(a.creditLimit) : QString()}};
    }
    return rows;
}

std::optional<Account> CustomerPickerState::accountAt(int index) const {
    if (index < 0 || size_t(index) >= _accounts.size()) return std::nullopt;
    return _accounts[size_t(index)];
}

}  // namespace korvi
