/*
 * Carries a dialog from loading a sale to storing one document made from it. A confirmation is
 * meant to pass through beginProcessing, store and settle in that order. The processing flag
 * blocks a second confirmation while the first runs, and the finished flag blocks another after
 * success until setSaleId is called again.
 */
#include "korvi_pos/screens/dialogs/document_dialog_base.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/sales_corrections.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/utils/number_helpers.h"

#include <cmath>

namespace korvi {

QObject* DocumentDialogBase::providerObject() const { return _provider.data(); }

void DocumentDialogBase::setProviderObject(QObject* provider) {
    auto* app = qobject_cast<AppProvider*>(provider);
    if (app == _provider) return;
    _provider = app;
    // The sale id may be set before the provider, when there was no database to read from, so the
    // sale is read again now.
    if (!_saleId.isEmpty()) setSaleId(_saleId);
    Q_EMIT changed();
}

DatabaseService* DocumentDialogBase::database() const {
    return _provider && _provider->isInitialized() ? &_provider->databaseService() : nullptr;
}

// Even the same id starts afresh and lifts the finished flag. Without a database or an id,
// saleLoaded still runs, with no sale set.
void DocumentDialogBase::setSaleId(const QString& id) {
    _saleId = id;
    _sale.reset();
    _finished = false;
    try {
        if (DatabaseService* db = database(); db && !id.isEmpty()) _sale = db->salesHelper->findSale(id);
        saleLoaded();
    } catch (const std::exception& e) {
        // The dialog stays as it is (loading, nothing to confirm) and says why.
        _sale.reset();
        saleLoaded();  // without a sale: nothing is read
        appLogError(QStringLiteral("documentDialog.load"), QString::fromUtf8(e.what()));
        showMessage(logicText("errorLoading", QStringLiteral("Error loading data")), true);
    }
    Q_EMIT saleChanged();
    Q_EMIT changed();
}

QString DocumentDialogBase::money(double amount) { return formatCurrency(amount); }

QString DocumentDialogBase::quantity(double qty) {
    QString text = QString::number(qty, 'f', 6);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text += QLatin1Char('0');
    return text;
}

std::optional<double> DocumentDialogBase::readNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Quantities and amounts are not copied; the caller fills them in.
SellItem DocumentDialogBase::lineFrom(const SellItem& sold) {
    SellItem line;
    line.item = sold.item;
    line.category = sold.category;
    line.name = sold.name;
    line.nameEn = sold.nameEn;
    line.unit = sold.unit;
    line.unitName = sold.unitName;
    line.unitNameEn = sold.unitNameEn;
    line.syncStatus = -1;
    line.lastModified = DateTime::now();
    return line;
}

QCoro::Task<DocumentDialogBase::StoreOutcome> DocumentDialogBase::store(StoreCall call) {
    StoreOutcome outcome;
    DatabaseService* db = database();
    // The dialog can be destroyed while the store is awaited, so after the await its members are
    // touched only if this pointer still holds. A caller that goes on using the dialog needs the
    // same check.
    QPointer<DocumentDialogBase> self(this);
    try {
        if (!db || !db->user) throw std::runtime_error("User not found");
        ListenerErrorCapture capture(db->databaseListener());
        EnhancedSalesExtension extension(*db);
        // The call lives in this coroutine's frame, so anything it captured stays alive until the
        // task is done.
        QCoro::Task<std::optional<Sell>> task = call(extension, *db->user);
        outcome.saved = co_await task;
        outcome.refusal = capture.last();
    } catch (const std::exception& e) {
        outcome.thrown = true;
        const QString what = QString::fromUtf8(e.what());
        if (self) showMessage(logicText("documentError", QStringLiteral("Error: %1").arg(what), {what}), true);
    }
    co_return outcome;
}

bool DocumentDialogBase::settle(const StoreOutcome& outcome, const QString& success, const QString& failed,
                                const std::function<QString(const QString&)>& failedBecause) {
    if (outcome.saved) {
        showMessage(success, false);
        finish(outcome.saved->id.value_or(QString()));
        return true;
    }
    // A thrown error was already shown by store and must not be overwritten. On failure processing
    // stays on, so the caller has to end it before another try.
    if (!outcome.thrown) showMessage(outcome.refusal.isEmpty() ? failed : failedBecause(outcome.refusal), true);
    return false;
}

bool DocumentDialogBase::beginProcessing() {
    if (_processing || _finished) return false;
    _processing = true;
    Q_EMIT changed();
    return true;
}

void DocumentDialogBase::endProcessing() {
    _processing = false;
    Q_EMIT changed();
}

void DocumentDialogBase::finish(const QString& documentId) {
    // Set before processing ends, so a handler of changed cannot start a second confirmation in
    // between.
    _finished = true;
    endProcessing();
    Q_EMIT stored(documentId);
}

void DocumentDialogBase::showMessage(const QString& text, bool isError) {
    _message = text;
    _messageIsError = isError;
    Q_EMIT messageShown();
}

}  // namespace korvi
