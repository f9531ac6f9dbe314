#pragma once
// The fixed-asset defaults ("/fixed-assets-defaults"): the gain-on-disposal and loss-on-disposal
// accounts kept on the device row, chosen among the whole chart and saved by a signed-in user
// holding "suppliers".
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/utils/date_time.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace korvi {

class AppProvider;

class FixedAssetsDefaultsState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(QVariantList accounts READ accountMaps NOTIFY accountsChanged)
    Q_PROPERTY(QVariantMap gainAccount READ gainAccountMap NOTIFY changed)
    Q_PROPERTY(QVariantMap lossAccount READ lossAccountMap NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // "HH:mm:ss" of the last save on this screen; empty before one.
    Q_PROPERTY(QString savedAt READ savedAt NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // Both accounts are stored on the device row: the note asking for them is no longer shown.
    Q_PROPERTY(bool stored READ stored NOTIFY changed)
public:
    using QObject::QObject;

    QObject* providerObject() const;
    // Loads the chart and the stored choice.
    void setProviderObject(QObject* provider);
    void setClock(std::function<DateTime()> clock);

    QVariantList accountMaps() const { return _accountMaps; }
    const std::optional<Account>& gain() const { return _gain; }
    const std::optional<Account>& loss() const { return _loss; }
    QVariantMap gainAccountMap() const;
    QVariantMap lossAccountMap() const;
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    // A signed-in user holding "suppliers", no save running and both accounts chosen.
    bool canSave() const;
    QString savedAt() const { return _savedAt; }
    QString error() const { return _error; }
    bool stored() const { return _stored; }

    Q_INVOKABLE void load();
    // An empty id clears the choice.
    Q_INVOKABLE void chooseGain(const QString& accountId);
    Q_INVOKABLE void chooseLoss(const QString& accountId);
    // Writes both ids on a copy of the device row; false with `error` when refused or not written.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void changed();
    void accountsChanged();

private:
    QPointer<AppProvider> _provider;
    std::function<DateTime()> _clock;
    std::vector<Account> _accounts;
    QVariantList _accountMaps;
    std::optional<Account> _gain, _loss;
    bool _loading = true;
    bool _saving = false;
    bool _stored = false;
    QString _savedAt;
    QString _error;
};

}  // namespace korvi
