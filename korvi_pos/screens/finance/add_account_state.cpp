/*
 * Holds the fields of one account form and turns them into an account to create or update. Opening
 * for add or for edit fills the fields, and _edited is set only for an edit, which decides the
 * path that later calls take. Amounts stay as display text until save reads them into numbers.
 * save runs validate first, and the outcome reaches the view through the saved and failed signals
 * as well as the return value.
 */
#include "korvi_pos/screens/finance/add_account_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/finance/voucher_kinds.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/number_helpers.h"

namespace korvi {

AddAccountState::AddAccountState(QObject* parent) : QObject(parent) {}

QObject* AddAccountState::providerObject() const { return _provider.data(); }

void AddAccountState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

DatabaseService* AddAccountState::database() const { return databaseOf(_provider); }

// An equal value ends here without a signal, which lets a two-way binding settle instead of
// echoing.
void AddAccountState::set(QString& field, const QString& value) {
    if (field == value) return;
    field = value;
    Q_EMIT changed();
}

// Candidates are looked up by full number in the whole cache. With parent 12 and 12001 and 12003
// taken, the result is 12002. Three digits is a minimum width, so after 999 the suffix grows to
// 1000.
QString AddAccountState::generateAccountNumber(const QString& parentNo, const AccountCache& accounts) {
    // The first free suffix, so a gap left by a deleted account is used again.
    int n = 1;
    while (accounts.findByNo(parentNo + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')))) ++n;
    return parentNo + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

bool AddAccountState::openForAdd(const QString& parentId) {
    DatabaseService* db = database();
    const Account* parent = db ? db->accounts.findById(parentId) : nullptr;
    // An unknown parent leaves the form as it was, since no field has been touched yet.
    if (!parent) return false;
    // Copied by value, so the form does not depend on the cache entry staying in place while it is
    // open.
    _parent = *parent;
    _edited.reset();
    _name.clear();
    _accountNo = generateAccountNumber(_parent.accountNo, db->accounts);
    // Card payments post to the e-payment account the user adds under cash: while it is
    // missing, it is the number offered there.
    const QString ePayment = QString::fromLatin1(system_accounts::kEPayment);
    if (_parent.accountNo == QLatin1String(system_accounts::kCashOnHand) && !db->accounts.findByNo(ePayment))
        _accountNo = ePayment;
    _opening = _creditLimit = QStringLiteral("0.00");
    _phone.clear();
    _taxNo.clear();
    _address.clear();
    _isPrimary = false;
    _relatedId.reset();
    _nameError = _numberError = _openingError = _creditError = QString();
    Q_EMIT changed();
    Q_EMIT validated();
    return true;
}

bool AddAccountState::openForEdit(const QString& accountId) {
    DatabaseService* db = database();
    const Account* account = db ? db->accounts.findById(accountId) : nullptr;
    if (!account) return false;
    const Account* parent = account->parentNo ? db->accounts.findByNo(*account->parentNo) : nullptr;
    // An account with no parent, or with a parent number that is not found, gets a blank parent
    // here. save therefore takes the parent number from _edited and not from this copy.
    _parent = parent ? *parent : Account{};
    _edited = *account;
    _name = account->name;
    _accountNo = account->accountNo;
    // When editing, this field shows the current balance, not the amount the account was opened
    // with.
    _opening = formatCurrency(account->balance);
    _creditLimit = formatCurrency(account->creditLimit);
    _phone = account->phone.value_or(QString());
    _taxNo = account->taxNo.value_or(QString());
    _address = account->address.value_or(QString());
    _isPrimary = account->isPrimary;
    _relatedId.reset();
    // A link is kept only while its target is still in the cache. Otherwise the form shows none,
    // and saving stores none.
    if (account->relatedTo && !account->relatedTo->isEmpty() && db->accounts.findById(*account->relatedTo))
        _relatedId = account->relatedTo;
    _nameError = _numberError = _openingError = _creditError = QString();
    Q_EMIT changed();
    Q_EMIT validated();
    return true;
}

void AddAccountState::typeOpeningBalance(const QString& text) {
    if (editing()) return;  // read-only: balances move through postings
    set(_opening, formatMoneyInput(text));
}

void AddAccountState::typeCreditLimit(const QString& text) { set(_creditLimit, formatMoneyInput(text)); }

void AddAccountState::setPrimary(bool primary) {
    if (primary == _isPrimary) return;
    _isPrimary = primary;
    Q_EMIT changed();
}

// Compares the direct parent only: a child of 125 shows the field, a child of 125001 does not.
bool AddAccountState::showsTaxNo() const {
    return _parent.accountNo == QLatin1String("125") || _parent.accountNo == QLatin1String("211");
}

bool AddAccountState::showsIdNo() const { return _parent.accountNo == QLatin1String("511"); }

QVariantList AddAccountState::relatedOptions() const {
    QVariantList out;
    DatabaseService* db = database();
    if (!db) return out;
    for (const Account& a : db->accounts) {
        // Leaves out group accounts and, when editing, the account itself, so it cannot be offered
        // as its own relation.
        if (a.isPrimary || (_edited && a.id == _edited->id)) continue;
        out.push_back(accountPickerMap(a));
    }
    return out;
}

void AddAccountState::chooseRelated(const QString& accountId) {
    DatabaseService* db = database();
    // An empty or unknown id clears the relation, so _relatedId never takes an id that the cache
    // could not find.
    if (accountId.isEmpty() || !db || !db->accounts.findById(accountId)) _relatedId.reset();
    else _relatedId = accountId;
    Q_EMIT changed();
}

QVariantMap AddAccountState::relatedMap() const {
    DatabaseService* db = database();
    const Account* a = db && _relatedId ? db->accounts.findById(*_relatedId) : nullptr;
    return a ? accountPickerMap(*a) : QVariantMap();
}

QString AddAccountState::amountError(const QString& text) {
    if (text.isEmpty()) return logicText("fieldRequired", QStringLiteral("Required field"));
    bool ok = false;
    unFormatCurrency(text).toDouble(&ok);
    return ok ? QString() : logicText("enterValidAmount", QStringLiteral("Enter valid amount"));
}

// Works out all four errors before returning, so the form can show every problem at once instead
// of one for each attempt.
bool AddAccountState::validate() {
    _nameError = _name.trimmed().isEmpty() ? logicText("fieldRequired", QStringLiteral("Required field")) : QString();
    _numberError.clear();
    if (_accountNo.isEmpty()) {
        _numberError = logicText("accountNumberIsRequired", QStringLiteral("Account number is required"));
    } else if (DatabaseService* db = database()) {
        const Account* other = db->accounts.findByNo(_accountNo);
        // Finding the edited account under its own number is not a duplicate, otherwise an
        // unchanged number could not be saved.
        if (other && !(_edited && other->id == _edited->id))
            _numberError = logicText("accountNumberAlreadyExists", QStringLiteral("Account number already exists"));
    }
    // The two amounts are checked only for accounts that are not primary; for a primary one their
    // errors are cleared.
    _openingError = _isPrimary ? QString() : amountError(_opening);
    _creditError = _isPrimary ? QString() : amountError(_creditLimit);
    Q_EMIT validated();
    return _nameError.isEmpty() && _numberError.isEmpty() && _openingError.isEmpty() && _creditError.isEmpty();
}

std::optional<Account> AddAccountState::save() {
    if (_saving || !validate()) return std::nullopt;
    DatabaseService* db = database();
    if (!db) return std::nullopt;
    // Set before the signal goes out, so a handler that calls save again is turned away by the
    // check at the top.
    _saving = true;
    Q_EMIT changed();
    std::optional<Account> stored;
    try {
        Account account;
        account.accountNo = _accountNo;
        account.isGeneral = false;
        account.isPrimary = _isPrimary;
        account.name = _name.trimmed();
        // The form has no field for type or subtype: a new account inherits them from its parent,
        // an edited one keeps its own.
        account.type = editing() ? _edited->type : _parent.type;
        account.subType = editing() ? _edited->subType : _parent.subType;
        account.creditLimit = readAmount(_creditLimit);
        account.phone = _phone.trimmed();
        account.taxNo = _taxNo.trimmed();
        // A blank address leaves the optional unset instead of storing an empty string.
        if (!_address.trimmed().isEmpty()) account.address = _address.trimmed();
        account.parentNo = editing() ? _edited->parentNo : std::optional<QString>(_parent.accountNo);
        account.relatedTo = _relatedId;
        // Must exist before the store is called, because the reason for a refusal is read from it
        // afterwards.
        ListenerErrorCapture capture(db->databaseListener());
        if (editing()) {
            account.id = _edited->id;
            // Balance and archived flag are read again because they may have moved while the form
            // was open. If it was opened at 100 and 50 was posted since, the update carries 150
            // and does not undo the posting. The copy taken on opening serves only when the
            // account is no longer cached.
            const Account* current = db->accounts.findById(*_edited->id);
            account.balance = current ? current->balance : _edited->balance;
            account.archived = current ? current->archived : _edited->archived;
            stored = db->accountHelper->updateAccount(account);
        } else {
            AccountHelper::Opening opening;
            opening.amount = readAmount(_opening);
            if (db->user) {
                opening.userId = db->user->id.value_or(QString());
                opening.userName = db->user->name;
            }
            stored = db->accountHelper->createAccountWithOpening(account, opening);
        }
        if (stored) {
            Q_EMIT saved(logicText("savedSuccessfully", QStringLiteral("Saved successfully")));
        } else if (!capture.isEmpty()) {
            Q_EMIT failed(capture.last());
        }
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("addAccount.save"), QString::fromUtf8(e.what()));
        Q_EMIT failed(logicText("errorSaving", QStringLiteral("Error saving data")));
    }
    // Also reached after a refusal or a caught exception, otherwise the form would refuse every
    // later save.
    _saving = false;
    Q_EMIT changed();
    return stored;
}

}  // namespace korvi
