#pragma once
// The fixed-asset form: registers a new asset or edits one for depreciation (it posts nothing).
// The financial fields (date, cost, salvage, life and the three accounts) of an asset that a
// stored run could have depreciated (acquired in a month before some run's month) are locked.
// Saving needs a signed-in user holding "suppliers".
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/fixed_assets/fixed_asset.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace korvi {

class AppProvider;
class DatabaseService;

class FixedAssetFormState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    // The asset to edit; empty for a new one.
    Q_PROPERTY(QString assetId READ assetId WRITE setAssetId NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(QString lockedNotice READ lockedNotice CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString nameEn READ nameEn WRITE setNameEn NOTIFY changed)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(QString acquisitionDay READ acquisitionDay NOTIFY changed)
    Q_PROPERTY(QString cost READ cost WRITE setCost NOTIFY changed)
    Q_PROPERTY(QString salvage READ salvage WRITE setSalvage NOTIFY changed)
    Q_PROPERTY(QString life READ life WRITE setLife NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    // Every account of the chart by number, in the account pickers' form.
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY accountsChanged)
    Q_PROPERTY(QVariantMap assetAccount READ assetAccount NOTIFY changed)
    Q_PROPERTY(QVariantMap accumAccount READ accumAccount NOTIFY changed)
    Q_PROPERTY(QVariantMap expenseAccount READ expenseAccount NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString categoryError READ categoryError NOTIFY changed)
    Q_PROPERTY(QString costError READ costError NOTIFY changed)
    Q_PROPERTY(QString salvageError READ salvageError NOTIFY changed)
    Q_PROPERTY(QString lifeError READ lifeError NOTIFY changed)
    // The message of the red box: the first failed rule, or why the asset was not stored.
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    using Clock = std::function<DateTime()>;
    enum class AccountRole { asset, accumulated, expense };

    explicit FixedAssetFormState(QObject* parent = nullptr);

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    void setClock(Clock clock) { _clock = std::move(clock); }

    QString assetId() const { return _assetId; }
    void setAssetId(const QString& id);
    bool editing() const { return !_assetId.isEmpty(); }
    bool loading() const { return _loading; }
    bool locked() const { return _locked; }
    // The notice over locked fields, in these words in every language.
    static QString lockedNotice() {
        return logicText("assetFinancialFieldsLocked", QStringLiteral("Financial fields are locked after depreciation has been run."));
    }
    bool saving() const { return _saving; }
    bool canSave() const;

    QString name() const { return _name; }
    void setName(const QString& v) { set(_name, v); }
    QString nameEn() const { return _nameEn; }
    void setNameEn(const QString& v) { set(_nameEn, v); }
    QString category() const { return _category; }
    void setCategory(const QString& v) { set(_category, v); }
    QString notes() const { return _notes; }
    void setNotes(const QString& v) { set(_notes, v); }
    // The financial fields ignore input while locked; amounts keep the leading part of what is
    // typed that reads as digits with at most one point and two decimals, the life its digits.
    QString cost() const { return _cost; }
    void setCost(const QString& typed);
    QString salvage() const { return _salvage; }
    void setSalvage(const QString& typed);
    QString life() const { return _life; }
    void setLife(const QString& typed);
    QString acquisitionDay() const;
    DateTime acquisitionDate() const { return _acquired; }
    // A day from the date picker ("yyyy-MM-dd", 2000-01-01 to 2100-01-01), at 00:00 local time.
    Q_INVOKABLE void pickDay(const QString& iso);

    QVariantList accounts() const { return _accounts; }
    QVariantMap assetAccount() const { return accountMap(_assetAccountId); }
    QVariantMap accumAccount() const { return accountMap(_accumAccountId); }
    QVariantMap expenseAccount() const { return accountMap(_expenseAccountId); }
    // What a picker reports: an account map, or none (an empty map) when its choice was cleared.
    Q_INVOKABLE void chooseAccount(const QString& role, const QVariant& account);
    void chooseAccount(AccountRole role, const QString& accountId);

    QString nameError() const { return _nameError; }
    QString categoryError() const { return _categoryError; }
    QString costError() const { return _costError; }
    QString salvageError() const { return _salvageError; }
    QString lifeError() const { return _lifeError; }
    QString error() const { return _error; }

    // Reads the accounts and, for an edit, the asset and its lock.
    Q_INVOKABLE void load();
    // Checks every field; the first failure's message also goes to `error`.
    Q_INVOKABLE bool validate();
    // Checks and stores; emits `saved` with the stored asset's id when it went through.
    Q_INVOKABLE bool save();

    static QString amountInput(const QString& typed);
    static QString digitsInput(const QString& typed);

Q_SIGNALS:
    void changed();
    void accountsChanged();  // the chart, read once per load: the pickers are not handed it on every key
    void saved(const QString& assetId);

private:
    DatabaseService* database() const;
    void set(QString& field, const QString& value);
    void setFinancial(QString& field, const QString& value);
    QVariantMap accountMap(const QString& id) const;
    QString& accountSlot(AccountRole role);
    FixedAsset shaped() const;
    void showStoredFigures(const FixedAsset& asset);
    void fail(const QString& message);

    QPointer<AppProvider> _provider;
    Clock _clock;
    QString _assetId;
    std::optional<FixedAsset> _stored;
    bool _loading = true, _locked = false, _saving = false;
    QString _name, _nameEn, _category, _notes;
    QString _cost, _salvage = QStringLiteral("0"), _life = QStringLiteral("60");
    DateTime _acquired;
    QVariantList _accounts;
    QString _assetAccountId, _accumAccountId, _expenseAccountId;
    QString _nameError, _categoryError, _costError, _salvageError, _lifeError, _error;
};

}  // namespace korvi
