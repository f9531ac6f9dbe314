/*
 * Keeps the category and item choices as indices into the lists last read, and turns them, the two
 * days and the layout into a job that writes a PDF. Choosing a category reads its items on the
 * spot, so the categories are loaded first, then a category is chosen, then an item. generate()
 * copies what the job needs and hands it to the base class. writeReport() works from those copies
 * and the connection it is given, without touching the form, and checks for cancellation between
 * its steps.
 */
#include "korvi_pos/screens/reports/inventory_report_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/reports/inventory_report_queries.h"
#include "korvi_shared/documents/inventory_pdf_generator.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/catalog/item_helper.h"

#include <future>

namespace korvi {
InventoryReportState::InventoryReportState(QObject* parent)
    : ReportFormState(QStringLiteral("reports.inventory"), parent) {}

// Running work wins over missing days, and the format appears only once both days are chosen: with
// "80mm" the fallback text is "Generate 80mm Report".
QString InventoryReportState::generateLabel() const {
    if (busy()) return logicText("generating", QStringLiteral("Generating ..."));
    if (!daysChosen()) return logicText("selectDateRange", QStringLiteral("Select Date Range First"));
    return logicText("generateReport", QStringLiteral("Generate %1 Report").arg(_format), {_format});
}

void InventoryReportState::loadCategories() {
    DatabaseService* db = database();
    if (!db) return;
    readList("categories", [&] {
        _categories = db->categoryHelper->findCategories();
        QVariantList list;
        // Built in the order of _categories, so one index fits both lists; chooseCategory() and
        // chosenCategory() rely on that.
        for (const Category& c : _categories) list.push_back(userEntry(c.id.value_or(QString()), c.name));
        _categoryEntries = list;
    });
}

// An index past the end is ignored and a negative one means no category: with three categories, 3
// changes nothing, 2 picks the last and -5 is stored as -1. Choosing the current category again
// still drops the item and reads the list anew.
void InventoryReportState::chooseCategory(int index) {
    if (index >= int(_categories.size())) return;
    _category = index < 0 ? -1 : index;
    // Reset together with the list; otherwise a view answering changed() would index the emptied
    // entries through chosenItem().
    _item = -1;
    _items.clear();
    _itemEntries.clear();
    Q_EMIT changed();
    DatabaseService* db = database();
    if (_category < 0 || !db) return;
    _itemsLoading = true;
    Q_EMIT changed();
    const QString categoryId = _categories[size_t(_category)].id.value_or(QString());
    readList("items", [&] {
        // Cleared before the query, so the changed() that readList() sends after a failed read
        // also shows that loading has ended.
        _itemsLoading = false;
        _items = db->itemHelper->getItemsByCategory(categoryId);
        QVariantList list;
        for (const Item& item : _items) list.push_back(userEntry(item.id.value_or(QString()), item.name));
        _itemEntries = list;
        _item = -1;
    });
    _itemsLoading = false;
}

// While no category is chosen the list is empty, so only a negative index gets past the check, and
// it just clears the choice.
void InventoryReportState::chooseItem(int index) {
    if (index >= int(_items.size())) return;
    _item = index < 0 ? -1 : index;
    Q_EMIT changed();
}

// The match is exact: "a4" or an empty text gives "80mm". Choosing the current format sends no
// signal.
void InventoryReportState::chooseFormat(const QString& format) {
    const QString chosen = format == QLatin1String("A4") ? format : QStringLiteral("80mm");
    if (chosen == _format) return;
    _format = chosen;
    Q_EMIT changed();
}

// No choice gives nullopt, while a chosen category without an id gives an empty string, so the two
// cases stay distinct.
std::optional<QString> InventoryReportState::chosenCategoryId() const {
    if (_category < 0) return std::nullopt;
    return _categories[size_t(_category)].id.value_or(QString());
}

std::optional<QString> InventoryReportState::chosenItemId() const {
    if (_item < 0) return std::nullopt;
    return _items[size_t(_item)].id.value_or(QString());
}

// Returns false silently when the form is not ready; only a missing device or user is told to the
// user by a message.
bool InventoryReportState::generate() {
    DatabaseService* db = database();
    AppProvider* provider = app();
    const std::optional<reports::DayPeriod> days = period();
    if (!canGenerate() || !db || !provider || !days) return false;
    if (!db->device || !db->user) {
        Q_EMIT message(logicText("errorGenerating", QStringLiteral("Error generating")));
        return false;
    }
    reports::InventoryReportRequest request;
    // The period's own order; the figures reorder the days themselves.
    request.firstDay = QDate::fromString(startDayText(), Qt::ISODate);
    request.lastDay = QDate::fromString(endDayText(), Qt::ISODate);
    if (_category >= 0) request.selectedCategory = _categories[size_t(_category)];
    if (_item >= 0) request.selectedItem = _items[size_t(_item)];
    // Naming PagedJob picks the startGeneration() overload whose job also receives a progress
    // object. Everything is captured by value, as the job can outlive this call and the form may
    // change meanwhile.
    return startGeneration(ReportGenerator::PagedJob(
        [request = std::move(request), categoryId = chosenCategoryId(), itemId = chosenItemId(), device = *db->device,
         userName = db->user->name, font = provider->font(), format = _format,
         texts = InventoryA4Texts::current()](SqliteDatabase& conn, doc::DocumentProgress& progress) {
            return writeReport(conn, progress, request, categoryId, itemId, device, font, format, userName, texts);
        }));
}

QString InventoryReportState::writeReport(SqliteDatabase& db, doc::DocumentProgress& progress,
                                          reports::InventoryReportRequest request, const std::optional<QString>& categoryId,
                                          const std::optional<QString>& itemId, const Device& device,
                                          const QByteArray& font, const QString& format, const QString& userName,
                                          const InventoryA4Texts& texts) {
    // The days may have been picked in reverse: the 20th to the 5th is read as the 5th to the
    // 20th.
    const reports::DayPeriod window = reports::periodOfDays(std::min(request.firstDay, request.lastDay),
                                                            std::max(request.firstDay, request.lastDay));
    // The catalogue is read on a second connection of the same file while this one reads the
    // window's lines: the two reads are most of the wait for the first page.
    const QString path = db.path();
    // An in-memory database belongs to its connection, so opening that name again would give an
    // empty one. Such names, an empty path and "file:" names are read through `db` itself.
    const bool onFile = !path.isEmpty() && path != QLatin1String(":memory:") && !path.startsWith(QLatin1String("file:"));
    std::future<std::vector<Item>> items;
    if (onFile) {
        // If an exception leaves the function before get(), the future's destructor still waits
        // for this thread, so a cancelled report ends only after the catalogue read does.
        items = std::async(std::launch::async, [path, categoryId, itemId] {
            SqliteDatabase own(path, SqliteDatabase::OpenMode::ReadOnly);
            // Makes the new connection wait for a lock held by a writer instead of failing at
            // once.
            own.queryValue("PRAGMA busy_timeout = " + std::to_string(DatabaseModel::kBusyTimeoutMs) + ";");
            return reports::inventoryItems(own, categoryId, itemId);
        });
    } else {
        request.items = reports::inventoryItems(db, categoryId, itemId);
    }
    progress.throwIfCancelled();
    request.sales = reports::windowSales(db, window);
    progress.throwIfCancelled();
    request.purchases = reports::windowPurchases(db, window);
    // Waits for the catalogue thread and rethrows here whatever it threw, so the figures are never
    // worked out from a half-read catalogue.
    if (onFile) request.items = items.get();
    progress.throwIfCancelled();
    const reports::InventoryReportData data = reports::EnhancedInventoryUtils().generateEnhancedReportData(request);
    request = {};  // the lines are no longer needed while the pages are written
    progress.throwIfCancelled();
    return InventoryPdfGenerator::generate(device, font, format, data, userName, texts, &progress);
}

}  // namespace korvi
