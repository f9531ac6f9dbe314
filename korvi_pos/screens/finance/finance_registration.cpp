#include "korvi_pos/screens/finance/finance_registration.h"

#include "korvi_pos/screens/finance/account_form_state.h"
#include "korvi_pos/screens/finance/accounts_tree_state.h"
#include "korvi_pos/screens/finance/add_account_state.h"
#include "korvi_pos/screens/finance/closed_period_pages.h"
#include "korvi_pos/screens/finance/employee_form_state.h"
#include "korvi_pos/screens/finance/employees_list_state.h"
#include "korvi_pos/screens/finance/finance_hub_state.h"
#include "korvi_pos/screens/finance/financial_period_pages.h"
#include "korvi_pos/screens/finance/journal_entry_view_state.h"
#include "korvi_pos/screens/finance/ledger_pages.h"
#include "korvi_pos/screens/finance/partner_accounts_state.h"
#include "korvi_pos/screens/finance/finance_reports_state.h"
#include "korvi_pos/screens/finance/statement_pages.h"
#include "korvi_pos/screens/finance/statement_pdf_page.h"
#include "korvi_pos/screens/finance/voucher_entry_state.h"
#include "korvi_pos/screens/fixed_assets/depreciation_run_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_detail_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_form_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_assets_list_state.h"
#include "korvi_pos/screens/fixed_assets/depreciation_runs_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_disposal_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_disposal_tab_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_postings_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_assets_defaults_state.h"
#include "korvi_pos/screens/finance/vouchers_list_state.h"

#include <QQmlEngine>

namespace korvi {

void registerFinanceTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    qmlRegisterType<VoucherEntryState>("Korvi.Finance", 1, 0, "VoucherEntryState");
    qmlRegisterType<VouchersListState>("Korvi.Finance", 1, 0, "VouchersListState");
    qmlRegisterType<JournalEntryViewState>("Korvi.Finance", 1, 0, "JournalEntryViewState");
    qmlRegisterType<AccountsTreeState>("Korvi.Finance", 1, 0, "AccountsTreeState");
    qmlRegisterType<AddAccountState>("Korvi.Finance", 1, 0, "AddAccountState");
    qmlRegisterType<PartnerAccountsState>("Korvi.Finance", 1, 0, "PartnerAccountsState");
    qmlRegisterType<AccountFormState>("Korvi.Finance", 1, 0, "AccountFormState");
    qmlRegisterType<EmployeesListState>("Korvi.Finance", 1, 0, "EmployeesListState");
    qmlRegisterType<EmployeeFormState>("Korvi.Finance", 1, 0, "EmployeeFormState");
    qmlRegisterType<FinanceHubState>("Korvi.Finance", 1, 0, "FinanceHubState");
    qmlRegisterType<FinanceReportsState>("Korvi.Finance", 1, 0, "FinanceReportsState");
    qmlRegisterType<IncomeStatementPageState>("Korvi.Finance", 1, 0, "IncomeStatementPageState");
    qmlRegisterType<AccountsBalancesPageState>("Korvi.Finance", 1, 0, "AccountsBalancesPageState");
    qmlRegisterType<CostCenterBalancesPageState>("Korvi.Finance", 1, 0, "CostCenterBalancesPageState");
    qmlRegisterType<StatementPdfPage>("Korvi.Finance", 1, 0, "StatementPdfPage");
    qmlRegisterType<GeneralLedgerPageState>("Korvi.Finance", 1, 0, "GeneralLedgerPageState");
    qmlRegisterType<CashFlowPageState>("Korvi.Finance", 1, 0, "CashFlowPageState");
    qmlRegisterType<ClosedPeriodState>("Korvi.Finance", 1, 0, "ClosedPeriodState");
    qmlRegisterType<PreviousPeriodsState>("Korvi.Finance", 1, 0, "PreviousPeriodsState");
    qmlRegisterType<ClosePeriodState>("Korvi.Finance", 1, 0, "ClosePeriodState");
    qmlRegisterType<DepreciationRunState>("Korvi.Finance", 1, 0, "DepreciationRunState");
    qmlRegisterType<FixedAssetsListState>("Korvi.Finance", 1, 0, "FixedAssetsListState");
    qmlRegisterType<FixedAssetFormState>("Korvi.Finance", 1, 0, "FixedAssetFormState");
    qmlRegisterType<FixedAssetDetailState>("Korvi.Finance", 1, 0, "FixedAssetDetailState");
    qmlRegisterType<DepreciationRunsState>("Korvi.Finance", 1, 0, "DepreciationRunsState");
    qmlRegisterType<FixedAssetPostingsState>("Korvi.Finance", 1, 0, "FixedAssetPostingsState");
    qmlRegisterType<FixedAssetDisposalTabState>("Korvi.Finance", 1, 0, "FixedAssetDisposalTabState");
    qmlRegisterType<FixedAssetDisposalState>("Korvi.Finance", 1, 0, "FixedAssetDisposalState");
    qmlRegisterType<FixedAssetsDefaultsState>("Korvi.Finance", 1, 0, "FixedAssetsDefaultsState");
}

}  // namespace korvi
