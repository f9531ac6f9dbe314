#pragma once
// The disposal dialog's rules: sale or scrap, the disposal day, a sale's proceeds and the account
// that received them, notes, the summary (cost, book value, gain or loss), and the disposal posted
// by a signed-in user holding "suppliers" once the gain and loss accounts are set.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/fixed_assets/fixed_asset.h"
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
class DatabaseService;

class FixedAssetDisposalState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(QString assetId READ assetId WRITE setAssetId NOTIFY changed)
    Q_PROPERTY(QString assetName READ assetName NOTIFY changed)
    Q_PROPERTY(QString mode READ mode WRITE chooseMode NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString proceedsText READ proceedsText NOTIFY changed)
    Q_PROPERTY(QString proceedsAmountText READ proceedsAmountText NOTIFY changed)
    Q_PROPERTY(QVariantList accounts READ accountMaps NOTIFY accountsChanged)
    Q_PROPERTY(QVariantMap proceedsAccount READ proceedsAccountMap NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    Q_PROPERTY(bool defaultsMissing READ defaultsMissing NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString costText READ costText NOTIFY changed)
    Q_PROPERTY(QString bookValueText READ bookValueText NOTIFY changed)
    // The last summary line: "gain" or "loss" (which label), its amount, and its tone
    // ("gain" green, "loss" red, "none" grey) and weight.
    Q_PROPERTY(QString outcomeKind READ outcomeKind NOTIFY changed)
    Q_PROPERTY(QString outcomeText READ outcomeText NOTIFY changed)
    Q_PROPERTY(QString outcomeTone READ outcomeTone NOTIFY changed)
    Q_PROPERTY(bool outcomeBold READ outcomeBold NOTIFY changed)
public:
    using Clock = std::function<DateTime()>;
    explicit FixedAssetDisposalState(QObject* parent = nullptr);

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    void setClock(Clock clock) { _clock = std::move(clock); }
    QString assetId() const { return _assetId; }
    void setAssetId(const QString& id);
    QString assetName() const { return _asset ? _asset->name : QString(); }
    const std::optional<FixedAsset>& asset() const { return _asset; }

    // Starts afresh on the asset: sale, today at this moment, proceeds "0", no account, no notes,
    // the chart read again. False when the asset cannot be read.
    Q_INVOKABLE bool reset();

    QString mode() const { return _sale ? QStringLiteral("sale") : QStringLiteral("scrap"); }
    // "sale" or "scrap"; the typed proceeds and the chosen account stay.
    Q_INVOKABLE void chooseMode(const QString& mode);
    QString dateText() const;
    const DateTime& date() const { return _date; }
    // The days the date picker offers: the acquisition day up to a year from now.
    Q_INVOKABLE QString earliestDay() const;
    Q_INVOKABLE QString latestDay() const;
    // A day as "yyyy-MM-dd" within those; the date becomes that day at 00:00. False (nothing
    // changed) otherwise.
    Q_INVOKABLE bool pickDay(const QString& day);

    QString proceedsText() const { return _proceedsText; }
    // Keeps the leading part of `text` that is digits with at most one point and two decimals.
    Q_INVOKABLE QString typeProceeds(const QString& text);
    static QString filteredAmount(const QString& text);
    double proceeds() const { return _proceeds; }
    QString proceedsAmountText() const;
    QVariantList accountMaps() const { return _accountMaps; }
    Q_INVOKABLE void chooseProceedsAccount(const QString& accountId);
    QVariantMap proceedsAccountMap() const;
    QString notes() const { return _notes; }
    void setNotes(const QString& notes);

    // No device row, or either disposal account not set on it. Read live from the device row.
    bool defaultsMissing() const;
    // Tells the view to look at the device row again (after the defaults screen closed).
    Q_INVOKABLE void refreshDefaults() { Q_EMIT changed(); }
    bool saving() const { return _saving; }
    bool canSave() const { return !_saving && !defaultsMissing() && _asset.has_value(); }
    QString error() const { return _error; }

    double bookValue() const;
    double gain() const;
    QString costText() const;
    QString bookValueText() const;
    QString outcomeKind() const;
    QString outcomeText() const;
    QString outcomeTone() const;
    bool outcomeBold() const;

    // Checks, posts the disposal and marks the asset; true with `disposed` emitted when it went
    // through, false with the reason in `error` (nothing stored).
    Q_INVOKABLE bool confirm();

Q_SIGNALS:
    void changed();
    void accountsChanged();
    void disposed();

private:
    void readAccumulatedAtDate();
    DatabaseService* database() const;
    bool fail(const QString& message);

    QPointer<AppProvider> _provider;
    Clock _clock = [] { return DateTime::now(); };
    QString _assetId;
    std::optional<FixedAsset> _asset;
    std::vector<Account> _accounts;
    QVariantList _accountMaps;
    bool _sale = true;
    DateTime _date;
    double _accumulatedAtDate = 0;  // the accumulated depreciation at `_date`, as the disposal takes it
    QString _proceedsText = QStringLiteral("0");
    double _proceeds = 0;
    std::optional<Account> _proceedsAccount;
    QString _notes;
    bool _saving = false;
    QString _error;
};

}  // namespace korvi
