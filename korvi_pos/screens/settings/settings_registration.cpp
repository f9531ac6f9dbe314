/*
 * Makes the settings state classes available to QML and fills the table that maps a tab key to its
 * view. Both happen in one call that takes effect once per process. The call has to come before
 * the hub builds its tab list, because a tab copies its page address when it is built and does not
 * look it up again.
 */
#include "korvi_pos/screens/settings/settings_registration.h"

#include "korvi_pos/screens/settings/advanced_settings_state.h"
#include "korvi_pos/screens/settings/cost_accounting_state.h"
#include "korvi_pos/screens/settings/device_info_state.h"
#include "korvi_pos/screens/settings/fees_settings_state.h"
#include "korvi_pos/screens/settings/global_discount_state.h"
#include "korvi_pos/screens/settings/invoice_options_state.h"
#include "korvi_pos/screens/settings/invoice_settings_state.h"
#include "korvi_pos/screens/settings/printer_form_state.h"
#include "korvi_pos/screens/settings/pos_server_settings_state.h"
#include "korvi_pos/screens/settings/printers_settings_state.h"
#include "korvi_pos/screens/settings/settings_hub_state.h"
#include "korvi_pos/screens/settings/settings_tabs.h"
#include "korvi_pos/screens/settings/sync_settings_state.h"
#include "korvi_pos/screens/settings/waiter_server_state.h"
#include "korvi_pos/screens/users/users_registration.h"

#include <QQmlEngine>

namespace korvi {

namespace {
// Each key must match one in allSettingsTabs exactly: a misspelt key is stored without complaint,
// but its tab keeps an empty page and landedSettingsTabs drops it. The order of the calls has no
// effect, since the tab table sets the display order.
void registerLandedPages() {
    const auto page = [](const char* key, const char* file) {
        SettingsPages::registerPage(QString::fromLatin1(key),
                                    QUrl(QStringLiteral("qrc:/korvi_pos/screens/settings/") + QString::fromLatin1(file)));
    };
    page("quickActions", "QuickAmountsPage.qml");
    page("screenLayout", "ScreenLayoutPage.qml");
    page("printerSettings", "PrintersSettings.qml");
    page("feesAndSurcharges", "FeesSettings.qml");
    // Keys and file names do not run parallel: "invoiceDetails" opens InvoiceSettingsPage.qml,
    // while "invoiceSettings" opens InvoiceOptions.qml.
    page("invoiceDetails", "InvoiceSettingsPage.qml");
    page("deviceInfo", "DeviceInfoSettings.qml");
    page("invoiceSettings", "InvoiceOptions.qml");
    // Uses the shared constant because the tab table names this key through it too.
    page(SettingsPages::kGlobalDiscount, "GlobalDiscountSettings.qml");
    page("dataManagement", "DataManagementPage.qml");
    page("posServer", "PosServerSettings.qml");
    page("syncStatus", "SyncSettings.qml");
    page("costAccounting", "CostAccountingSettings.qml");
    page("advancedSettings", "AdvancedSettings.qml");
}
}  // namespace

void registerSettingsTypes() {
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, so a nested call returns at once as well.
    registered = true;
    qmlRegisterType<SettingsHubState>("Korvi.Settings", 1, 0, "SettingsHubState");
    qmlRegisterType<PrintersSettingsState>("Korvi.Settings", 1, 0, "PrintersSettingsState");
    // QML may name an uncreatable type but not instantiate it; an attempt fails with the given
    // text. Such objects reach the views from C++ instead.
    qmlRegisterUncreatableType<PrinterFormState>("Korvi.Settings", 1, 0, "PrinterFormState", QStringLiteral("made by the printers page"));
    qmlRegisterUncreatableType<CategorySelectionState>("Korvi.Settings", 1, 0, "CategorySelectionState", QStringLiteral("made by the printer form"));
    qmlRegisterType<FeesSettingsState>("Korvi.Settings", 1, 0, "FeesSettingsState");
    qmlRegisterUncreatableType<FeeFormState>("Korvi.Settings", 1, 0, "FeeFormState", QStringLiteral("made by the fees page"));
    qmlRegisterType<InvoiceSettingsState>("Korvi.Settings", 1, 0, "InvoiceSettingsState");
    qmlRegisterType<DeviceInfoState>("Korvi.Settings", 1, 0, "DeviceInfoState");
    qmlRegisterType<InvoiceOptionsState>("Korvi.Settings", 1, 0, "InvoiceOptionsState");
    qmlRegisterType<GlobalDiscountState>("Korvi.Settings", 1, 0, "GlobalDiscountState");
    qmlRegisterType<PosServerSettingsState>("Korvi.Settings", 1, 0, "PosServerSettingsState");
    qmlRegisterType<WaiterServerState>("Korvi.Settings", 1, 0, "WaiterServerState");
    qmlRegisterType<SyncSettingsState>("Korvi.Settings", 1, 0, "SyncSettingsState");
    qmlRegisterType<CostAccountingState>("Korvi.Settings", 1, 0, "CostAccountingState");
    qmlRegisterType<AdvancedSettingsState>("Korvi.Settings", 1, 0, "AdvancedSettingsState");
    registerLandedPages();
    registerUsersTypes();  // the users screen belongs with the settings
}

}  // namespace korvi
