/*
 * Makes the report state classes creatable from QML and gives each of the hub's six tabs its page
 * address. Both happen in one function that does its work once per process, and its page table
 * lands in the static registry of ReportsHubState, shared by its instances. It has to run before
 * QML that imports Korvi.Reports is loaded, because the import resolves against these
 * registrations.
 */
#include "korvi_pos/screens/reports/reports_registration.h"

#include "korvi_pos/screens/reports/account_statement_report_state.h"
#include "korvi_pos/screens/reports/document_report_state.h"
#include "korvi_pos/screens/reports/inventory_report_state.h"
#include "korvi_pos/screens/reports/reports_hub_state.h"
#include "korvi_pos/screens/reports/shifts_report_state.h"
#include "korvi_pos/screens/reports/tax_report_state.h"

#include <QQmlEngine>

namespace korvi {

void registerReportTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    qmlRegisterType<ReportsHubState>("Korvi.Reports", 1, 0, "ReportsHubState");
    qmlRegisterType<ShiftsReportState>("Korvi.Reports", 1, 0, "ShiftsReportState");
    qmlRegisterType<DocumentReportState>("Korvi.Reports", 1, 0, "DocumentReportState");
    qmlRegisterType<AccountStatementReportState>("Korvi.Reports", 1, 0, "AccountStatementReportState");
    qmlRegisterType<TaxReportPageState>("Korvi.Reports", 1, 0, "TaxReportPageState");
    qmlRegisterType<InventoryReportState>("Korvi.Reports", 1, 0, "InventoryReportState");
    // Turns a bare page name into a resource address: "ShiftsPage" gives
    // qrc:/korvi_pos/screens/reports/ShiftsPage.qml.
    const auto page = [](const char* name) {
        return QUrl(QStringLiteral("qrc:/korvi_pos/screens/reports/") + QLatin1String(name) + QStringLiteral(".qml"));
    };
    // The numbers are tab positions and must stay in step with ReportsHubState::kTabs; 3 is
    // kInventoryTab.
    ReportsHubState::registerPage(0, page("ShiftsPage"));
    ReportsHubState::registerPage(1, page("SalesReportPage"));
    ReportsHubState::registerPage(2, page("PurchasesReportPage"));
    ReportsHubState::registerPage(3, page("InventoryReportPage"));
    ReportsHubState::registerPage(4, page("AccountStatementPage"));
    ReportsHubState::registerPage(5, page("TaxReportPage"));
}

}  // namespace korvi
