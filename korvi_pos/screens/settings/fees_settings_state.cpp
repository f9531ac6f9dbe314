/*
 * Lists the fee definitions for the settings page and lets one be created, edited or deleted.
 * FeesSettingsState holds the loaded fees and accounts; newForm() hands copies of them to a
 * FeeFormState, which keeps the entries as text until build() checks them and makes a definition.
 * saveForm() stores that definition, and both saving and deleting end with load(), so the list
 * shows what the database holds. Database exceptions are caught and logged here and do not reach
 * the page.
 */
#include "korvi_pos/screens/settings/fees_settings_state.h"

#include "korvi_pos/screens/settings/settings_numbers.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_names.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QVariantMap>


namespace korvi {

namespace {
// The 'f' format rules out exponent notation, which large values could otherwise get.
QString twoDecimals(double value) { return QString::number(value, 'f', 2); }
QVariantMap pill(const QString& text, const char* color) {
    return {{QStringLiteral("text"), text}, {QStringLiteral("color"), QString::fromLatin1(color)}};
}
}  // namespace

// ---- form

const QStringList& FeeFormState::calcModes() {
    // These strings are stored in the definition and compared by value wherever a fee is computed
    // or described, so they are not free to be reworded. The list is built once, which makes
    // returning a reference valid.
    static const QStringList modes{QStringLiteral("fixed"), QStringLiteral("percentOfNet"), QStringLiteral("percentOfGross")};
    return modes;
}

// The accounts come by value, so the form can move the ones it keeps. Those without an id are
// dropped too, which lets chooseAccount() dereference the id unchecked.
FeeFormState::FeeFormState(std::optional<FeeDefinition> editing, std::vector<Account> accounts, QObject* parent)
    : QObject(parent), _original(std::move(editing)) {
    // Only accounts that take postings: a group account sums its sub-accounts.
    for (Account& a : accounts)
        if (a.id && !a.isPrimary) _accounts.push_back(std::move(a));
    // A new fee keeps the members' initial values.
    if (!_original) return;
    _name = _original->name;
    _nameEn = _original->nameEn.value_or(QString());
    // Percent and amount are edited as text and turned back into numbers by build().
    _percent = twoDecimals(_original->percent);
    _fixed = twoDecimals(_original->fixedAmount);
    _calcMode = _original->calcMode;
    _taxable = _original->taxable;
    _refundable = _original->refundable;
    _isDiscount = _original->isDiscount;
    _autoApply = _original->autoApply;
    _isActive = _original->isActive;
    _accountId = _original->accountId;
}

// An empty mode means fixed, so clearing the choice does not leave the fee without a mode.
void FeeFormState::setCalcMode(const QString& mode) {
    _calcMode = mode.isEmpty() ? QStringLiteral("fixed") : mode;
    Q_EMIT changed();
}

// Same order as _accounts: a label's position is the index chooseAccount() expects and
// accountIndex() returns.
QStringList FeeFormState::accountLabels() const {
    QStringList labels;
    for (const Account& a : _accounts) labels << a.accountNo + QLatin1Char(' ') + shownAccountName(a);
    return labels;
}

int FeeFormState::accountIndex() const {
    for (std::size_t i = 0; i < _accounts.size(); ++i)
        if (_accounts[i].id == _accountId) return int(i);
    // Nothing chosen yet, or the fee's account is not among those offered.
    return -1;
}

void FeeFormState::chooseAccount(int index) {
    // Guards the access below, also against the -1 that accountIndex() uses for no choice.
    if (index < 0 || index >= int(_accounts.size())) return;
    _accountId = *_accounts[std::size_t(index)].id;
    _accountError.clear();
    Q_EMIT changed();
}

// Text that cannot be read as a number counts as 0.
double FeeFormState::readNumber(const QString& text) { return settings_numbers::read(text).value_or(0); }

// All checks run before the first return, so the page can show the name, account and value
// messages together. Nothing is returned while any of them is set.
std::optional<FeeDefinition> FeeFormState::build() {
    const QString required = logicText("fieldRequired", QStringLiteral("Required field"));
    const double percent = readNumber(_percent);
    const double fixed = readNumber(_fixed);
    _nameError = _name.trimmed().isEmpty() ? required : QString();
    _accountError = _accountId.isEmpty() ? required : QString();
    _valueError.clear();
    // A discount is made with its own switch; a negative value would turn a fee upside down.
    if (percent < 0 || fixed < 0)
        _valueError = logicText("feeValueNegative", QStringLiteral("The value cannot be negative"));
    else if (_isDiscount && percentMode() && percent > 100)
        _valueError = logicText("feeDiscountOverHundred", QStringLiteral("A discount cannot be more than 100%"));
    // Emitted whether or not the entries pass, since a passing check must also take old messages
    // away.
    Q_EMIT changed();
    if (!_nameError.isEmpty() || !_accountError.isEmpty() || !_valueError.isEmpty()) return std::nullopt;

    FeeDefinition fee;
    // The id decides in saveForm() between updating and creating, so a new fee must go without
    // one.
    if (_original) fee.id = _original->id;
    fee.name = _name.trimmed();
    const QString en = _nameEn.trimmed();
    if (!en.isEmpty()) fee.nameEn = en;
    fee.calcMode = _calcMode;
    // Both numbers are kept whatever the mode; the mode says which one counts.
    fee.percent = percent;
    fee.fixedAmount = fixed;
    fee.taxable = _taxable;
    fee.refundable = _refundable;
    fee.isDiscount = _isDiscount;
    fee.autoApply = _autoApply;
    fee.isActive = _isActive;
    fee.accountId = _accountId;
    // The account's number and name are copied next to its id, so the list can describe the fee
    // without looking the account up.
    for (const Account& a : _accounts)
        if (a.id == _accountId) {
            fee.accountNo = a.accountNo;
            fee.accountName = a.name;
        }
    fee.sortOrder = _original ? _original->sortOrder : 9999;
    return fee;
}

// ---- page

FeesSettingsState::FeesSettingsState(QObject* parent) : SettingsPageState(parent) {}

// If the first query throws, both lists keep their earlier content; if the second does, the fees
// are new and the accounts are the earlier ones.
void FeesSettingsState::load() {
    if (!database()) return;
    try {
        _fees = database()->feeHelper->findFees(false);
        _accounts = database()->accounts.list();
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("feesSettings.load"), QString::fromUtf8(e.what()));
    }
    // Also reached after a failure, so the page does not stay in its loading state.
    _loading = false;
    Q_EMIT feesChanged();
}

// A taxable fee of 2.5 percent on net reads in English as "2.50% × Sales (net) · Taxable · "
// followed by the account's number and name.
QString FeesSettingsState::describe(const FeeDefinition& fee) {
    QString value;
    if (fee.calcMode == QLatin1String("percentOfNet"))
        value = twoDecimals(fee.percent) + QStringLiteral("% × ") + logicText("salesNet", QStringLiteral("Sales (net)"));
    else if (fee.calcMode == QLatin1String("percentOfGross"))
        value = twoDecimals(fee.percent) + QStringLiteral("% × ") + logicText("salesGross", QStringLiteral("Sales (gross)"));
    else
        value = twoDecimals(fee.fixedAmount);
    const QString taxable = fee.taxable ? logicText("taxable", QStringLiteral("Taxable")) : QString();
    // The name was copied when the account was chosen: a seeded one reads in the interface's language.
    Account chosen;
    // Number and name are all that is filled in, enough for the shown name without fetching the
    // account.
    chosen.accountNo = fee.accountNo;
    chosen.name = fee.accountName;
    const QString name = shownAccountName(chosen);
    const QString account = fee.accountNo.isEmpty() ? name : fee.accountNo + QLatin1Char(' ') + name;
    return QStringList{value, taxable, account}.join(QStringLiteral(" · "));
}

QVariantList FeesSettingsState::fees() const {
    QVariantList list;
    for (const FeeDefinition& fee : _fees) {
        // The pills are independent of each other: a fee can carry all three, or none when it is
        // active, applied by hand and no discount.
        QVariantList pills;
        if (!fee.isActive) pills << pill(QStringLiteral("off"), "#757575");
        if (fee.autoApply) pills << pill(QStringLiteral("auto"), "#7B1FA2");
        if (fee.isDiscount) pills << pill(logicText("discount", QStringLiteral("Discount")), "#FF8F00");
        list << QVariantMap{{QStringLiteral("id"), fee.id.value_or(QString())},
                            {QStringLiteral("name"), fee.displayName()},
                            {QStringLiteral("pills"), pills},
                            {QStringLiteral("description"), describe(fee)}};
    }
    return list;
}

// The pointer leads into _fees and is good only until load() replaces the list. A fee without an
// id matches no text.
const FeeDefinition* FeesSettingsState::find(const QString& id) const {
    for (const FeeDefinition& fee : _fees)
        if (fee.id == id) return &fee;
    return nullptr;
}

QString FeesSettingsState::displayName(const QString& id) const {
    const FeeDefinition* fee = find(id);
    return fee ? fee->displayName() : QString();
}

// An id that is not in the list, such as an empty one, gives a form for a new fee.
QObject* FeesSettingsState::newForm(const QString& id) {
    std::optional<FeeDefinition> editing;
    if (const FeeDefinition* fee = find(id)) editing = *fee;
    // Created without a parent, so no object here deletes it; it belongs to whoever receives it.
    return new FeeFormState(editing, _accounts);
}

// The detail goes to the log only; the page gets a general message.
void FeesSettingsState::reportSaveError(const char* operation, const QString& detail) {
    appLogError(QString::fromLatin1(operation), detail);
    report(logicText("errorSaving", QStringLiteral("Error saving data")), QStringLiteral("error"));
}

bool FeesSettingsState::saveForm(QObject* form) {
    // The cast gives null for a null object or one of another type, and the save is then refused.
    auto* entries = qobject_cast<FeeFormState*>(form);
    if (!entries || !database()) return false;
    const std::optional<FeeDefinition> fee = entries->build();
    // No report here: build() has already put its messages on the form.
    if (!fee) return false;
    try {
        FeeHelper& helper = *database()->feeHelper;
        const std::optional<FeeDefinition> stored = fee->id ? helper.updateFee(*fee) : helper.createFee(*fee);
        // An empty result counts as a failure even though nothing was thrown.
        if (!stored) {
            reportSaveError("feesSettings.save", QStringLiteral("the definition was not stored"));
            return false;
        }
    } catch (const std::exception& e) {
        reportSaveError("feesSettings.save", QString::fromUtf8(e.what()));
        return false;
    }
    load();
    return true;
}

bool FeesSettingsState::deleteFee(const QString& id) {
    // Only fees in the loaded list can be deleted.
    if (!database() || !find(id)) return false;
    try {
        // Fewer than one deleted row is a failure, and the list is then left as it was.
        if (database()->feeHelper->deleteFee(id) < 1) {
            reportSaveError("feesSettings.delete", QStringLiteral("no definition was deleted"));
            return false;
        }
    } catch (const std::exception& e) {
        reportSaveError("feesSettings.delete", QString::fromUtf8(e.what()));
        return false;
    }
    load();
    return true;
}

}  // namespace korvi
