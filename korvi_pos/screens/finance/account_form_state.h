#pragma once
// The customer / supplier form: a child account directly under a control account ("125" or
// "211"), with the contact, tax and address details e-invoicing needs and a credit limit. It
// numbers a new account itself and saves through the account store. The customers and
// suppliers lists open it, and so can any screen that needs a new partner on the spot (the
// purchase entry, the register's customer picker): `openForAdd` with the control account's id.
#include "korvi_shared/ledger/account.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <optional>

namespace korvi {

class AccountHelper;
class AppProvider;
class DatabaseService;

class AccountFormState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* appProvider READ appProviderObject WRITE setAppProviderObject NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString typeWord READ typeWord NOTIFY changed)
    // "customer", "supplier" or "account": the look the view takes (icon and colours).
    Q_PROPERTY(QString look READ look NOTIFY changed)
    Q_PROPERTY(QString primaryColor READ primaryColor NOTIFY changed)
    Q_PROPERTY(QString primaryColorDark READ primaryColorDark NOTIFY changed)
    Q_PROPERTY(QString parentName READ parentName NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE typePhone NOTIFY changed)
    Q_PROPERTY(QString taxNo READ taxNo WRITE typeTaxNo NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString creditLimit READ creditLimit WRITE setCreditLimit NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY validated)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY validated)
    Q_PROPERTY(QString taxNoError READ taxNoError NOTIFY validated)
    Q_PROPERTY(QString addressError READ addressError NOTIFY validated)
    Q_PROPERTY(QString creditLimitError READ creditLimitError NOTIFY validated)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
public:
    static constexpr int kNumberTries = 1000;

    explicit AccountFormState(QObject* parent = nullptr);

    QObject* appProviderObject() const;
    void setAppProviderObject(QObject* provider);

    // Opens the form for a new child of the account `parentId`, or for editing `accountId`
    // under it; false when either is unknown.
    Q_INVOKABLE bool openForAdd(const QString& parentId);
    Q_INVOKABLE bool openForEdit(const QString& parentId, const QString& accountId);
    void open(const Account& parent, const std::optional<Account>& edited);

    // "1250" for "125": the parent's number, with a "0" after a number of more than two digits.
    static QString numberPrefix(const QString& parentNo);
    // The `attempt`-th candidate (from 0) after `count` children: the prefix and count + 1 + attempt.
    static QString candidate(const QString& parentNo, qint64 count, int attempt);

    bool editing() const { return _edited.has_value(); }
    QString title() const;
    QString typeWord() const;
    QString look() const;
    QString primaryColor() const;
    QString primaryColorDark() const;
    QString parentName() const { return _parent.name; }
    QString name() const { return _name; }
    void setName(const QString& v) { set(_name, v); }
    QString phone() const { return _phone; }
    // Digits only, at most 10.
    void typePhone(const QString& typed);
    QString taxNo() const { return _taxNo; }
    // Digits only, at most 15.
    void typeTaxNo(const QString& typed);
    QString address() const { return _address; }
    void setAddress(const QString& v) { set(_address, v); }
    QString creditLimit() const { return _creditLimit; }
    void setCreditLimit(const QString& v) { set(_creditLimit, v); }
    // The money field's typing: digits fill from the right with two decimals.
    Q_INVOKABLE void typeCreditLimit(const QString& typed);
    // A new address editor over the current address, and its answer taken back.
    Q_INVOKABLE QObject* addressEditor();
    Q_INVOKABLE void takeAddress(QObject* editor);

    QString nameError() const { return _nameError; }
    QString phoneError() const { return _phoneError; }
    QString taxNoError() const { return _taxNoError; }
    QString addressError() const { return _addressError; }
    QString creditLimitError() const { return _creditError; }
    Q_INVOKABLE bool validate();
    bool saving() const { return _saving; }

    // Stores the account: the stored one, or none (the form stays as typed; `failed` says so).
    std::optional<Account> save();
    // The view's save: the stored account as a map, or an empty map.
    Q_INVOKABLE QVariantMap saveFromView();

Q_SIGNALS:
    void changed();
    void validated();
    void saved(const QString& message);
    void failed(const QString& message);

private:
    DatabaseService* database() const;
    // A field's change; a message shown for a field that now passes its check goes.
    void set(QString& field, const QString& value);
    QString nameCheck() const;
    QString phoneCheck() const;
    QString taxNoCheck() const;
    QString addressCheck() const;
    QString creditLimitCheck() const;
    void clearCorrectedErrors();
    Account record() const;
    std::optional<Account> createNumbered(AccountHelper& accounts, Account account);

    QPointer<AppProvider> _app;
    Account _parent;
    std::optional<Account> _edited;
    QString _name, _phone, _taxNo, _address, _creditLimit = QStringLiteral("0.00");
    QString _nameError, _phoneError, _taxNoError, _addressError, _creditError;
    bool _saving = false;
};

}  // namespace korvi
