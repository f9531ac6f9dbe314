/*
 * Shows the provider's invoice options and writes each change straight back to it. The switches
 * have no copy here: they are read from the provider every time and are false while there is none.
 * Only the counter has a local text, because typed digits wait there until they are confirmed.
 */
#include "korvi_pos/screens/settings/invoice_options_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/logic_text.h"

namespace korvi {

InvoiceOptionsState::InvoiceOptionsState(QObject* parent) : SettingsPageState(parent) {}

void InvoiceOptionsState::providerReady() {
    // The unique connection keeps a repeated call from making refresh run twice for one change.
    connect(provider(), &AppProvider::changed, this, &InvoiceOptionsState::refresh, Qt::UniqueConnection);
    refresh();
}

void InvoiceOptionsState::refresh() {
    if (provider()) _counterText = QString::number(provider()->invoiceOptions().orderNoCounter);
    Q_EMIT changed();
}

bool InvoiceOptionsState::fastSellMode() const { return provider() && provider()->invoiceOptions().fastSellMode; }
bool InvoiceOptionsState::orderNoEnabled() const { return provider() && provider()->invoiceOptions().orderNoEnabled; }
bool InvoiceOptionsState::kitchenPrintEnabled() const { return provider() && provider()->invoiceOptions().kitchenPrintEnabled; }

namespace {
// A copy of the current options with one field changed: the others keep their stored values.
template <typename T>
void storeOption(AppProvider* provider, T InvoiceOptionsDetails::*field, T value) {
    if (!provider) return;
    InvoiceOptionsDetails options = provider->invoiceOptions();
    options.*field = value;
    provider->setInvoiceOptions(options);
}
}  // namespace

// T is deduced from the member pointer and from the value, so both must have exactly the same
// type; an int for a qint64 field would not compile.
void InvoiceOptionsState::setFastSellMode(bool on) { storeOption(provider(), &InvoiceOptionsDetails::fastSellMode, on); }
void InvoiceOptionsState::setOrderNoEnabled(bool on) { storeOption(provider(), &InvoiceOptionsDetails::orderNoEnabled, on); }
void InvoiceOptionsState::setKitchenPrintEnabled(bool on) { storeOption(provider(), &InvoiceOptionsDetails::kitchenPrintEnabled, on); }

// Digits count wherever they stand, so "A12-3" gives "123". A minus sign is dropped too, which
// keeps the counter from being negative.
QString InvoiceOptionsState::typeCounter(const QString& typed) {
    QString digits;
    for (const QChar c : typed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    _counterText = digits;
    Q_EMIT changed();
    return digits;
}

bool InvoiceOptionsState::confirmCounter(bool withSnackbar) {
    // With order numbers switched off nothing is stored and no message appears.
    if (!provider() || !orderNoEnabled()) return false;
    qint64 counter = 1;
    if (!_counterText.isEmpty()) {
        bool ok = false;
        // Leading zeros vanish here: "007" stores 7. The conversion fails above
        // 9223372036854775807, and returning before storeOption leaves the options untouched.
        counter = _counterText.toLongLong(&ok);
        if (!ok) {
            report(logicText("orderCounterTooLarge", QStringLiteral("The order number is too large")), QStringLiteral("error"));
            return false;
        }
    }
    storeOption(provider(), &InvoiceOptionsDetails::orderNoCounter, counter);
    if (withSnackbar) report(logicText("savedSuccessfully", QStringLiteral("Saved successfully")), QStringLiteral("info"));
    return true;
}

}  // namespace korvi
