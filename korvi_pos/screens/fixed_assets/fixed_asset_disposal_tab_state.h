#pragma once
// The asset detail's Disposal tab: for a disposed asset its disposal date, proceeds and notes
// with the disposal entry and its lines; for an active one whether this user may dispose of it.
#include "korvi_shared/fixed_assets/fixed_asset.h"
#include "korvi_shared/ledger/journal_entry.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <optional>

namespace korvi {

class AppProvider;

class FixedAssetDisposalTabState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(QString assetId READ assetId WRITE setAssetId NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(bool disposed READ disposed NOTIFY changed)
    Q_PROPERTY(bool canDispose READ canDispose NOTIFY changed)
    Q_PROPERTY(QString disposalDate READ disposalDate NOTIFY changed)
    Q_PROPERTY(QString proceeds READ proceeds NOTIFY changed)
    Q_PROPERTY(bool hasEntry READ hasEntry NOTIFY changed)
    Q_PROPERTY(QString entryNo READ entryNo NOTIFY changed)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    // [{account, debit, credit}]: an amount not above 0 shows as "-".
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
public:
    using QObject::QObject;

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    QString assetId() const { return _assetId; }
    void setAssetId(const QString& id);

    bool loading() const { return _loading; }
    bool found() const { return _asset.has_value(); }
    // Every status other than "active" counts as disposed.
    bool disposed() const;
    // An active asset, and a signed-in user holding "suppliers".
    bool canDispose() const;
    QString disposalDate() const;
    QString proceeds() const;
    bool hasEntry() const { return _entry.has_value(); }
    QString entryNo() const;
    QString notes() const;
    QVariantList lines() const;

    // Reads the asset again and, when disposed, its disposal entry with its lines.
    Q_INVOKABLE void load();

Q_SIGNALS:
    void changed();

private:
    QPointer<AppProvider> _provider;
    QString _assetId;
    bool _loading = false;
    std::optional<FixedAsset> _asset;
    std::optional<JournalEntry> _entry;
};

}  // namespace korvi
