#pragma once
// The register's invoice options: fast sell, order numbers with their counter, kitchen printing.
// Every change takes effect at once through AppProvider.setInvoiceOptions, so the fields the page
// does not show keep their stored values.
#include "korvi_pos/screens/settings/settings_page_state.h"

namespace korvi {

class InvoiceOptionsState : public SettingsPageState {
    Q_OBJECT
    Q_PROPERTY(bool fastSellMode READ fastSellMode WRITE setFastSellMode NOTIFY changed)
    Q_PROPERTY(bool orderNoEnabled READ orderNoEnabled WRITE setOrderNoEnabled NOTIFY changed)
    Q_PROPERTY(bool kitchenPrintEnabled READ kitchenPrintEnabled WRITE setKitchenPrintEnabled NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
public:
    explicit InvoiceOptionsState(QObject* parent = nullptr);

    bool fastSellMode() const;
    bool orderNoEnabled() const;
    bool kitchenPrintEnabled() const;
    QString counterText() const { return _counterText; }
    void setFastSellMode(bool on);
    void setOrderNoEnabled(bool on);
    void setKitchenPrintEnabled(bool on);

    // Keeps the digits of what was typed.
    Q_INVOKABLE QString typeCounter(const QString& typed);
    // Stores the typed counter (empty: 1); a number beyond 64 bits is refused and the stored
    // counter stays. The save icon says so with a snackbar, Enter does not.
    Q_INVOKABLE bool confirmCounter(bool withSnackbar);

Q_SIGNALS:
    void changed();

protected:
    void providerReady() override;

private:
    void refresh();

    QString _counterText;
};

}  // namespace korvi
