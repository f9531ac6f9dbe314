#include "korvi_pos/screens/finance/employees_list_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/paged_list_state.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/finance/vouchers_list_state.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/number_helpers.h"

namespace korvi {

namespace {

const QString kNotAvailable = QStringLiteral("N/A");
const QString kGrey = QStringLiteral("#9CA3AF");

QString signColor(double amount) { return amount < 0 ? QStringLiteral("#F44336") : QStringLiteral("#1565C0"); }

}  // namespace

// Employees open with the oldest first.
EmployeesListState::EmployeesListState(QObject* parent) : AccountListState(QStringLiteral("id ASC"), parent) {}

QVariantList EmployeesListState::orderOptions() const {
    QVariantList options = PagedListState::orderOptions();
    options.append(QVariantMap{{QStringLiteral("value"), QStringLiteral("creditLimit DESC")},
                               {QStringLiteral("label"), logicText("salaryHToL", QStringLiteral("Salary (High to Low)"))}});
    options.append(QVariantMap{{QStringLiteral("value"), QStringLiteral("creditLimit ASC")},
                               {QStringLiteral("label"), logicText("salaryLToH", QStringLiteral("Salary (Low to High)"))}});
    return options;
}

QVariantMap EmployeesListState::employeeRow(const Employee& e) {
    const Account& salary = e.account;
    const auto& advance = e.advancesAccount;
    return {{QStringLiteral("id"), salary.id.value_or(QString())},
            {QStringLiteral("idCardText"), salary.taxNo && !salary.taxNo->isEmpty() ? *salary.taxNo : kNotAvailable},
            {QStringLiteral("name"), salary.name},
            {QStringLiteral("salaryText"), formatCurrency(salary.creditLimit)},
            {QStringLiteral("balanceText"), formatCurrency(salary.balance)},
            {QStringLiteral("balanceColor"), signColor(salary.balance)},
            {QStringLiteral("advanceText"), advance ? formatCurrency(advance->creditLimit) : kNotAvailable},
            {QStringLiteral("advanceColor"), advance ? QStringLiteral("#374151") : kGrey},
            {QStringLiteral("advanceBalanceText"), advance ? formatCurrency(advance->balance) : kNotAvailable},
            {QStringLiteral("advanceBalanceColor"), advance ? signColor(advance->balance) : kGrey}};
}

void EmployeesListState::loadData() {
    DatabaseService* db = database();
    if (!db) return;
    _loading = true;
    Q_EMIT changed();
    std::string where = "parentNo = ?";
    Json args = Json::array({system_accounts::kWagesAndSalaries});
    if (!_search.isEmpty()) {
        where += " AND (name LIKE ? ESCAPE '\\' OR taxNo LIKE ? ESCAPE '\\')";
        const std::string like = containsPattern(_search);
        args.push_back(like);
        args.push_back(like);
    }
    Json filter = Json::object();
    filter[where] = args;
    const int offset = this->offset();
    _rows.clear();
    _loadError.clear();
    // Both helpers answer a storage failure with nothing: an empty page the count contradicts
    // is that failure.
    _total = db->accountHelper->countEmployees(filter);
    const auto employees = db->accountHelper->findEmployees(filter, offset, _order);
    if (employees.empty() && _total > offset) {
        appLogError(QStringLiteral("employees"), QStringLiteral("loading page %1 gave no rows of %2").arg(_page).arg(_total));
        _total = 0;
        _loadError = logicText("errorLoading", QStringLiteral("Error loading data"));
    }
    for (const Employee& e : employees) _rows.append(employeeRow(e));
    _loading = false;
    Q_EMIT changed();
}

}  // namespace korvi
