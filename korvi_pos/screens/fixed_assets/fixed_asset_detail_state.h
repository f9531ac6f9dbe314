#pragma once
// One fixed asset: its header figures and its planned depreciation schedule, read again after an
// edit or a disposal. Editing and disposing are offered to a user holding "suppliers", disposing
// only while the asset is active.
#include "korvi_shared/fixed_assets/fixed_asset.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <optional>

namespace korvi {

class AppProvider;

class FixedAssetDetailState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    // Setting it reads the asset.
    Q_PROPERTY(QString assetId READ assetId WRITE setAssetId NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString category READ category NOTIFY changed)
    // Any status but "active" shows as disposed.
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
    Q_PROPERTY(bool canDispose READ canDispose NOTIFY changed)
    Q_PROPERTY(QString bookValue READ bookValue NOTIFY changed)
    // "good", "low" or "none".
    Q_PROPERTY(QString bookTone READ bookTone NOTIFY changed)
    Q_PROPERTY(QString cost READ cost NOTIFY changed)
    Q_PROPERTY(QString accumulated READ accumulated NOTIFY changed)
    Q_PROPERTY(QString acquired READ acquired NOTIFY changed)
    Q_PROPERTY(QString salvage READ salvage NOTIFY changed)
    Q_PROPERTY(qint64 usefulLifeMonths READ usefulLifeMonths NOTIFY changed)
    // [{ym, charge, accumulated, bookValue, positive}], formatted.
    Q_PROPERTY(QVariantList schedule READ schedule NOTIFY changed)
public:
    using QObject::QObject;

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    QString assetId() const { return _assetId; }
    void setAssetId(const QString& id);

    bool found() const { return _asset.has_value(); }
    QString name() const { return _asset ? _asset->name : QString(); }
    QString category() const { return _asset ? _asset->category : QString(); }
    bool active() const { return _asset && _asset->status == QLatin1String("active"); }
    bool canEdit() const;
    bool canDispose() const { return canEdit(); }
    QString bookValue() const;
    QString bookTone() const;
    QString cost() const;
    QString accumulated() const;
    QString acquired() const;
    QString salvage() const;
    qint64 usefulLifeMonths() const { return _asset ? _asset->usefulLifeMonths : 0; }
    QVariantList schedule() const { return _schedule; }
    const std::optional<FixedAsset>& asset() const { return _asset; }

    // Reads the asset again; an asset that cannot be read leaves the screen as it was.
    Q_INVOKABLE void reload();

    // The schedule rows as the schedule tab shows them.
    static QVariantList scheduleRows(const FixedAsset& asset);

Q_SIGNALS:
    void changed();

private:
    double bookAmount() const;

    QPointer<AppProvider> _provider;
    QString _assetId;
    std::optional<FixedAsset> _asset;
    QVariantList _schedule;
};

}  // namespace korvi
