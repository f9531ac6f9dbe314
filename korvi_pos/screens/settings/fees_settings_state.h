#pragma once
// The fee definitions page: the list with its pills and descriptions, and the fee form whose
// entries become a definition the page stores.
#include "korvi_pos/screens/settings/settings_page_state.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/sales/fee_definition.h"

#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace korvi {

class FeeFormState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool editing READ editing CONSTANT)
    Q_PROPERTY(QString name MEMBER _name NOTIFY changed)
    Q_PROPERTY(QString nameEn MEMBER _nameEn NOTIFY changed)
    Q_PROPERTY(QString calcMode READ calcMode WRITE setCalcMode NOTIFY changed)
    Q_PROPERTY(bool percentMode READ percentMode NOTIFY changed)
    Q_PROPERTY(QString percent MEMBER _percent NOTIFY changed)
    Q_PROPERTY(QString fixed MEMBER _fixed NOTIFY changed)
    Q_PROPERTY(bool taxable MEMBER _taxable NOTIFY changed)
    Q_PROPERTY(bool refundable MEMBER _refundable NOTIFY changed)
    Q_PROPERTY(bool isDiscount MEMBER _isDiscount NOTIFY changed)
    Q_PROPERTY(bool autoApply MEMBER _autoApply NOTIFY changed)
    Q_PROPERTY(bool isActive MEMBER _isActive NOTIFY changed)
    // "accountNo name" of each account with an id, in the list's order.
    Q_PROPERTY(QStringList accountLabels READ accountLabels CONSTANT)
    Q_PROPERTY(int accountIndex READ accountIndex WRITE chooseAccount NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString valueError READ valueError NOTIFY changed)
    Q_PROPERTY(QString accountError READ accountError NOTIFY changed)
public:
    static const QStringList& calcModes();  // "fixed", "percentOfNet", "percentOfGross"

    FeeFormState(std::optional<FeeDefinition> editing, std::vector<Account> accounts, QObject* parent = nullptr);

    bool editing() const { return _original.has_value(); }
    QString calcMode() const { return _calcMode; }
    void setCalcMode(const QString& mode);
    bool percentMode() const { return _calcMode != QLatin1String("fixed"); }
    QStringList accountLabels() const;
    int accountIndex() const;
    void chooseAccount(int index);
    QString nameError() const { return _nameError; }
    QString valueError() const { return _valueError; }
    QString accountError() const { return _accountError; }

    // The definition the entries make, or none with the field messages set.
    std::optional<FeeDefinition> build();
    // A decimal text read without regard to the language; 0 when it is no number.
    static double readNumber(const QString& text);

Q_SIGNALS:
    void changed();

private:
    std::optional<FeeDefinition> _original;
    std::vector<Account> _accounts;
    QString _name, _nameEn, _percent = QStringLiteral("0.00"), _fixed = QStringLiteral("0.00");
    QString _calcMode = QStringLiteral("fixed");
    bool _taxable = false, _refundable = true, _isDiscount = false, _autoApply = false, _isActive = true;
    QString _accountId;
    QString _nameError, _valueError, _accountError;
};

class FeesSettingsState : public SettingsPageState {
    Q_OBJECT
    // [{id, name, pills: [{text, color}], description}] in stored order.
    Q_PROPERTY(QVariantList fees READ fees NOTIFY feesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY feesChanged)
public:
    explicit FeesSettingsState(QObject* parent = nullptr);

    QVariantList fees() const;
    const std::vector<FeeDefinition>& definitions() const { return _fees; }
    bool loading() const { return _loading; }

    Q_INVOKABLE void load();
    // A form for the definition with `id`, or for a new one when `id` is empty.
    Q_INVOKABLE QObject* newForm(const QString& id);
    // Stores what the form holds; false (the form stays open) on a field message or a failure.
    Q_INVOKABLE bool saveForm(QObject* form);
    Q_INVOKABLE bool deleteFee(const QString& id);
    Q_INVOKABLE QString displayName(const QString& id) const;

    // The three parts of a row's line joined by " · ".
    static QString describe(const FeeDefinition& fee);

Q_SIGNALS:
    void feesChanged();

protected:
    void providerReady() override { load(); }

private:
    const FeeDefinition* find(const QString& id) const;
    void reportSaveError(const char* operation, const QString& detail);

    std::vector<FeeDefinition> _fees;
    std::vector<Account> _accounts;
    bool _loading = true;
};

}  // namespace korvi
