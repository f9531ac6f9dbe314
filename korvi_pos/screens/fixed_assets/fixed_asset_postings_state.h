#pragma once
// The asset detail's Postings tab: the depreciation charged to one asset, newest month first,
// read on a thread of its own (the ledger's depreciation entries grow every month); only the
// newest load's answer is shown, and none once the tab is gone.
#include "korvi_shared/fixed_assets/depreciation_postings.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <vector>

namespace korvi {

class AppProvider;

class FixedAssetPostingsState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(QString assetId READ assetId WRITE setAssetId NOTIFY changed)
    // [{date, account, amount}] formatted.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
public:
    using QObject::QObject;

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    QString assetId() const { return _assetId; }
    // A new asset is loaded at once (the provider being set).
    void setAssetId(const QString& id);
    QVariantList rows() const;
    bool loading() const { return _loading; }
    const std::vector<DepreciationPosting>& postings() const { return _postings; }

    Q_INVOKABLE void load();

Q_SIGNALS:
    void changed();
    void loaded();

private:
    void apply(quint64 generation, std::vector<DepreciationPosting> postings, bool failed);

    QPointer<AppProvider> _provider;
    QString _assetId;
    std::vector<DepreciationPosting> _postings;
    bool _loading = false;
    quint64 _generation = 0;
};

}  // namespace korvi
