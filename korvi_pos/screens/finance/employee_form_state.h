#pragma once
// The employee form: an employee is three accounts kept in step, a salary account under "511"
// and, related to it, an advance account under "12801" ("مسحوبات " + name) and a petty-expenses
// account under "518" ("نثريات " + name). A save writes all three in one transaction, numbering
// new ones inside it, so a failed save leaves nothing behind.
#include "korvi_shared/ledger/employee.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace korvi {

class AppProvider;
class DatabaseService;

class EmployeeFormState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* appProvider READ appProviderObject WRITE setAppProviderObject NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString idCardNo READ idCardNo WRITE setIdCardNo NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString salary READ salary WRITE setSalary NOTIFY changed)
    Q_PROPERTY(QString advanceLimit READ advanceLimit WRITE setAdvanceLimit NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY validated)
    Q_PROPERTY(QString idCardNoError READ idCardNoError NOTIFY validated)
    Q_PROPERTY(QString salaryError READ salaryError NOTIFY validated)
    Q_PROPERTY(QString advanceLimitError READ advanceLimitError NOTIFY validated)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
public:
    static constexpr const char* kAdvancePrefix = "مسحوبات ";
    static constexpr const char* kPettyPrefix = "نثريات ";

    explicit EmployeeFormState(QObject* parent = nullptr);

    QObject* appProviderObject() const;
    void setAppProviderObject(QObject* provider);

    // A new employee, or the employee whose salary account is `salaryAccountId`.
    Q_INVOKABLE void openForAdd();
    Q_INVOKABLE bool openForEdit(const QString& salaryAccountId);
    void open(const std::optional<Employee>& employee);

    bool editing() const { return _employee.has_value(); }
    QString title() const;
    QString name() const { return _name; }
    void setName(const QString& v) { set(_name, v); }
    QString idCardNo() const { return _idCardNo; }
    void setIdCardNo(const QString& v) { set(_idCardNo, v); }
    QString phone() const { return _phone; }
    void setPhone(const QString& v) { set(_phone, v); }
    QString address() const { return _address; }
    void setAddress(const QString& v) { set(_address, v); }
    QString salary() const { return _salary; }
    void setSalary(const QString& v) { set(_salary, v); }
    QString advanceLimit() const { return _advance; }
    void setAdvanceLimit(const QString& v) { set(_advance, v); }
    // The money fields' typing: digits fill from the right with two decimals.
    Q_INVOKABLE void typeSalary(const QString& typed);
    Q_INVOKABLE void typeAdvanceLimit(const QString& typed);

    QString nameError() const { return _nameError; }
    QString idCardNoError() const { return _idError; }
    QString salaryError() const { return _salaryError; }
    QString advanceLimitError() const { return _advanceError; }
    Q_INVOKABLE bool validate();
    bool saving() const { return _saving; }

    // The first number under `parentNo` that no account has: the parent's number and a suffix of
    // at least three digits (511001, 511002, …); gaps are reused.
    static QString nextChildNumber(DatabaseService& db, const QString& parentNo);

    // Writes the three accounts; the stored employee, or none (nothing written, `failed` says so).
    std::optional<Employee> save();
    Q_INVOKABLE bool saveFromView() { return save().has_value(); }

Q_SIGNALS:
    void changed();
    void validated();
    void saved(const QString& message);
    void failed(const QString& message);

private:
    DatabaseService* database() const;
    void set(QString& field, const QString& value);
    Employee write(DatabaseService& db);

    QPointer<AppProvider> _app;
    std::optional<Employee> _employee;
    QString _name, _idCardNo, _phone, _address, _salary = QStringLiteral("0.00"), _advance = QStringLiteral("0.00");
    QString _nameError, _idError, _salaryError, _advanceError;
    bool _saving = false;
};

}  // namespace korvi
