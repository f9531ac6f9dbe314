/*
 * Fills the products table and the stock total from two separate worker reads, each with its own
 * NewestRead, so a new page does not cancel a running total. The worker half of a page read
 * fetches items, count and categories; the other half turns them into row maps on the event loop.
 * start() launches both reads and then watches the database for changes to the total. Deleting
 * works directly on the state's own database service and ends in a page reload.
 */
#include "korvi_pos/screens/catalog/products_list_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/catalog_rules.h"
#include "korvi_pos/screens/home/debounced_refresh.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QVariantMap>

#include <cmath>

namespace korvi {
namespace {

// A missing text and an empty one both show as a dash.
QString orDash(const std::optional<QString>& text) { return text && !text->isEmpty() ? *text : QStringLiteral("-"); }

}  // namespace

// The first text is the field name sortBy accepts, the second goes into the SQL. The category
// sorts by the name kept on the item, which can differ from the translated name the row shows.
std::vector<PagedListState::SortColumn> ProductsListState::sortColumns() const {
    return {{"name", "name"},
            {"nameEn", "lower(nameEn)"},
            {"category", "lower(categoryName)"},
            {"units", "(SELECT COUNT(*) FROM item_units WHERE item_units.item = items.id)"},
            {"stock", "qty"},
            {"taxPerc", "taxPerc"}};
}

QString ProductsListState::stockValueText() const {
    return _stockValueReady ? formatCurrency(_stockValue) : QStringLiteral("…");
}

void ProductsListState::start() {
    loadData();
    calculateTotalStockValue();
    DatabaseService* db = database();
    // A second start() loads again but must not add a second watcher. Without a database the
    // pointer stays null, so a later start() can still create it.
    if (!db || _stockValueRefresh) return;
    // Whatever moves stock or costs writes one of these: items saved, deleted or counted, sales
    // and returns, purchases, production runs.
    _stockValueRefresh = new DebouncedRefresh(db->databaseListener(),
                                              {QStringLiteral("items"), QStringLiteral("sales"), QStringLiteral("purchases"),
                                               QStringLiteral("stock_movements")},
                                              [this] { requestStockValue(); }, this);
}

bool ProductsListState::stockValueRefreshPending() const { return _stockValueRefresh && _stockValueRefresh->pending(); }

// Shown texts and sort keys are kept apart: an item without an English name shows "-" but sorts as
// an empty text. A row without an id uses the item's name as its key.
QVariantMap ProductsListState::rowOf(const Item& item, const std::optional<QString>& categoryName) {
    // front() on an empty list is undefined, so an item without units gets an empty barcode.
    const QString firstBarcode = item.units.empty() ? QString() : item.units.front().serialNo;
    const int unitCount = int(item.units.size());
    return {
        {QStringLiteral("id"), item.id.value_or(QString())},
        {QStringLiteral("key"), item.id.value_or(item.name)},
        {QStringLiteral("name"), item.name},
        {QStringLiteral("nameEn"), orDash(item.nameEn)},
        {QStringLiteral("nameEnSort"), item.nameEn.value_or(QString()).toLower()},
        {QStringLiteral("categoryName"), orDash(categoryName ? categoryName : item.categoryName)},
        {QStringLiteral("categorySort"), item.categoryName.value_or(QString()).toLower()},
        {QStringLiteral("image"), item.image.value_or(QString())},
        {QStringLiteral("unitCount"), unitCount},
        // The badge counts the units once there is more than one.
        {QStringLiteral("unitBadge"), unitCount > 1 ? QString::number(unitCount) : QString()},
        {QStringLiteral("firstBarcode"), firstBarcode},
        {QStringLiteral("qty"), item.qty},
        {QStringLiteral("stockText"), catalog::stockText(item.qty)},
        {QStringLiteral("stockTone"), catalog::stockTone(item.qty)},
        {QStringLiteral("taxPerc"), item.taxPerc},
        {QStringLiteral("taxText"), catalog::decimalText(item.taxPerc) + QLatin1Char('%')},
        {QStringLiteral("price"), item.price.value_or(0)},
        {QStringLiteral("priceText"), formatCurrency(item.price.value_or(0))},
    };
}

void ProductsListState::loadData() {
    // Carries everything from the worker to the event loop by value, so the two halves share no
    // state.
    struct Page {
        std::vector<Item> items;
        qint64 total = 0;
        QHash<QString, Category> categories;  // the page's categories, by id
    };
    // The count reads the whole type index and a search the whole table, so both run on a
    // worker; the window shows the previous rows (or none) until the page arrives.
    readPageOnWorker<Page>(
        QStringLiteral("products"),
        [search = _search, offset = offset(), order = _order](SqliteDatabase& db) {
            // This part runs on the worker. It uses only the copied search, offset and order,
            // because the members may change on the event loop while it reads.
            Page page;
            if (!search.isEmpty()) {
                // The chosen order is not passed here, as the search ranks its own results. The
                // count comes back through the pointer.
                page.items = ItemHelper::searchItemsRanked(db, search, offset, &page.total);
            } else {
                // The page walks the id or name index in order ("+" keeps the type index out of it);
                // the count reads the type index alone.
                Json ofType = Json::object();
                ofType["+type = ?"] = Json::array({"item"});
                Json all = Json::object();
                all["type = ?"] = Json::array({"item"});
                // Page 3 has offset (3 - 1) * 12 = 24, so it holds the 25th to 36th item in the
                // chosen order.
                page.items = ItemHelper::findItems(db, ofType, {kPageSize, offset, order});
                page.total = ItemHelper::countItems(db, all);
            }
            // The item keeps its category's Arabic name; the category knows its name in both languages.
            auto& category = db.cached("SELECT * FROM categories WHERE id = ? LIMIT 1");
            for (const Item& item : page.items) {
                // Looks up each found category once: 12 items in 3 such categories cost 3 queries.
                if (!item.category || page.categories.contains(*item.category)) continue;
                const auto rows = category.all(Json::array({item.category->toStdString()}));
                // A category that no longer exists stays out of the hash, and rowOf then falls
                // back to the name on the item.
                if (!rows.empty()) page.categories.insert(*item.category, Category::fromMap(rows.front()));
            }
            return page;
        },
        [this](Page& page) {
            // The items are moved out of the page, so the loop below must read _items. They are
            // kept because labelUnits needs their units later.
            _items = std::move(page.items);
            // pageCount() follows from this: 25 matches give (25 + 11) / 12 = 3 pages.
            _total = page.total;
            _rows.clear();
            for (const Item& item : _items) {
                std::optional<QString> categoryName;
                if (item.category)
                    if (const auto it = page.categories.constFind(*item.category); it != page.categories.constEnd())
                        categoryName = it->displayName();
                _rows.append(rowOf(item, categoryName));
            }
        });
}

void ProductsListState::calculateTotalStockValue() {
    if (!database()) return;
    // Brings the placeholder back. The database watcher calls requestStockValue directly and skips
    // this step, so its refreshes keep the old figure on screen.
    _stockValueReady = false;
    Q_EMIT changed();
    requestStockValue();
}

void ProductsListState::requestStockValue() {
    DatabaseService* db = database();
    if (!db) return;
    _stockValueRead.start<double>(
        this, db->database().path(), [](SqliteDatabase& worker) { return ItemHelper::totalStockValue(worker); },
        [this](const QFuture<double>& answer) {
            // result() rethrows what the worker threw, so it has to be called inside the try. On a
            // failure the value and its ready flag stay as they were: a first read keeps the
            // placeholder, a refresh the last figure.
            try {
                _stockValue = answer.result();
                _stockValueReady = true;
            } catch (const std::exception& e) {
                appLogError(QStringLiteral("products"), QStringLiteral("the stock value failed: %1").arg(QString::fromUtf8(e.what())));
                _loadError = logicText("errorLoading", QStringLiteral("Error loading data"));
            }
            Q_EMIT changed();
        });
}

// False covers a missing database, an item that is gone, a refusal and a failed delete alike; the
// refusal raises an alert, the failure is logged.
bool ProductsListState::deleteItem(const QString& itemId) {
    DatabaseService* db = database();
    if (!db) return false;
    bool deleted = false;
    try {
        const auto item = db->itemHelper->findItemById(itemId);
        if (!item) {
            // The row on screen is stale if its item is gone, so the list is read again.
            loadData();
            return false;
        }
        // Asked before the delete, since an item that a product uses as material must stay. The
        // alert names that product.
        if (const auto product = db->itemHelper->productUsingAsMaterial(itemId)) {
            const QString text = logicText("itemUsedAsMaterial",
                                           QStringLiteral("This item is a material of %1 and cannot be deleted").arg(*product), {*product});
            AlertStack::instance().showAlert({logicText("products", QStringLiteral("Products")), text}, true);
        } else {
            deleted = db->itemHelper->deleteItem(*item) > 0;
        }
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("products"), QStringLiteral("deleting %1 failed: %2").arg(itemId, QString::fromUtf8(e.what())));
    }
    // Runs after a refusal or an error too, so the table again shows what is stored. The stock
    // total is not requested here; it follows through the watcher set up in start().
    loadData();
    return deleted;
}

// Searches only the page in _items, so an id from another page gives an empty list and the
// warning.
QVariantList ProductsListState::labelUnits(const QString& itemId) {
    QVariantList units;
    for (const Item& item : _items) {
        if (item.id != itemId) continue;
        // A unit without an id still adds an empty entry, so the list is as long as the item's
        // units.
        for (const ItemUnit& u : item.units) units.append(u.id.value_or(QString()));
    }
    if (units.isEmpty()) Q_EMIT notice(logicText("noUnitsAvailable", QStringLiteral("No units available for this item")), QStringLiteral("warning"));
    return units;
}

}  // namespace korvi
