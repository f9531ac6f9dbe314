/*
 * Fills the terminal's database from seven list fetches that run side by side and are gathered
 * into one PosCatalog. Each fetch is strict, so an answer other than 200 throws instead of
 * yielding an empty list. The single write comes after the last answer, so a failed fetch leaves
 * the stored catalog untouched. A standard exception from any step ends as a logged line and
 * false.
 */
#include "korvi_pos/pos_terminal/pos_catalog_hydrator.h"

#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sync/pos_catalog.h"

#include <QDebug>

namespace korvi {

QCoro::Task<bool> PosCatalogHydrator::hydrate() {
    try {
        // All seven requests leave together; their answers are taken in a fixed order.
        auto customers = _client.fetchCustomers(true);
        auto payment = _client.fetchPaymentAccounts(true);
        auto items = _client.fetchItems(true);
        auto categories = _client.fetchCategories(true);
        auto units = _client.fetchUnits(true);
        auto fees = _client.fetchSellFees(true);
        auto tables = _client.fetchTables(true);
        PosCatalog catalog;
        const std::vector<Account> customerList = co_await std::move(customers);
        const std::vector<Account> paymentList = co_await std::move(payment);
        // Customers and payment accounts come from separate requests but share the catalog's one
        // account list.
        catalog.accounts = mergeTerminalAccounts(customerList, paymentList);
        catalog.items = co_await std::move(items);
        catalog.categories = co_await std::move(categories);
        catalog.units = co_await std::move(units);
        catalog.feeDefinitions = co_await std::move(fees);
        catalog.restaurantTables = co_await std::move(tables);
        co_await _database.hydratePosCatalogOnWorker(std::move(catalog));
        co_return true;
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[pos-hydrate] failed: ") + QString::fromUtf8(e.what());
        co_return false;
    }
}

}  // namespace korvi
