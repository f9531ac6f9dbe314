#pragma once
// The cost accounting page: the device row's module switch. Switching on makes sure the reserved
// manufacturing accounts exist and says what that did; switching off touches no account.
#include "korvi_pos/screens/settings/settings_page_state.h"

namespace korvi {

struct SeedAccountsReport;

class CostAccountingState : public SettingsPageState {
    Q_OBJECT
    Q_PROPERTY(bool hasDevice READ hasDevice NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    // What the page says after seeding: the text, its look and how long it stays (0: the default).
    struct Notice {
        QString text;
        QString kind;
        int durationMs = 0;
    };

    explicit CostAccountingState(QObject* parent = nullptr);

    bool hasDevice() const;
    // The flag of the cached device row; off without a row.
    bool enabled() const;
    bool busy() const { return _busy; }
    QString error() const { return _error; }

    // Turns the stored flag into its opposite, whatever the switch reports.
    Q_INVOKABLE void toggle();

    static Notice seedNotice(const SeedAccountsReport& report);

Q_SIGNALS:
    void changed();

protected:
    void providerReady() override;

private:
    bool _busy = false;
    QString _error;
};

}  // namespace korvi
