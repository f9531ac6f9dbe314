#include "korvi_pos/screens/finance/account_form_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/finance/voucher_kinds.h"
#include "korvi_pos/screens/sell/dialogs/line_dialog_models.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/address.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/number_helpers.h"
#include "korvi_shared/utils/theme.h"

#include <stdexcept>

namespace korvi {

namespace {

const QString kCustomersNo = QStringLiteral("125");
const QString kSuppliersNo = QStringLiteral("211");

QString digitsOnly(const QString& typed, int most) {
    QString digits;
    for (const QChar c : typed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < most) digits += c;
    return digits;
}

}  // namespace

AccountFormState::AccountFormState(QObject* parent) : QObject(parent) {}

QObject* AccountFormState::appProviderObject() const { return _app.data(); }

void AccountFormState::setAppProviderObject(QObject* provider) {
    AppProvider* app = qobject_cast<AppProvider*>(provider);
    if (app == _app) return;
    _app = app;
    Q_EMIT changed();
}

DatabaseService* AccountFormState::database() const { return databaseOf(_app.data()); }

void AccountFormState::set(QString& field, const QString& value) {
    if (field == value) return;
    field = value;
    Q_EMIT changed();
    clearCorrectedErrors();
}

bool AccountFormState::openForAdd(const QString& parentId) {
    DatabaseService* db = database();
    const Account* parent = db ? db->accounts.findById(parentId) : nullptr;
    if (!parent) return false;
    open(*parent, std::nullopt);
    return true;
}

bool AccountFormState::openForEdit(const QString& parentId, const QString& accountId) {
    DatabaseService* db = database();
    const Account* parent = db ? db->accounts.findById(parentId) : nullptr;
    if (!parent) return false;
    const auto edited = db->accountHelper->findAccount(accountId);
    if (!edited) return false;
    open(*parent, edited);
    return true;
}

void AccountFormState::open(const Account& parent, const std::optional<Account>& edited) {
    _parent = parent;
    _edited = edited;
    _name = edited ? edited->name : QString();
    _phone = edited ? edited->phone.value_or(QString()) : QString();
    _taxNo = edited ? edited->taxNo.value_or(QString()) : QString();
    _address = edited ? edited->address.value_or(QString()) : QString();
    _creditLimit = formatCurrency(edited ? edited->creditLimit : 0);
    _nameError.clear();
    _phoneError.clear();
    _taxNoError.clear();
    _addressError.clear();
    _creditError.clear();
    _saving = false;
    Q_EMIT changed();
    Q_EMIT validated();
}

QString AccountFormState::numberPrefix(const QString& parentNo) {
    return parentNo.size() > 2 ? parentNo + QLatin1Char('0') : parentNo;
}

QString AccountFormState::candidate(const QString& parentNo, qint64 count, int attempt) {
    return numberPrefix(parentNo) + QString::number(count + 1 + attempt);
}

QString AccountFormState::look() const {
    // By the parent's number: the seeded control accounts carry the ledger types "debtor" and
    // "creditor", which say nothing of customers or suppliers.
    if (_parent.accountNo == kCustomersNo) return QStringLiteral("customer");
    if (_parent.accountNo == kSuppliersNo) return QStringLiteral("supplier");
    return QStringLiteral("account");
}

QString AccountFormState::typeWord() const {
    const QString kind = look();
    if (kind == QLatin1String("customer")) return logicText("customer", QStringLiteral("Customer"));
    if (kind == QLatin1String("supplier")) return logicText("supplier", QStringLiteral("Supplier"));
    return logicText("accountType", QStringLiteral("Account Type"));
}

// One text per title: the words of "Add" and the noun do not join the same way in every language.
QString AccountFormState::title() const {
    const QString kind = look();
    if (kind == QLatin1String("customer"))
        return editing() ? logicText("updateCustomer", QStringLiteral("Update Customer")) : logicText("addCustomer", QStringLiteral("Add Customer"));
    if (kind == QLatin1String("supplier"))
        return editing() ? logicText("updateSupplier", QStringLiteral("Update Supplier")) : logicText("addSupplier", QStringLiteral("Add Supplier"));
    return editing() ? logicText("editAccount", QStringLiteral("Edit Account")) : logicText("addNewAccount", QStringLiteral("Add New Account"));
}

QString AccountFormState::primaryColor() const {
    const QString kind = look();
    if (kind == QLatin1String("customer")) return QStringLiteral("#4CAF50");
    if (kind == QLatin1String("supplier")) return QStringLiteral("#2196F3");
    return ThemeColors{}.primary.name();
}

QString AccountFormState::primaryColorDark() const {
    const QString kind = look();
    if (kind == QLatin1String("customer")) return QStringLiteral("#2E7D32");
    if (kind == QLatin1String("supplier")) return QStringLiteral("#1565C0");
    return ThemeColors{}.primaryDark.name();
}

void AccountFormState::typePhone(const QString& typed) { set(_phone, digitsOnly(typed, 10)); }

void AccountFormState::typeTaxNo(const QString& typed) { set(_taxNo, digitsOnly(typed, 15)); }

void AccountFormState::typeCreditLimit(const QString& typed) { set(_creditLimit, formatMoneyInput(typed)); }

QObject* AccountFormState::addressEditor() { return new AddressDialogModel(_address, this); }

void AccountFormState::takeAddress(QObject* editor) {
    if (auto* model = qobject_cast<AddressDialogModel*>(editor)) {
        setAddress(model->address().address());
        model->deleteLater();
    }
}

QString AccountFormState::nameCheck() const {
    return _name.trimmed().isEmpty() ? logicText("nameIsRequired", QStringLiteral("Name is required")) : QString();
}

QString AccountFormState::phoneCheck() const {
    const QString phone = _phone.trimmed();
    return phone.isEmpty() || phone.size() == 10 ? QString()
                                                 : logicText("phoneMustBe10Digits", QStringLiteral("Phone must be 10 digits"));
}

QString AccountFormState::taxNoCheck() const {
    const QString tax = _taxNo.trimmed();
    if (tax.size() == 15) {
        if (!tax.startsWith(QLatin1Char('3')) || !tax.endsWith(QLatin1Char('3')))
            return logicText("taxNoMustStartAndEndWith3", QStringLiteral("Tax number must start and end with 3"));
        return QString();
    }
    return tax.isEmpty() ? QString() : logicText("taxNoMustBe15Digits", QStringLiteral("Tax number must be 15 digits"));
}

QString AccountFormState::addressCheck() const {
    return !_taxNo.trimmed().isEmpty() && !AddressUtils(_address).isZatcaValid()
               ? logicText("customerAddressIncompleteForZatca",
                           QStringLiteral("ZATCA requires a complete buyer address (building, street, district, city, "
                                          "postal code) for B2B invoices"))
               : QString();
}

QString AccountFormState::creditLimitCheck() const {
    if (_creditLimit.isEmpty()) return logicText("creditLimitIsRequired", QStringLiteral("Credit limit is required"));
    // Refused here rather than failing the save: "1.2.3" reads as no number.
    bool ok = false;
    unFormatCurrency(_creditLimit).toDouble(&ok);
    return ok ? QString() : logicText("enterValidAmount", QStringLiteral("Enter valid amount"));
}

void AccountFormState::clearCorrectedErrors() {
    bool cleared = false;
    const auto clearIfValid = [&cleared](QString& shown, const QString& now) {
        if (shown.isEmpty() || !now.isEmpty()) return;
        shown.clear();
        cleared = true;
    };
    clearIfValid(_nameError, nameCheck());
    clearIfValid(_phoneError, phoneCheck());
    clearIfValid(_taxNoError, taxNoCheck());
    clearIfValid(_addressError, addressCheck());
    clearIfValid(_creditError, creditLimitCheck());
    if (cleared) Q_EMIT validated();
}

bool AccountFormState::validate() {
    _nameError = nameCheck();
    _phoneError = phoneCheck();
    _taxNoError = taxNoCheck();
    _addressError = addressCheck();
    _creditError = creditLimitCheck();
    Q_EMIT validated();
    return _nameError.isEmpty() && _phoneError.isEmpty() && _taxNoError.isEmpty() && _addressError.isEmpty() &&
           _creditError.isEmpty();
}

Account AccountFormState::record() const {
    Account account = _edited.value_or(Account{});
    if (!_edited) {
        account.isGeneral = false;
        account.isPrimary = false;
        account.balance = 0;
        account.parentNo = _parent.accountNo;
    }
    account.name = _name.trimmed();
    account.type = _parent.type;
    account.subType = _parent.subType;
    account.creditLimit = unFormatCurrency(_creditLimit).toDouble();
    account.phone = _phone.trimmed();
    account.taxNo = _taxNo.trimmed();
    const QString address = _address.trimmed();
    account.address = address.isEmpty() ? std::nullopt : std::optional<QString>(address);
    return account;
}

std::optional<Account> AccountFormState::createNumbered(AccountHelper& accounts, Account account) {
    Json filter = Json::object();
    filter["parentNo = ?"] = Json::array({_parent.accountNo.toStdString()});
    const qint64 count = accounts.countAccounts(filter);
    for (int attempt = 0; attempt < kNumberTries; ++attempt) {
        account.accountNo = candidate(_parent.accountNo, count, attempt);
        if (accounts.accountNoExists(account.accountNo)) continue;
        try {
            return accounts.createAccount(account);
        } catch (const SqliteError& e) {
            // Taken by another writer since the check: the next candidate.
            if (!e.isUniqueViolation()) throw;
        }
    }
    throw std::runtime_error(QStringLiteral("Could not allocate accountNo after %1 attempts (prefix=%2)")
                                 .arg(kNumberTries)
                                 .arg(numberPrefix(_parent.accountNo))
                                 .toStdString());
}

std::optional<Account> AccountFormState::save() {
    if (_saving || !validate()) return std::nullopt;
    DatabaseService* db = database();
    if (!db) return std::nullopt;
    _saving = true;
    Q_EMIT changed();
    const QString tag = editing() ? QStringLiteral("updateAccount") : QStringLiteral("createAccount");
    std::optional<Account> stored;
    try {
        Account account = record();
        if (editing()) {
            // The stored row, not the copy the form opened with: postings made meanwhile stay.
            const auto current = db->accountHelper->findAccount(_edited->id.value_or(QString()));
            if (current) {
                Account fresh = *current;
                fresh.name = account.name;
                fresh.phone = account.phone;
                fresh.taxNo = account.taxNo;
                fresh.address = account.address;
                fresh.creditLimit = account.creditLimit;
                fresh.type = account.type;
                fresh.subType = account.subType;
                account = fresh;
                stored = db->accountHelper->updateAccount(account);
            }
        } else {
            stored = createNumbered(*db->accountHelper, account);
        }
        if (!stored) {
            appLogError(tag, QStringLiteral("Helper returned null for accountNo=%1 parentNo=%2")
                                 .arg(account.accountNo, account.parentNo.value_or(QString())));
        }
    } catch (const std::exception& e) {
        appLogError(tag, QString::fromUtf8(e.what()));
        stored.reset();
    }
    _saving = false;
    Q_EMIT changed();
    if (!stored) {
        Q_EMIT failed(logicText("errorSaving", QStringLiteral("Error saving data")));
        return std::nullopt;
    }
    _edited = stored;
    Q_EMIT saved(logicText("savedSuccessfully", QStringLiteral("Saved successfully")));
    return stored;
}

QVariantMap AccountFormState::saveFromView() {
    const auto stored = save();
    if (!stored) return {};
    QVariantMap map = accountPickerMap(*stored);
    map.insert(QStringLiteral("phone"), stored->phone.value_or(QString()));
    map.insert(QStringLiteral("taxNo"), stored->taxNo.value_or(QString()));
    map.insert(QStringLiteral("address"), stored->address.value_or(QString()));
    return map;
}

}  // namespace korvi
