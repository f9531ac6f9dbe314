#pragma once
// The add/edit account dialog's rules: the new number from the parent's number and the first
// free three-digit suffix, the fields and their checks, and saving (an opening balance is posted
// as an "opening" journal entry by the account store).
#include "korvi_shared/ledger/account.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace korvi {

class AccountCache;
class AppProvider;
class DatabaseService;

class AddAccountState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString parentName READ parentName NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString accountNo READ accountNo NOTIFY changed)
    Q_PROPERTY(QString openingBalance READ openingBalance WRITE typeOpeningBalance NOTIFY changed)
    Q_PROPERTY(QString creditLimit READ creditLimit WRITE typeCreditLimit NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString taxNo READ taxNo WRITE setTaxNo NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(bool isPrimary READ isPrimary WRITE setPrimary NOTIFY changed)
    Q_PROPERTY(bool showsTaxNo READ showsTaxNo NOTIFY changed)
    Q_PROPERTY(bool showsIdNo READ showsIdNo NOTIFY changed)
    Q_PROPERTY(QVariantList relatedOptions READ relatedOptions NOTIFY changed)
    Q_PROPERTY(QVariantMap related READ relatedMap NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY validated)
    Q_PROPERTY(QString numberError READ numberError NOTIFY validated)
    Q_PROPERTY(QString openingError READ openingError NOTIFY validated)
    Q_PROPERTY(QString creditLimitError READ creditLimitError NOTIFY validated)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
public:
    explicit AddAccountState(QObject* parent = nullptr);

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);

    // Opens the dialog's state for a new sub-account of `parentId`, or for editing `editId`.
    Q_INVOKABLE bool openForAdd(const QString& parentId);
    Q_INVOKABLE bool openForEdit(const QString& accountId);
    // The number a new sub-account of `parentNo` takes among `accounts`.
    static QString generateAccountNumber(const QString& parentNo, const AccountCache& accounts);

    bool editing() const { return _edited.has_value(); }
    QString parentName() const { return _parent.name; }
    QString name() const { return _name; }
    void setName(const QString& v) { set(_name, v); }
    QString accountNo() const { return _accountNo; }
    QString openingBalance() const { return _opening; }
    Q_INVOKABLE void typeOpeningBalance(const QString& text);
    QString creditLimit() const { return _creditLimit; }
    Q_INVOKABLE void typeCreditLimit(const QString& text);
    QString phone() const { return _phone; }
    void setPhone(const QString& v) { set(_phone, v); }
    QString taxNo() const { return _taxNo; }
    void setTaxNo(const QString& v) { set(_taxNo, v); }
    QString address() const { return _address; }
    void setAddress(const QString& v) { set(_address, v); }
    bool isPrimary() const { return _isPrimary; }
    void setPrimary(bool primary);
    bool showsTaxNo() const;
    bool showsIdNo() const;
    QVariantList relatedOptions() const;
    Q_INVOKABLE void chooseRelated(const QString& accountId);
    QVariantMap relatedMap() const;

    QString nameError() const { return _nameError; }
    QString numberError() const { return _numberError; }
    QString openingError() const { return _openingError; }
    QString creditLimitError() const { return _creditError; }
    Q_INVOKABLE bool validate();
    bool saving() const { return _saving; }

    // Stores the account; the stored one, or none (the reason, if the store gave one, through
    // `failed`). A save already running makes this do nothing.
    std::optional<Account> save();
    Q_INVOKABLE bool saveFromView() { return save().has_value(); }

Q_SIGNALS:
    void changed();
    void validated();
    void saved(const QString& message);
    void failed(const QString& message);

private:
    DatabaseService* database() const;
    void set(QString& field, const QString& value);
    static QString amountError(const QString& text);

    QPointer<AppProvider> _provider;
    Account _parent;
    std::optional<Account> _edited;
    QString _name, _accountNo, _opening = QStringLiteral("0.00"), _creditLimit = QStringLiteral("0.00");
    QString _phone, _taxNo, _address;
    bool _isPrimary = false;
    std::optional<QString> _relatedId;
    QString _nameError, _numberError, _openingError, _creditError;
    bool _saving = false;
};

}  // namespace korvi
