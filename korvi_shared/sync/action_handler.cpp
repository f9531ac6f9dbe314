/*
 * Takes a pushed change from its type name to the helper that stores it. apply looks the type up
 * in a fixed table of routes, checks that the data has the shape the operation needs, and calls
 * the route's remove or upsert on the service it was built with. A type without a route is logged
 * and returns normally, while data of the wrong shape throws. Vouchers get one more step, which
 * turns them into journal lines and refreshes what depends on those.
 */
#include "korvi_shared/sync/action_handler.h"

#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/ledger/bond_helper.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/ledger/cost_center_helper.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/sales/restaurant_table_helper.h"
#include "korvi_shared/catalog/stocktake_helper.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/production/work_order_helper.h"
#include "korvi_shared/ledger/bond_to_journal_entry_migration.h"
#include "korvi_shared/utils/app_log.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace korvi {

namespace {

// The two ways a pushed change reaches a helper: upsert takes the whole record, remove only its
// id.
struct Route {
    std::function<void(DatabaseService&, const Json&)> upsert;
    std::function<void(DatabaseService&, const QString&)> remove;
};

// Captures the pointer to the member, not a helper, so the table holds no service; the helper is
// looked up in whichever service is passed at the call.
template <typename Helper>
Route route(TableService<Helper> DatabaseService::*field) {
    return {[field](DatabaseService& s, const Json& data) { (s.*field)->applyServerUpsert(data); },
            [field](DatabaseService& s, const QString& id) { (s.*field)->applyServerDelete(id); }};
}

const std::map<QString, Route>& routes() {
    // Built on the first call and shared by all handlers afterwards. Several types may lead to one
    // helper: "item", "service" and "add" all go to itemHelper.
    static const std::map<QString, Route> table = {
        {"item", route(&DatabaseService::itemHelper)},
        {"service", route(&DatabaseService::itemHelper)},
        {"add", route(&DatabaseService::itemHelper)},
        {"category", route(&DatabaseService::categoryHelper)},
        {"restaurant_table", route(&DatabaseService::restaurantTableHelper)},
        {"unit", route(&DatabaseService::unitHelper)},
        {"user", route(&DatabaseService::userHelper)},
        {"account", route(&DatabaseService::accountHelper)},
        {"bond", route(&DatabaseService::bondHelper)},
        {"journal_entry", route(&DatabaseService::journalEntryHelper)},
        {"purchase", route(&DatabaseService::purchaseHelper)},
        {"financial_period", route(&DatabaseService::financialPeriodHelper)},
        {"fixed_asset", route(&DatabaseService::fixedAssetHelper)},
        {"depreciation_run", route(&DatabaseService::depreciationRunHelper)},
        {"bom", route(&DatabaseService::bomHelper)},
        {"work_order", route(&DatabaseService::workOrderHelper)},
        {"stocktake", route(&DatabaseService::stocktakeHelper)},
        {"cost_center", route(&DatabaseService::costCenterHelper)},
        {"fee_definition", route(&DatabaseService::feeHelper)},
    };
    return table;
}

// A device record as it may be written to the log: its secrets and identifiers masked.
Json redactedDevice(const Json& data) {
    // Data that is not an object, such as the id text of a delete, has no keys to mask and is
    // returned as it is.
    if (!data.is_object()) return data;
    Json out = data;
    for (auto it = out.begin(); it != out.end(); ++it) {
        // Compared in lower case and by containment, so a key like "deviceToken" becomes
        // "devicetoken", matches "token" and has its value masked. The key itself stays readable
        // in the log.
        const QString key = QString::fromStdString(it.key()).toLower();
        for (const char* secret : {"uuid", "password", "secret", "token", "privatekey", "certificate"}) {
            if (key.contains(QLatin1String(secret))) it.value() = "<redacted>";
        }
    }
    return out;
}

}  // namespace

void ActionHandler::apply(const QString& type, const QString& operation, const Json& data) {
    const auto it = routes().find(type);
    if (it == routes().end()) {
        if (type == QLatin1String("device")) {
            appLogError(QStringLiteral("action.device.unhandled"),
                        QStringLiteral("op=%1 body=%2").arg(operation, QString::fromStdString(redactedDevice(data).dump())));
        } else {
            appLogError(QStringLiteral("action.unknown"), QStringLiteral("type=%1 op=%2").arg(type, operation));
        }
        // Returns without throwing, so the caller sees the change as handled.
        return;
    }
    // Only the exact word "delete" removes; any other operation, known or not, is treated as an
    // upsert.
    if (operation == QLatin1String("delete")) {
        // Checked before the helper is called, so a malformed delete changes nothing.
        if (!data.is_string()) throw std::invalid_argument("a pushed delete carries the record id as text");
        it->second.remove(_service, qstr(data));
        return;
    }
    if (!data.is_object()) throw std::invalid_argument("a pushed record is not an object");
    it->second.upsert(_service, data);
    // A legacy voucher becomes journal lines as it arrives, not at the next start: the balances
    // it moved must be explained by lines before any period closes over them.
    if (type == QLatin1String("bond") && BondToJournalEntryMigration(_service.database()).runOnWholeShop() > 0) {
        // A voucher on a group moved its amount to the group's posting account.
        _service.reloadAccountCache();
        // The caches are read again before the screens are told, so a screen that refreshes on the
        // notice finds the new figures.
        _service.reloadCachedCounters();
        _service.databaseListener().notifyUIUpdate(QStringLiteral("journal_entries"));
    }
}

}  // namespace korvi
