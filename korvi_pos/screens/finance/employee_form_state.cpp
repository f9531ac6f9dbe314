#include "korvi_pos/screens/finance/employee_form_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/finance/voucher_kinds.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/number_helpers.h"

#include <stdexcept>

namespace korvi {

namespace {

std::optional<QString> trimmedOrNone(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QString amountError(const QString& text) {
    if (text.isEmpty()) return logicText("fieldRequired", QStringLiteral("Required field"));
    bool ok = false;
    unFormatCurrency(text).toDouble(&ok);
    return ok ? QString() : logicText("enterValidAmount", QStringLiteral("Enter valid amount"));
}

const Account& parentAccount(DatabaseService& db, const char* accountNo) {
    const Account* parent = db.accounts.findByNo(QString::fromLatin1(accountNo));
    if (!parent) throw std::runtime_error(std::string("the parent account ") + accountNo + " is missing");
    return *parent;
}

}  // namespace

EmployeeFormState::EmployeeFormState(QObject* parent) : QObject(parent) {}

QObject* EmployeeFormState::appProviderObject() const { return _app.data(); }

void EmployeeFormState::setAppProviderObject(QObject* provider) {
    AppProvider* app = qobject_cast<AppProvider*>(provider);
    if (app == _app) return;
    _app = app;
    Q_EMIT changed();
}

DatabaseService* EmployeeFormState::database() const { return databaseOf(_app.data()); }

void EmployeeFormState::set(QString& field, const QString& value) {
    if (field == value) return;
    field = value;
    Q_EMIT changed();
}

void EmployeeFormState::openForAdd() { open(std::nullopt); }

bool EmployeeFormState::openForEdit(const QString& salaryAccountId) {
    DatabaseService* db = database();
    if (!db) return false;
    const auto salary = db->accountHelper->findAccount(salaryAccountId);
    if (!salary) return false;
    Json filter = Json::object();
    filter["id = ?"] = Json::array({salaryAccountId.toStdString()});
    const auto found = db->accountHelper->findEmployees(filter, 0, QStringLiteral("id ASC"));
    open(found.empty() ? Employee{*salary} : found.front());
    return true;
}

void EmployeeFormState::open(const std::optional<Employee>& employee) {
    _employee = employee;
    const Account* salary = employee ? &employee->account : nullptr;
    _name = salary ? salary->name : QString();
    _idCardNo = salary ? salary->taxNo.value_or(QString()) : QString();
    _phone = salary ? salary->phone.value_or(QString()) : QString();
    _address = salary ? salary->address.value_or(QString()) : QString();
    _salary = formatCurrency(salary ? salary->creditLimit : 0);
    _advance = formatCurrency(employee && employee->advancesAccount ? employee->advancesAccount->creditLimit : 0);
    _nameError.clear();
    _idError.clear();
    _salaryError.clear();
    _advanceError.clear();
    _saving = false;
    Q_EMIT changed();
    Q_EMIT validated();
}

QString EmployeeFormState::title() const {
    return editing() ? logicText("updateEmployee", QStringLiteral("Update Employee"))
                     : logicText("addEmployee", QStringLiteral("Add Employee"));
}

void EmployeeFormState::typeSalary(const QString& typed) { set(_salary, formatMoneyInput(typed)); }

void EmployeeFormState::typeAdvanceLimit(const QString& typed) { set(_advance, formatMoneyInput(typed)); }

bool EmployeeFormState::validate() {
    const QString required = logicText("fieldRequired", QStringLiteral("Required field"));
    _nameError = _name.trimmed().isEmpty() ? required : QString();
    _idError = _idCardNo.trimmed().isEmpty() ? required : QString();
    _salaryError = amountError(_salary);
    _advanceError = amountError(_advance);
    Q_EMIT validated();
    return _nameError.isEmpty() && _idError.isEmpty() && _salaryError.isEmpty() && _advanceError.isEmpty();
}

QString EmployeeFormState::nextChildNumber(DatabaseService& db, const QString& parentNo) {
    for (int n = 1;; ++n) {
        const QString candidate = parentNo + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!db.accountHelper->accountNoExists(candidate)) return candidate;
    }
}

Employee EmployeeFormState::write(DatabaseService& db) {
    AccountHelper& accounts = *db.accountHelper;
    const QString name = _name.trimmed();
    // One side of the employee: the stored row when there is one (its number and balance stay),
    // else a new account numbered under its parent.
    const auto shaped = [&](const std::optional<Account>& existing, const char* parentNo, const QString& accountName,
                            double limit, const std::optional<QString>& relatedTo) {
        const Account& parent = parentAccount(db, parentNo);
        std::optional<Account> stored;
        if (existing && existing->id) stored = accounts.findAccount(*existing->id);
        Account a = stored.value_or(Account{});
        if (!stored) {
            a.accountNo = nextChildNumber(db, parent.accountNo);
            a.balance = 0;
        }
        a.name = accountName;
        a.isGeneral = false;
        a.isPrimary = false;
        a.type = parent.type;
        a.subType = parent.subType;
        a.creditLimit = limit;
        a.phone = trimmedOrNone(_phone);
        a.taxNo = trimmedOrNone(_idCardNo);
        a.address = trimmedOrNone(_address);
        a.parentNo = parent.accountNo;
        a.relatedTo = relatedTo;
        a.archived = false;
        const auto written = stored ? accounts.updateAccount(a) : accounts.createAccount(a);
        if (!written) throw std::runtime_error(("Failed to save the account " + a.accountNo).toStdString());
        return *written;
    };
    const std::optional<Employee>& before = _employee;
    Employee employee;
    employee.account = shaped(before ? std::optional<Account>(before->account) : std::nullopt, system_accounts::kWagesAndSalaries,
                              name, unFormatCurrency(_salary).toDouble(), std::nullopt);
    employee.advancesAccount = shaped(before ? before->advancesAccount : std::nullopt, system_accounts::kSalaryAdvances,
                                      QString::fromUtf8(kAdvancePrefix) + name, unFormatCurrency(_advance).toDouble(),
                                      employee.account.id);
    employee.pettyExpensesAccount = shaped(before ? before->pettyExpensesAccount : std::nullopt, system_accounts::kPettyExpenses,
                                           QString::fromUtf8(kPettyPrefix) + name, 0, employee.account.id);
    return employee;
}

std::optional<Employee> EmployeeFormState::save() {
    if (_saving || !validate()) return std::nullopt;
    DatabaseService* db = database();
    if (!db) return std::nullopt;
    _saving = true;
    Q_EMIT changed();
    std::optional<Employee> stored;
    try {
        SqliteTransaction txn(db->database());
        stored = write(*db);
        txn.commit();
    } catch (const std::exception& e) {
        appLogError(editing() ? QStringLiteral("updateEmployee") : QStringLiteral("createEmployee"), QString::fromUtf8(e.what()));
        stored.reset();
        // The caches took the rolled-back rows: read them again from the table.
        db->applicationStarted();
    }
    _saving = false;
    Q_EMIT changed();
    if (!stored) {
        Q_EMIT failed(logicText("errorSaving", QStringLiteral("Error saving data")));
        return std::nullopt;
    }
    // From now on the form edits what it stored: saving again never adds a second employee.
    _employee = stored;
    Q_EMIT changed();
    Q_EMIT saved(logicText("savedSuccessfully", QStringLiteral("Saved successfully")));
    return stored;
}

}  // namespace korvi
