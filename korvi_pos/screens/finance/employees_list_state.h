#pragma once
// The employees tab: salary accounts under "511" with their advance accounts, 12 to a page,
// searched by name or ID card number, ordered and counted in SQL.
#include "korvi_pos/screens/finance/account_list_state.h"
#include "korvi_shared/ledger/employee.h"

#include <QVariantMap>

namespace korvi {

// Rows: {id, idCardText, name, salaryText, balanceText, balanceColor, advanceText, advanceColor,
// advanceBalanceText, advanceBalanceColor}.
class EmployeesListState : public AccountListState {
    Q_OBJECT
public:
    explicit EmployeesListState(QObject* parent = nullptr);

    QVariantList orderOptions() const override;
    void loadData() override;

    static QVariantMap employeeRow(const Employee& employee);
};

}  // namespace korvi
