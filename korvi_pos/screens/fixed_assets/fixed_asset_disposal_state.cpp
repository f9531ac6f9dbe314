/*
 * Gathers the details of disposing of one fixed asset, by sale or as scrap, and posts the
 * disposal. reset has to run once the provider and asset id are set, because it reads the asset
 * and the accounts that the other steps depend on. The input methods ignore calls while _saving is
 * set, and the gain and outcome getters are computed from the current fields on each call. confirm
 * checks the input, builds a DisposalRequest and passes it to disposeFixedAsset; a failed check or
 * a thrown error goes through fail, which unlocks the form and sets the message.
 */
#include "korvi_pos/screens/fixed_assets/fixed_asset_disposal_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/catalog_rules.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/fixed_assets/depreciation_run_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_figures.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_support.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/fixed_assets/asset_disposal.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QDate>

namespace korvi {
namespace {

QString disposalErrorText(const AssetDisposalError& error) {
    switch (error.reason()) {
    case AssetDisposalError::Reason::assetNotFound:
        return logicText("fixedAssetNotFound", QStringLiteral("Fixed asset not found"));
    case AssetDisposalError::Reason::alreadyDisposed:
        return logicText("assetAlreadyDisposed", QStringLiteral("Asset already disposed"));
    case AssetDisposalError::Reason::depreciationDue: {
        const QString months = error.months().join(QStringLiteral(", "));
        return logicText("runDepreciationBeforeDisposal",
                         QStringLiteral("Run the depreciation of %1 first: the asset's book value is taken after it.").arg(months), {months});
    }
    // Leaves the switch for the general text at the end, which also covers any reason that has no
    // case of its own.
    case AssetDisposalError::Reason::postRefused:
        break;
    }
    return logicText("disposalPostFailed", QStringLiteral("JE post failed"));
}

}  // namespace

FixedAssetDisposalState::FixedAssetDisposalState(QObject* parent) : QObject(parent), _date(DateTime::now()) {}

QObject* FixedAssetDisposalState::providerObject() const { return _provider.data(); }

void FixedAssetDisposalState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    // Passes the provider's changes on, so that bindings such as defaultsMissing are evaluated
    // again. The unique connection keeps a provider that is set twice from signalling twice.
    if (_provider) connect(_provider, &AppProvider::changed, this, &FixedAssetDisposalState::changed, Qt::UniqueConnection);
    Q_EMIT changed();
}

void FixedAssetDisposalState::setAssetId(const QString& id) {
    if (id == _assetId) return;
    _assetId = id;
    // The new asset is not read here: pickDay and confirm refuse until reset has loaded it.
    _asset.reset();
    Q_EMIT changed();
}

DatabaseService* FixedAssetDisposalState::database() const { return databaseOf(_provider); }

bool FixedAssetDisposalState::reset() {
    _sale = true;
    _date = _clock();
    // Empty, not "0": what is typed into the field is the whole amount, never digits before a zero.
    _proceedsText.clear();
    _proceeds = 0;
    _proceedsAccount.reset();
    _notes.clear();
    // A successful confirm leaves this flag set, so reset is what makes the form usable for the
    // next disposal.
    _saving = false;
    _error.clear();
    // Cleared before the lookup, so a read that throws makes reset return false instead of keeping
    // the earlier asset.
    _asset.reset();
    if (DatabaseService* db = database(); db && !_assetId.isEmpty()) {
        try {
            _asset = db->fixedAssetHelper->findFixedAsset(_assetId);
        } catch (const std::exception& e) {
            appLogError(QStringLiteral("fixedAssets.disposal"), QString::fromUtf8(e.what()));
        }
        // The whole chart resolves the asset's and the defaults' accounts; only posting accounts
        // are offered for the proceeds.
        _accounts = chartByNumber(*db);
        _accountMaps = pickerMaps(postingAccountsOf(_accounts));
        Q_EMIT accountsChanged();
    }
    // Has to follow both the date and the asset read, as the figure depends on the two; with no
    // asset it becomes 0.
    readAccumulatedAtDate();
    Q_EMIT changed();
    return _asset.has_value();
}

void FixedAssetDisposalState::chooseMode(const QString& mode) {
    if (_saving || (mode != QLatin1String("sale") && mode != QLatin1String("scrap"))) return;
    // The typed proceeds and chosen account are kept when switching to scrap. gain and confirm
    // disregard them there, and they count again after switching back to sale.
    _sale = mode == QLatin1String("sale");
    Q_EMIT changed();
}

QString FixedAssetDisposalState::dateText() const { return fixed_asset_figures::day(_date); }

QString FixedAssetDisposalState::earliestDay() const { return _asset ? fixed_asset_figures::day(_asset->acquisitionDate) : QString(); }

QString FixedAssetDisposalState::latestDay() const { return fixed_asset_figures::day(_clock().addDays(365)); }

bool FixedAssetDisposalState::pickDay(const QString& day) {
    // Only this exact form is parsed, and an impossible day such as "2025-02-30" is invalid and
    // refused.
    const QDate picked = QDate::fromString(day.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (_saving || !_asset || !picked.isValid()) return false;
    const QString text = picked.toString(QStringLiteral("yyyy-MM-dd"));
    // Comparing as text works because zero-padded yyyy-MM-dd sorts by date: "2025-09-30" comes
    // before "2025-10-01". The limits must therefore come from day() in that same form.
    if (text < earliestDay() || text > latestDay()) return false;
    _date = DateTime::fromCivil(picked.year(), picked.month(), picked.day());
    // The book value, and with it the gain or loss, depends on the chosen day.
    readAccumulatedAtDate();
    Q_EMIT changed();
    return true;
}

QString FixedAssetDisposalState::filteredAmount(const QString& text) {
    return catalog::keepDecimalPrefix(text, false);
}

// Returns the text the field should now hold: the filtered input, or the unchanged earlier text
// during saving.
QString FixedAssetDisposalState::typeProceeds(const QString& text) {
    if (_saving) return _proceedsText;
    _proceedsText = filteredAmount(text);
    bool ok = false;
    const double value = _proceedsText.toDouble(&ok);
    // Empty or unparsable text counts as 0, which confirm refuses for a sale.
    _proceeds = ok ? value : 0;
    Q_EMIT changed();
    return _proceedsText;
}

QString FixedAssetDisposalState::proceedsAmountText() const { return DepreciationRunState::money(_proceeds); }

void FixedAssetDisposalState::chooseProceedsAccount(const QString& accountId) {
    if (_saving) return;
    // Looked up among the posting accounts only, the same set that reset offers in the picker.
    _proceedsAccount = accountWithId(postingAccountsOf(_accounts), accountId);
    Q_EMIT changed();
}

QVariantMap FixedAssetDisposalState::proceedsAccountMap() const {
    return _proceedsAccount ? accountPickerMap(*_proceedsAccount) : QVariantMap();
}

void FixedAssetDisposalState::setNotes(const QString& notes) {
    if (notes == _notes || _saving) return;
    _notes = notes;
    Q_EMIT changed();
}

bool FixedAssetDisposalState::defaultsMissing() const {
    DatabaseService* db = database();
    if (!db || !db->device) return true;
    // An empty string counts as not set, just like a missing value.
    const auto set = [](const std::optional<QString>& id) { return id && !id->isEmpty(); };
    // Both accounts are required, though a single disposal ends in either a gain or a loss.
    return !set(db->device->gainOnDisposalAccountId) || !set(db->device->lossOnDisposalAccountId);
}

double FixedAssetDisposalState::bookValue() const {
    return _asset ? fixed_asset_figures::bookValue(_asset->acquisitionCost, _accumulatedAtDate) : 0;
}

void FixedAssetDisposalState::readAccumulatedAtDate() {
    // The stored figure is the fallback: it stays in place when there is no database or the dated
    // query throws.
    _accumulatedAtDate = _asset ? _asset->accumulatedDepreciation : 0;
    DatabaseService* db = database();
    if (!db || !_asset) return;
    // The figure the disposal will post: a month run after the day is taken back.
    try {
        _accumulatedAtDate = accumulatedDepreciationAt(db->database(), *_asset, _date);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("fixedAssets.disposal"), QString::fromUtf8(e.what()));
    }
}

// A sale for 500 with a book value of 420 gives 80; scrapping the same asset gives -420, whatever
// proceeds were typed.
double FixedAssetDisposalState::gain() const { return (_sale ? _proceeds : 0) - bookValue(); }

QString FixedAssetDisposalState::costText() const { return DepreciationRunState::money(_asset ? _asset->acquisitionCost : 0); }

QString FixedAssetDisposalState::bookValueText() const { return DepreciationRunState::money(bookValue()); }

QString FixedAssetDisposalState::outcomeKind() const {
    if (!_sale) return QStringLiteral("loss");
    // A sale at exactly book value is labelled "gain" here, while outcomeTone answers "none" for
    // it.
    return gain() < 0 ? QStringLiteral("loss") : QStringLiteral("gain");
}

QString FixedAssetDisposalState::outcomeText() const {
    // Scrapping loses what is left of the book value, held at zero so that no negative loss is
    // shown.
    if (!_sale) return DepreciationRunState::money(bookValue() > 0 ? bookValue() : 0);
    const double g = gain();
    // Shown without a sign, since outcomeKind tells the direction: -80 reads "80.00".
    return DepreciationRunState::money(g < 0 ? -g : g);
}

QString FixedAssetDisposalState::outcomeTone() const {
    if (!_sale) return bookValue() > 0 ? QStringLiteral("loss") : QStringLiteral("none");
    const double g = gain();
    return g > 0 ? QStringLiteral("gain") : g < 0 ? QStringLiteral("loss") : QStringLiteral("none");
}

bool FixedAssetDisposalState::outcomeBold() const { return !_sale || gain() != 0; }

// Returns false so that confirm can end with it directly, and clears _saving so the user can
// correct the input and try again.
bool FixedAssetDisposalState::fail(const QString& message) {
    _saving = false;
    _error = message;
    Q_EMIT changed();
    return false;
}

bool FixedAssetDisposalState::confirm() {
    DatabaseService* db = database();
    if (!db || !_asset || _saving) return false;
    // Also ensures that db->device is there, which the gain and loss lookups below dereference.
    if (defaultsMissing()) {
        return fail(logicText("fixedAssetsDefaultsNotSet",
                              QStringLiteral("Set Gain/Loss on Disposal accounts in Fixed Assets Defaults before disposing.")));
    }
    // Asks for the account only once there is an amount. A sale with neither gets the message
    // about the proceeds from the next check.
    if (_sale && _proceeds > 0 && !_proceedsAccount)
        return fail(logicText("selectProceedsAccount", QStringLiteral("Please select a proceeds account.")));
    if (_sale && !(_proceeds > 0))
        return fail(logicText("proceedsMustBePositive", QStringLiteral("Proceeds must be greater than zero for a sale.")));
    const User* user = fixedAssetEditor(_provider);
    if (!user) {
        return fail(logicText("fixedAssetsNeedSuppliers",
                              QStringLiteral("This needs a signed-in user with the suppliers permission")));
    }
    // Set before changed is emitted, so inputs are locked and a second confirm returns at once
    // while this one posts.
    _saving = true;
    _error.clear();
    Q_EMIT changed();

    DisposalRequest request;
    const auto assetAccount = accountWithId(_accounts, _asset->assetAccountId);
    const auto accumulated = accountWithId(_accounts, _asset->accumDeprAccountId);
    if (!assetAccount || !accumulated) {
        return fail(logicText("disposalAssetAccountsUnresolved",
                              QStringLiteral("Could not resolve asset or accumulated depreciation account.")));
    }
    // Both are needed whichever the disposal posts to: a deleted one is a setting to mend.
    const auto gainAccount = accountWithId(_accounts, db->device->gainOnDisposalAccountId);
    const auto lossAccount = accountWithId(_accounts, db->device->lossOnDisposalAccountId);
    // Both ids were found to be set above; this catches an id that no longer matches an account in
    // the loaded chart.
    if (!gainAccount || !lossAccount) {
        return fail(logicText("disposalGainLossUnresolved", QStringLiteral("Could not resolve gain/loss on disposal account.")));
    }
    request.assetId = *_asset->id;
    request.mode = _sale ? DisposalMode::sale : DisposalMode::scrap;
    request.date = _date;
    // Scrap always sends 0 proceeds, and no proceeds account below, even if a sale was filled in
    // before the mode changed.
    request.proceeds = _sale ? _proceeds : 0;
    request.accounts = {*assetAccount, *accumulated, *gainAccount, *lossAccount, _sale ? _proceedsAccount : std::nullopt};
    // Empty notes leave the request's field as it was constructed, so no blank text is passed on.
    if (!_notes.isEmpty()) request.notes = _notes;
    request.userId = *user->id;
    request.userName = user->name;
    try {
        disposeFixedAsset(*db, request);
    } catch (const AssetDisposalError& e) {
        // The log keeps the exception's own message, while the user sees the text chosen by its
        // reason.
        appLogError(QStringLiteral("fixedAssets.dispose"), QString::fromUtf8(e.what()));
        return fail(disposalErrorText(e));
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("fixedAssets.dispose"), QString::fromUtf8(e.what()));
        return fail(QString::fromUtf8(e.what()));
    }
    // Saving stays set: the dialog closes on the answer.
    Q_EMIT changed();
    // Emitted only after the posting returned without throwing, so a handler can count on the
    // disposal having gone through.
    Q_EMIT disposed();
    return true;
}

}  // namespace korvi
