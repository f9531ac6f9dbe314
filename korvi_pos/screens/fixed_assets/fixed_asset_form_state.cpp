/*
 * Holds the text of the asset form, checks it and writes it as a new or changed asset. load()
 * fetches the accounts first, then the stored asset, and works out whether its financial fields
 * are locked. Setters change the text only; save() runs validate(), builds the record with
 * shaped() and stores it in a transaction. The lock is tested again there, because a depreciation
 * run may be stored while the form is open.
 */
#include "korvi_pos/screens/fixed_assets/fixed_asset_form_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/catalog_rules.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_figures.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_support.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/device/permissions.h"


namespace korvi {

namespace {

// Gives no value for empty or unreadable text, so the caller decides between an error and 0. The
// conversion does not accept grouping commas: "1200.50" reads, "1,200.50" does not.
std::optional<double> readAmount(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QString> trimmedOrNone(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

// A stored run of a month after the asset's acquisition month could have depreciated it; runs are
// read newest month first, so the newest one decides.
bool depreciatedByAStoredRun(DatabaseService& db, const FixedAsset& asset) {
    // Without any run nothing can have been depreciated, and front() below needs at least one
    // element.
    const auto runs = db.depreciationRunHelper->findDepreciationRuns(1);
    if (runs.empty()) return false;
    const DateTime acquired = asset.acquisitionDate.toLocal();
    // Counting months across years keeps the comparison right at a year's end: an asset acquired
    // in December 2024 gives 24300 and a run of January 2025 gives 24301, so it locks. A run of
    // the acquisition month itself does not.
    return runs.front().year * 12 + runs.front().month > acquired.year() * 12 + acquired.month();
}

}  // namespace

FixedAssetFormState::FixedAssetFormState(QObject* parent) : QObject(parent), _clock([] { return DateTime::now(); }) {
    _acquired = _clock();
}

QObject* FixedAssetFormState::providerObject() const { return _provider.data(); }

// Does not read anything: load() has to be called once the provider and asset id are set.
void FixedAssetFormState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

DatabaseService* FixedAssetFormState::database() const { return databaseOf(_provider.data()); }

void FixedAssetFormState::setAssetId(const QString& id) {
    if (id == _assetId) return;
    _assetId = id;
    Q_EMIT changed();
}

// False until a load() has finished, because the loading flag starts out true.
bool FixedAssetFormState::canSave() const {
    return !_loading && !_saving && _provider && _provider->isInitialized() && _provider->user() &&
           userHas(*_provider->user(), QStringLiteral("suppliers"));
}

void FixedAssetFormState::set(QString& field, const QString& value) {
    if (field == value) return;
    field = value;
    Q_EMIT changed();
}

void FixedAssetFormState::setFinancial(QString& field, const QString& value) {
    if (!_locked) field = value;
    // Also when nothing changed: the field shows the kept text again in place of what was typed.
    Q_EMIT changed();
}

QString FixedAssetFormState::amountInput(const QString& typed) {
    return catalog::keepDecimalPrefix(typed, false);
}

// Drops every other character instead of stopping at it, so "1.5" becomes "15" and "-12" becomes
// "12". Only ASCII digits pass, which the later number conversion can read.
QString FixedAssetFormState::digitsInput(const QString& typed) {
    QString digits;
    for (const QChar c : typed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    return digits;
}

void FixedAssetFormState::setCost(const QString& typed) { setFinancial(_cost, amountInput(typed)); }

void FixedAssetFormState::setSalvage(const QString& typed) { setFinancial(_salvage, amountInput(typed)); }

void FixedAssetFormState::setLife(const QString& typed) { setFinancial(_life, digitsInput(typed)); }

QString FixedAssetFormState::acquisitionDay() const { return fixed_asset_figures::day(_acquired); }

// Any time part is cut off, so "2024-05-03T18:30" means midnight on that day. Both end dates are
// accepted; a locked form, an unreadable day or one out of range leaves the date as it was.
void FixedAssetFormState::pickDay(const QString& iso) {
    const auto parsed = DateTime::parse(iso.left(10) + QStringLiteral("T00:00:00"));
    if (_locked || !parsed) return;
    if (*parsed < DateTime::fromCivil(2000, 1, 1) || DateTime::fromCivil(2100, 1, 1) < *parsed) return;
    _acquired = *parsed;
    Q_EMIT changed();
}

// Finds an account in the list the last load() read. An empty map stands for no choice or an id
// that is not in that list, and the callers use it as their test for both.
QVariantMap FixedAssetFormState::accountMap(const QString& id) const {
    if (id.isEmpty()) return {};
    for (const QVariant& account : _accounts) {
        const QVariantMap map = account.toMap();
        if (map.value(QStringLiteral("id")).toString() == id) return map;
    }
    return {};
}

// Returns a reference to the member itself, so the caller assigns through it. The expense role
// leaves the switch and is answered by the last line, which gives every path a return value.
QString& FixedAssetFormState::accountSlot(AccountRole role) {
    switch (role) {
        case AccountRole::asset: return _assetAccountId;
        case AccountRole::accumulated: return _accumAccountId;
        case AccountRole::expense: break;
    }
    return _expenseAccountId;
}

// An id that is not in the loaded list clears the choice. The signal goes out even when locked, so
// the picker returns to the account that was kept.
void FixedAssetFormState::chooseAccount(AccountRole role, const QString& accountId) {
    if (!_locked) accountSlot(role) = accountMap(accountId).isEmpty() ? QString() : accountId;
    Q_EMIT changed();
}

// A cleared picker sends a map without an id, which reads as an empty text and clears the slot. An
// unknown role changes nothing.
void FixedAssetFormState::chooseAccount(const QString& role, const QVariant& account) {
    const QString id = account.toMap().value(QStringLiteral("id")).toString();
    if (role == QLatin1String("asset")) chooseAccount(AccountRole::asset, id);
    else if (role == QLatin1String("accumulated")) chooseAccount(AccountRole::accumulated, id);
    else if (role == QLatin1String("expense")) chooseAccount(AccountRole::expense, id);
}

// Needs the account list to be loaded already, or all three account choices would come out empty.
// Amounts are written without grouping so that readAmount() can read them back.
void FixedAssetFormState::showStoredFigures(const FixedAsset& a) {
    _acquired = a.acquisitionDate.toLocal();
    _cost = twoDecimals(a.acquisitionCost);
    _salvage = twoDecimals(a.salvageValue);
    _life = QString::number(a.usefulLifeMonths);
    // An account no longer in the chart leaves its picker empty.
    _assetAccountId = accountMap(a.assetAccountId).isEmpty() ? QString() : a.assetAccountId;
    _accumAccountId = accountMap(a.accumDeprAccountId).isEmpty() ? QString() : a.accumDeprAccountId;
    _expenseAccountId = accountMap(a.deprExpenseAccountId).isEmpty() ? QString() : a.deprExpenseAccountId;
}

void FixedAssetFormState::load() {
    DatabaseService* db = database();
    if (!db) return;
    _loading = true;
    _error.clear();
    Q_EMIT changed();
    try {
        // Has to come before the asset is shown, since showStoredFigures() looks its accounts up
        // in this list.
        _accounts = pickerMaps(postingAccountsOf(chartByNumber(*db)));
        if (!editing()) {
            // A new asset gets the current moment as its date and is never locked; the other
            // fields keep their present text.
            _acquired = _clock();
            _locked = false;
        } else if ((_stored = db->fixedAssetHelper->findFixedAsset(_assetId))) {
            const FixedAsset& a = *_stored;
            _name = a.name;
            _nameEn = a.nameEn.value_or(QString());
            _category = a.category;
            _notes = a.notes.value_or(QString());
            showStoredFigures(a);
            _locked = depreciatedByAStoredRun(*db, a);
        } else {
            _error = logicText("errorLoading", QStringLiteral("Error loading data"));
        }
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("fixedAssetForm.load"), QString::fromUtf8(e.what()));
        _error = logicText("errorLoading", QStringLiteral("Error loading data"));
        // Whether a run reached the asset is unknown: its figures stay as stored.
        _locked = editing();
    }
    _loading = false;
    Q_EMIT accountsChanged();
    Q_EMIT changed();
}

// Every field is checked even after one fails, so each can show its own message at once. Text left
// over from an earlier check is cleared when the field passes.
bool FixedAssetFormState::validate() {
    const QString required = logicText("fieldRequired", QStringLiteral("Required field"));
    _nameError = _name.trimmed().isEmpty() ? required : QString();
    _categoryError = _category.trimmed().isEmpty() ? required : QString();

    const std::optional<double> cost = readAmount(_cost);
    if (_cost.trimmed().isEmpty()) _costError = required;
    else if (!cost || !(*cost > 0))
        _costError = logicText("assetCostMustBePositive", QStringLiteral("Acquisition cost must be greater than zero"));
    else _costError.clear();

    // An empty or unreadable salvage value counts as 0, and so does such a cost here.
    const double salvage = readAmount(_salvage).value_or(0);
    // With a cost of 1000, a salvage value of 999.99 passes and 1000 fails. An empty cost counts
    // as 0, so the salvage value fails as well, but the cost message comes first in the red box.
    if (salvage < 0) _salvageError = logicText("salvageNotNegative", QStringLiteral("Salvage value cannot be negative"));
    else if (salvage >= cost.value_or(0))
        _salvageError = logicText("salvageBelowCost", QStringLiteral("Salvage value must be less than the acquisition cost"));
    else _salvageError.clear();

    bool lifeRead = false;
    // A number too long for 64 bits fails to convert and gets the same message as a life of 0.
    const qint64 life = _life.trimmed().toLongLong(&lifeRead);
    if (_life.trimmed().isEmpty()) _lifeError = required;
    else if (!lifeRead || life < 1) _lifeError = logicText("usefulLifeAtLeastOne", QStringLiteral("Useful life must be at least 1 month"));
    else _lifeError.clear();

    // The three accounts have no message of their own beside the pickers; this one reaches the
    // user only through the red box.
    QString accountsError;
    if (_assetAccountId.isEmpty() || _accumAccountId.isEmpty() || _expenseAccountId.isEmpty()) accountsError = required;
    else if (_assetAccountId == _accumAccountId || _assetAccountId == _expenseAccountId || _accumAccountId == _expenseAccountId)
        accountsError = logicText("assetAccountsMustDiffer", QStringLiteral("Each of the three accounts must be a different account"));

    _error.clear();
    // The order of this list decides which message the box shows: name, category, cost, salvage
    // value, life, then accounts.
    for (const QString* message : {&_nameError, &_categoryError, &_costError, &_salvageError, &_lifeError, &accountsError}) {
        if (message->isEmpty()) continue;
        _error = *message;
        break;
    }
    Q_EMIT changed();
    return _error.isEmpty();
}

FixedAsset FixedAssetFormState::shaped() const {
    // An edit keeps the stored status, accumulated depreciation and disposal as they are now.
    FixedAsset a = _stored.value_or(FixedAsset{});
    a.name = _name.trimmed();
    a.nameEn = trimmedOrNone(_nameEn);
    a.category = _category.trimmed();
    a.notes = trimmedOrNone(_notes);
    // While locked, the financial fields keep the values copied from the stored asset instead of
    // being rebuilt from the form's two-decimal text.
    if (!_locked) {
        a.acquisitionDate = _acquired.toLocal();
        a.acquisitionCost = readAmount(_cost).value_or(0);
        // Text left empty is stored as 0, in line with what validate() accepts.
        a.salvageValue = readAmount(_salvage).value_or(0);
        a.usefulLifeMonths = _life.trimmed().toLongLong();
        a.assetAccountId = _assetAccountId;
        a.accumDeprAccountId = _accumAccountId;
        a.deprExpenseAccountId = _expenseAccountId;
    }
    a.syncStatus = 0;
    a.lastModified = DateTime::now();
    return a;
}

// Shows the message twice: in the form's red box and as an alert.
void FixedAssetFormState::fail(const QString& message) {
    _error = message;
    Q_EMIT changed();
    AlertStack::instance().showAlert({logicText("fixedAssets", QStringLiteral("Fixed Assets")), message}, true);
}

// Returns false without a message when there is no database or a load or save is under way. Other
// failures leave a reason in the error text.
bool FixedAssetFormState::save() {
    DatabaseService* db = database();
    if (!db || _loading || _saving) return false;
    if (!canSave()) {
        fail(logicText("fixedAssetNeedsSuppliers", QStringLiteral("Saving a fixed asset needs a signed-in user with the suppliers permission")));
        return false;
    }
    // An edit whose asset could not be read has nothing to build on: shaped() would start from a
    // blank record.
    if (editing() && !_stored) {
        fail(logicText("errorLoading", QStringLiteral("Error loading data")));
        return false;
    }
    if (!validate()) return false;
    _saving = true;
    _error.clear();
    Q_EMIT changed();
    std::optional<FixedAsset> stored;
    QString refusal;
    try {
        // The lock test and the write share one transaction, which is committed only when the
        // helper handed back a stored asset.
        SqliteTransaction txn(db->database());
        if (!editing()) {
            stored = db->fixedAssetHelper->createFixedAsset(shaped());
        } else if ((_stored = db->fixedAssetHelper->findFixedAsset(_assetId))) {
            // The asset was just read again, so shaped() starts from its present status and
            // depreciation rather than from those seen when the form opened.
            if (!_locked && depreciatedByAStoredRun(*db, *_stored)) {
                // A run reached the asset while the form was open: its figures stay as stored.
                _locked = true;
                refusal = lockedNotice();
            } else {
                stored = db->fixedAssetHelper->updateFixedAsset(shaped());
            }
        }
        if (stored) txn.commit();
    } catch (const std::exception& e) {
        appLogError(editing() ? QStringLiteral("fixedAssetForm.update") : QStringLiteral("fixedAssetForm.create"),
                    QString::fromUtf8(e.what()));
        // The commit itself can throw after the asset was assigned; clearing it makes that count
        // as a failure too.
        stored.reset();
    }
    _saving = false;
    if (!stored) {
        // After a refusal the financial fields go back to the stored figures, while the typed
        // name, category and notes stay.
        if (!refusal.isEmpty() && _stored) showStoredFigures(*_stored);
        fail(refusal.isEmpty() ? logicText("fixedAssetSaveFailed", QStringLiteral("The asset could not be saved. Please try again."))
                               : refusal);
        return false;
    }
    _stored = stored;
    // Taking over the new id turns the form into an edit, so saving again updates this asset
    // instead of creating a second one.
    _assetId = stored->id.value_or(QString());
    Q_EMIT changed();
    // Sent last, when the form already holds the stored asset and its id.
    Q_EMIT saved(_assetId);
    return true;
}

}  // namespace korvi
