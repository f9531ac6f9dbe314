/*
 * Feeds the purchases screen: filters, order and page number go into one query, read on a worker,
 * and the purchases found become row maps for QML. A change of filter goes through restart, which
 * returns to page 1 and calls loadData; pageRead then reports a failure or skipped rows. Filter
 * building, paging and the look of a row are borrowed from SalesListState, so a change there shows
 * here as well. Viewing a row reads its purchase afresh and renders it for the primary printer.
 */
#include "korvi_pos/screens/documents/purchases_list_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/documents/sales_list_state.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/device/pos_printer.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/zatca/tlv_util.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QCoro/QCoroTask>

#include <algorithm>

namespace korvi {

// Both constructors set the order themselves, newest first, since neither delegates to the other.
PurchasesListState::PurchasesListState(QObject* parent) : PagedListState(parent) { _order = QStringLiteral("id DESC"); }

PurchasesListState::PurchasesListState(AppProvider& app, QObject* parent) : PagedListState(app, parent) {
    _order = QStringLiteral("id DESC");
}

// Each value is an ORDER BY clause. The two id clauses must keep this exact spelling, because
// SalesListState::pageQuery compares against it to decide whether a page may be read from the far
// end.
QVariantList PurchasesListState::orderChoices() const {
    auto option = [](const char* value, const char* key, const char* english) {
        return QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                           {QStringLiteral("label"), logicText(key, QString::fromLatin1(english))}};
    };
    return {option("id DESC", "newestFirst", "Newest First"), option("id ASC", "oldestFirst", "Oldest First"),
            option("total DESC", "highestAmount", "Highest Amount"), option("total ASC", "lowestAmount", "Lowest Amount")};
}

// Pairs the field name of a table header with the column it sorts by.
std::vector<PagedListState::SortColumn> PurchasesListState::sortColumns() const {
    return {{"invoiceNo", "invoiceNo"}, {"supplier", "supplierName"}, {"date", "createdAt"}, {"type", "type"},
            {"total", "total"},         {"tax", "tax"},                {"discount", "discount"}, {"user", "userName"}};
}

// Unlike the sales list there is no "credit" or "debit" here, and setTypeFilter refuses whatever
// is not in this list.
QStringList PurchasesListState::typeFilters() {
    return {QStringLiteral("all"),     QStringLiteral("cash"),   QStringLiteral("ePayment"),
            QStringLiteral("delayed"), QStringLiteral("return"), QStringLiteral("dual")};
}

QString PurchasesListState::filterLabelKey(const QString& filterKey) { return SalesListState::filterLabelKey(filterKey); }

// The other party of a purchase is the supplier, so the search looks in supplierName where the
// sales list looks in customerName.
Json PurchasesListState::buildFilter(const QString& search, const QString& filterKey, std::optional<QDate> from,
                                     std::optional<QDate> to) {
    return SalesListState::documentFilter("supplierName", search, filterKey, from, to);
}

QMarginsF PurchasesListState::purchaseMargins(const PosPrinter& printer) {
    return InvoiceA4::marginsFromPrinter(printer, InvoiceA4::kA4PurchaseMarginPt);
}

// A narrower filter can have fewer pages than the one before, so staying on the old page could
// show nothing.
void PurchasesListState::restart() {
    _page = 1;
    loadData();
}

void PurchasesListState::setTypeFilter(const QString& key) {
    if (!typeFilters().contains(key)) return;
    _typeFilter = key;
    restart();
}

// The ends may come in either order: days 9 and 3 of a month are stored as 3 to 9. An impossible
// day such as 31 February leaves the old range in place and loads nothing.
void PurchasesListState::setRangeDays(int startYear, int startMonth, int startDay, int endYear, int endMonth, int endDay) {
    const QDate start(startYear, startMonth, startDay), end(endYear, endMonth, endDay);
    if (!start.isValid() || !end.isValid()) return;
    _from = std::min(start, end);
    _to = std::max(start, end);
    restart();
}

// _from and _to are set and reset together, so testing one is enough; without a range the reload
// is spared.
void PurchasesListState::clearRange() {
    if (!_from) return;
    _from.reset();
    _to.reset();
    restart();
}

// Day and month without the year: the 3rd to the 9th of May reads "3/5 - 9/5".
QString PurchasesListState::rangeLabel() const {
    if (!_from || !_to) return {};
    return QStringLiteral("%1/%2 - %3/%4").arg(_from->day()).arg(_from->month()).arg(_to->day()).arg(_to->month());
}

// The first function runs on the worker and gets filter, page and order as copies, so it never
// touches the members; the second stores the result in them. The page length in the query is
// SalesListState's kPageSize while the paginator is told this class's own, so the two must stay
// equal.
void PurchasesListState::loadData() {
    struct Page {
        std::vector<Buy> purchases;
        qint64 total = 0;
        int skipped = 0;
    };
    // The count and the page grow with the table: both are read on a worker's own connection.
    readPageOnWorker<Page>(
        QStringLiteral("purchasesList.load"),
        [filter = currentFilter(), page = _page, order = _order](SqliteDatabase& db) {
            Page found;
            // Counted before the page is read, because pageQuery needs the total to choose the end
            // to read from.
            found.total = PurchaseHelper::countPurchases(db, filter);
            // Pages past the middle of an id order are read from the other end, as the sales list does.
            const SalesListState::PageQuery query = SalesListState::pageQuery(found.total, page, order);
            QStringList unreadable;
            found.purchases = PurchaseHelper::findPurchases(db, filter, query.paging, &unreadable);
            // Rows read from the far end arrive in the opposite order and are turned back here.
            if (query.reversed) std::reverse(found.purchases.begin(), found.purchases.end());
            found.skipped = int(unreadable.size());
            return found;
        },
        [this](Page& found) {
            _purchases = std::move(found.purchases);
            _total = found.total;
            _skipped = found.skipped;
            _rows.clear();
            for (const Buy& p : _purchases) _rows << rowOf(p);
        });
}

// A load error takes precedence over the skipped rows, so at most one message is shown per read.
void PurchasesListState::pageRead() {
    if (!_loadError.isEmpty()) {
        _message = _loadError;
        Q_EMIT messageShown();
    } else if (_skipped > 0) {
        const QString count = QString::number(_skipped);
        _message = logicText("rowsSkipped", QStringLiteral("Rows that could not be read and are not shown: %1").arg(count), {count});
        Q_EMIT messageShown();
    }
}

// Raw values stand beside their formatted texts, and the names also in lower case so that sorting
// by them ignores case. A purchase without an id is keyed by its invoice number.
QVariantMap PurchasesListState::rowOf(const Buy& p) const {
    const QVariantMap tone = SalesListState::typeTone(p.type);
    const QString id = p.id.value_or(QString());
    return {
        {QStringLiteral("id"), id.isEmpty() ? p.invoiceNo : id},
        {QStringLiteral("invoiceNo"), p.invoiceNo},
        {QStringLiteral("supplierName"), p.supplierName},
        {QStringLiteral("supplierSort"), p.supplierName.toLower()},
        {QStringLiteral("date"), SalesListState::formatDate(p.createdAt)},
        {QStringLiteral("createdAt"), p.createdAt.toIsoQ()},
        {QStringLiteral("type"), p.type},
        {QStringLiteral("typeLabelKey"), SalesListState::typeLabelKey(p.type)},
        {QStringLiteral("toneColor"), tone.value(QStringLiteral("color"))},
        {QStringLiteral("toneIcon"), tone.value(QStringLiteral("icon"))},
        {QStringLiteral("total"), p.total},
        {QStringLiteral("totalText"), formatCurrency(p.total)},
        {QStringLiteral("tax"), p.tax},
        {QStringLiteral("taxText"), formatCurrency(p.tax)},
        {QStringLiteral("discount"), p.discount},
        {QStringLiteral("discountText"), formatCurrency(p.discount)},
        {QStringLiteral("hasDiscount"), p.discount > 0},
        {QStringLiteral("userName"), p.userName},
        {QStringLiteral("userSort"), p.userName.toLower()},
    };
}

// Every failure, also the two thrown here, ends in the catch: logged, shown with its reason and
// answered with an empty path. Without a primary printer the 80 mm form is made.
QString PurchasesListState::renderInvoice(const QString& purchaseId) {
    try {
        DatabaseService* db = database();
        if (!db || !db->device) throw std::runtime_error("Device not initialized");
        const std::optional<Buy> found = db->purchaseHelper->findPurchase(purchaseId);
        if (!found) throw std::runtime_error("purchase not found");
        const Device& shop = *db->device;
        // Always the simple QR: a purchase is the shop's own record, never an e-invoice.
        // A purchase return's figures as its page prints them: positive.
        const QString qr = TlvUtil::purchaseQr(shop, *found);
        const std::optional<PosPrinter> printer = app()->primaryPrinter();
        if (printer && printer->type == QLatin1String("A4"))
            return InvoiceA4::createBuy(*found, shop, app()->logo(), purchaseMargins(*printer), qr);
        return Invoice80::createBuy(*found, app()->currency(), shop, app()->font(), app()->logo(), qr);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("purchasesList.viewInvoice"), QString::fromUtf8(e.what()));
        _message = logicText("errorGenerating", QStringLiteral("Error generating")) + QStringLiteral(": ") +
                   QString::fromUtf8(e.what());
        Q_EMIT messageShown();
        return {};
    }
}

// Without a primary printer nothing happens and no message appears. The outcome of the print is
// dropped by the empty handler.
void PurchasesListState::printFile(const QString& path) {
    AppProvider* provider = app();
    if (!provider || !provider->primaryPrinter()) return;
    QCoro::connect(provider->printFile(path), this, [](bool) {});
}

}  // namespace korvi
