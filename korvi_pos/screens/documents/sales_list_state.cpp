/*
 * Drives the sales screen: it pages through sales, renders and prints their documents, and sends
 * their e-invoices to the ZATCA gateway. Filter changes go back to page 1 and start load, which
 * reads on a connection of its own and hands the result to applyPage, applyCount or failLoad; a
 * generation number makes results of an overtaken load fall away. rebuildRows turns the loaded
 * sales into QML rows and looks for reports started elsewhere, which a timer then follows until
 * they end. The static helpers for filters, paging and row looks also serve the purchases list.
 * Coroutines here check that the list still exists after a wait before touching it.
 */
#include "korvi_pos/screens/documents/sales_list_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "korvi_shared/zatca/zatca_reporting_service.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/number_helpers.h"
#include "korvi_shared/utils/money.h"

#include <QCoro/QCoroFuture>
#include <QHostInfo>
#include <QPromise>
#include <QUrl>

#include <algorithm>

namespace korvi {

namespace {

// Shared by the badges and buttons of the e-invoice status; typeTone spells out its own colours.
const QString kGreen = QStringLiteral("#0E7C5A");
const QString kRed = QStringLiteral("#B3261E");
const QString kOrange = QStringLiteral("#C2410C");
const QString kSlate = QStringLiteral("#5C6880");
const QString kNavy = QStringLiteral("#011539");

// The documents that follow an earlier sale: their rows offer no options, and their print names
// the sale they refer to.
bool isAfterSaleType(const QString& type) {
    return type == QLatin1String("Return") || type == QLatin1String("CreditNote") || type == QLatin1String("DebitNote");
}

// A stored JSON list of texts; empty when absent or not such a list.
QStringList storedList(const std::optional<QString>& text) {
    QStringList list;
    if (!text || text->isEmpty()) return list;
    try {
        const Json parsed = Json::parse(text->toStdString());
        if (!parsed.is_array()) return {};
        for (const Json& item : parsed) {
            // One element that is not a text discards the whole list, including the texts already
            // collected.
            if (!item.is_string()) return {};
            list << QString::fromStdString(item.get<std::string>());
        }
    } catch (const std::exception&) {
        return {};
    }
    return list;
}

// A setting with a scheme is cut down to its host, without port or path. A bare name has no host
// part for QUrl, so it is used as it stands.
QString gatewayHostName(const QString& setting) {
    const QString host = QUrl(setting).host();
    return host.isEmpty() ? setting : host;
}

}  // namespace

// Starts without a provider; until setProviderObject supplies an initialized one, loading does
// nothing.
SalesListState::SalesListState(QObject* parent) : SalesListState(nullptr, parent) {}

SalesListState::SalesListState(AppProvider* provider, QObject* parent) : QObject(parent) {
    // The lambda leaves lookupHost its default time limit, and hasZatcaConnectivity makes its
    // check through this member.
    _lookup = [](QString host) { return lookupHost(std::move(host)); };
    _foreignReports.setInterval(1000);
    // Polls once a second while a loaded sale is still being reported. When none is left the list
    // is loaded again, so the rows show the stored outcome.
    connect(&_foreignReports, &QTimer::timeout, this, [this] {
        DatabaseService* db = database();
        for (const Sell& sale : _sales)
            if (db && sale.id && db->isZatcaReportRunning(*sale.id)) return;
        // Stopped before the reload, whose rebuildRows may find another running report and start
        // the timer again.
        _foreignReports.stop();
        loadData();
    });
    if (provider) setProviderObject(provider);
}

SalesListState::~SalesListState() = default;

void SalesListState::componentComplete() {
    _completed = true;
    loadData();
}

QObject* SalesListState::providerObject() const { return _provider.data(); }

// An object that is not an AppProvider casts to null and so clears the provider. The old one is
// disconnected first, or its changes would go on rebuilding these rows. Setting a provider does
// not load the list.
void SalesListState::setProviderObject(QObject* provider) {
    auto* app = qobject_cast<AppProvider*>(provider);
    if (app == _provider) return;
    if (_provider) disconnect(_provider, nullptr, this, nullptr);
    _provider = app;
    // The e-invoice column and buttons follow the credentials on every change of the central state.
    if (_provider) connect(_provider, &AppProvider::changed, this, [this] {
        Q_EMIT credentialsChanged();
        rebuildRows();
    });
    Q_EMIT providerChanged();
    Q_EMIT credentialsChanged();
}

// Null until the provider has finished initializing, so callers test the result before using it.
DatabaseService* SalesListState::database() const {
    return _provider && _provider->isInitialized() ? &_provider->databaseService() : nullptr;
}

// Maps a filter key to the type stored with a document. An empty result means no condition on the
// type, and an unknown key falls through to Cash; setTypeFilter keeps unknown keys out beforehand.
QString SalesListState::storedTypeFor(const QString& filterKey) {
    if (filterKey == QLatin1String("all")) return {};
    if (filterKey == QLatin1String("ePayment")) return QStringLiteral("E-Payment");
    if (filterKey == QLatin1String("return")) return QStringLiteral("Return");
    if (filterKey == QLatin1String("dual")) return QStringLiteral("Dual");
    if (filterKey == QLatin1String("delayed")) return QStringLiteral("Delayed");
    if (filterKey == QLatin1String("credit")) return QStringLiteral("CreditNote");
    if (filterKey == QLatin1String("debit")) return QStringLiteral("DebitNote");
    return QStringLiteral("Cash");
}

// Goes from the stored type to a label key, which is not the inverse of storedTypeFor: "Return"
// becomes "invReturn", not the filter key "return". Unknown types are labelled as cash.
QString SalesListState::typeLabelKey(const QString& storedType) {
    if (storedType == QLatin1String("E-Payment")) return QStringLiteral("ePayment");
    if (storedType == QLatin1String("Return")) return QStringLiteral("invReturn");
    if (storedType == QLatin1String("CreditNote")) return QStringLiteral("creditNote");
    if (storedType == QLatin1String("DebitNote")) return QStringLiteral("debitNote");
    if (storedType == QLatin1String("Dual")) return QStringLiteral("dual");
    if (storedType == QLatin1String("Delayed")) return QStringLiteral("delayed");
    return QStringLiteral("cash");
}

// "all" is left out of the table and gets its label from the fallback, as an unknown key does.
QString SalesListState::filterLabelKey(const QString& filterKey) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("cash"), QStringLiteral("cash")},       {QStringLiteral("ePayment"), QStringLiteral("ePayment")},
        {QStringLiteral("delayed"), QStringLiteral("delayed")}, {QStringLiteral("return"), QStringLiteral("invReturn")},
        {QStringLiteral("credit"), QStringLiteral("creditNote")}, {QStringLiteral("debit"), QStringLiteral("debitNote")},
        {QStringLiteral("dual"), QStringLiteral("dual")}};
    return labels.value(filterKey, QStringLiteral("allTypes"));
}

// Types without a branch, DebitNote among them, take the neutral slate tone at the end.
QVariantMap SalesListState::typeTone(const QString& storedType) {
    auto tone = [](const char* color, const QString& icon) {
        return QVariantMap{{QStringLiteral("color"), QString::fromLatin1(color)}, {QStringLiteral("icon"), icon}};
    };
    if (storedType == QLatin1String("Cash")) return tone("#0E7C5A", QStringLiteral("\u00A4"));
    if (storedType == QLatin1String("E-Payment")) return tone("#1B4B8F", QStringLiteral("\u25AD"));
    if (storedType == QLatin1String("Delayed")) return tone("#C2410C", QStringLiteral("\u25F7"));
    if (storedType == QLatin1String("Return")) return tone("#B3261E", QStringLiteral("\u21B6"));
    if (storedType == QLatin1String("CreditNote")) return tone("#8A4E05", QStringLiteral("\u2295"));
    if (storedType == QLatin1String("Dual")) return tone("#6E3D7C", QStringLiteral("\u21C4"));
    return tone("#5C6880", QStringLiteral("\u2261"));
}

// PASS and WARNING both mean the gateway took the document, so they share a badge; zatcaButton
// tells them apart. An empty status, as with a sale never reported, ends at "zatcaNotSent".
QVariantMap SalesListState::zatcaBadge(const QString& status) {
    auto badge = [](const char* key, const QString& color, const QString& icon) {
        return QVariantMap{{QStringLiteral("labelKey"), QString::fromLatin1(key)},
                           {QStringLiteral("color"), color},
                           {QStringLiteral("icon"), icon}};
    };
    if (status == QLatin1String("PASS") || status == QLatin1String("WARNING"))
        return badge("zatcaSent", kGreen, QStringLiteral("\u2714"));
    if (status == QLatin1String("ERROR")) return badge("zatcaRejected", kRed, QStringLiteral("\u2716"));
    if (status == QLatin1String("Server Error")) return badge("zatcaNetworkError", kOrange, QStringLiteral("\u2601"));
    return badge("zatcaNotSent", kSlate, QStringLiteral("\u2191"));
}

// The success flag is true for the two accepted states and false where the button offers to send
// or send again.
QVariantMap SalesListState::zatcaButton(const QString& status) {
    auto button = [](const QString& icon, const char* key, const QString& color, bool success) {
        return QVariantMap{{QStringLiteral("icon"), icon},
                           {QStringLiteral("tooltipKey"), QString::fromLatin1(key)},
                           {QStringLiteral("color"), color},
                           {QStringLiteral("success"), success}};
    };
    if (status == QLatin1String("PASS")) return button(QStringLiteral("\u2714"), "zatcaSentSuccessfully", kGreen, true);
    if (status == QLatin1String("WARNING")) return button(QStringLiteral("\u26A0"), "zatcaViewWarnings", kOrange, true);
    if (status == QLatin1String("ERROR")) return button(QStringLiteral("\u21BB"), "zatcaResend", kRed, false);
    if (status == QLatin1String("Server Error")) return button(QStringLiteral("\u21BB"), "zatcaResend", kOrange, false);
    return button(QStringLiteral("\u2191"), "zatcaSend", kNavy, false);
}

// Makes the search match literally: "5%_a" becomes "%5\%\_a%". The backslash is the escape
// character named in documentFilter's ESCAPE clauses, so both must change together.
QString SalesListState::likePattern(const QString& search) {
    QString escaped = search;
    // Backslashes go first; done later, this would double the ones added for the two wildcards.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

Json SalesListState::buildFilter(const QString& search, const QString& filterKey, std::optional<QDate> from,
                                 std::optional<QDate> to) {
    return documentFilter("customerName", search, filterKey, from, to);
}

// Each key of the result is an SQL condition and its value the arguments for the question marks in
// it. partyColumn is pasted into the SQL text, so it must be a column name fixed in the code and
// never something a user typed.
Json SalesListState::documentFilter(const char* partyColumn, const QString& search, const QString& filterKey,
                                    std::optional<QDate> from, std::optional<QDate> to) {
    Json filter = Json::object();
    const std::string type = storedTypeFor(filterKey).toStdString();
    if (!search.isEmpty()) {
        const std::string pattern = likePattern(search).toStdString();
        // The brackets hold the three alternatives together; without them the type condition added
        // below would bind to the last one alone.
        std::string where = std::string("(invoiceNo LIKE ? ESCAPE '\\' OR ") + partyColumn +
                            " LIKE ? ESCAPE '\\' OR userName LIKE ? ESCAPE '\\')";
        Json args = Json::array({pattern, pattern, pattern});
        if (!type.empty()) {
            where += " AND type = ?";
            // Appended last because arguments are bound in the order of the question marks.
            args.push_back(type);
        }
        filter[where] = args;
    } else if (!type.empty()) {
        filter["type = ?"] = Json::array({type});
    }
    if (from && to) {
        // From the first day's midnight up to, not including, the midnight after the last day.
        const DateTime start = DateTime::fromCivil(from->year(), from->month(), from->day());
        // Calendar arithmetic carries over month and year ends: after the 31st of January comes
        // the 1st of February.
        const QDate after = to->addDays(1);
        const DateTime end = DateTime::fromCivil(after.year(), after.month(), after.day());
        const helpers::FilterClause range = helpers::instantRange("createdAt", start, end, false);
        filter[range.where] = range.args;
    }
    return filter;
}

// Errors are listed before warnings, separated by blank lines; noMessages stands in when both
// lists are empty or unreadable.
QString SalesListState::messagesBody(const std::optional<QString>& errors, const std::optional<QString>& warnings,
                                     const QString& noMessages) {
    QStringList lines;
    for (const QString& e : storedList(errors)) lines << QStringLiteral("\u274C ") + e;
    for (const QString& w : storedList(warnings)) lines << QStringLiteral("\u26A0 ") + w;
    return lines.isEmpty() ? noMessages : lines.join(QStringLiteral("\n\n"));
}

// Shown in local time with padded parts, so hour 9 and minute 7 give "09:07".
QString SalesListState::formatDate(const DateTime& at) {
    const DateTime local = at.toLocal();
    return QString::asprintf("%04d-%02d-%02d  %02d:%02d", local.year(), local.month(), local.day(), local.hour(),
                             local.minute());
}

QStringList SalesListState::typeFilters() const {
    return {QStringLiteral("all"),    QStringLiteral("cash"),   QStringLiteral("ePayment"), QStringLiteral("delayed"),
            QStringLiteral("return"), QStringLiteral("credit"), QStringLiteral("debit"),    QStringLiteral("dual")};
}

// These clauses are also the list setSortOrder checks against, so an order added here is accepted
// there too.
QVariantList SalesListState::sortOptions() const {
    auto option = [](const char* key, const char* clause) {
        return QVariantMap{{QStringLiteral("labelKey"), QString::fromLatin1(key)},
                           {QStringLiteral("clause"), QString::fromLatin1(clause)}};
    };
    return {option("newestFirst", "id DESC"), option("oldestFirst", "id ASC"), option("highestAmount", "total DESC"),
            option("lowestAmount", "total ASC")};
}

// The page is reset before loading because the new result may have fewer pages. filtersChanged
// goes out at once, ahead of the rows.
void SalesListState::restartFromFirstPage() {
    _currentPage = 1;
    Q_EMIT filtersChanged();
    loadData();
}

void SalesListState::setSearchText(const QString& text) {
    if (text == _searchText) return;
    _searchText = text;
    restartFromFirstPage();
}

// Choosing the current type again is not filtered out; it returns to the first page and reloads.
void SalesListState::setTypeFilter(const QString& key) {
    if (key.isEmpty() || !typeFilters().contains(key)) return;
    _typeFilter = key;
    restartFromFirstPage();
}

// The clause ends up as the ORDER BY of the query, so only the exact texts offered by sortOptions
// get through.
void SalesListState::setSortOrder(const QString& clause) {
    bool known = false;
    for (const QVariant& option : sortOptions()) known = known || option.toMap().value(QStringLiteral("clause")) == clause;
    if (!known) return;
    _sortOrder = clause;
    restartFromFirstPage();
}

// Pairs header fields with what they sort by. Customer and user names carry NOCASE so that "adam"
// and "Adam" sort together.
std::vector<SqlSortColumn> SalesListState::sortColumns() {
    return {{"invoiceNo", "invoiceNo"},     {"customer", "customerName COLLATE NOCASE"},
            {"date", "createdAt"},          {"type", "type"},
            {"zatcaStatus", "zatcaStatus"}, {"total", "total"},
            {"tax", "tax"},                 {"discount", "discount"},
            {"user", "userName COLLATE NOCASE"}};
}

// An empty clause leaves the order as it was. Header orders are accepted here without
// setSortOrder's check, since sortOptions does not list them.
void SalesListState::sortBy(const QString& field, bool ascending) {
    const QString clause = headerSortClause(sortColumns(), field, ascending);
    if (clause.isEmpty()) return;
    _sortOrder = clause;
    restartFromFirstPage();
}

// The two days may come in either order; the earlier becomes the start. An invalid day leaves the
// range untouched.
void SalesListState::setRange(const QDate& start, const QDate& end) {
    if (!start.isValid() || !end.isValid()) return;
    _rangeStart = std::min(start, end);
    _rangeEnd = std::max(start, end);
    restartFromFirstPage();
}

void SalesListState::clearRange() {
    // Both ends are set and cleared together, so the start alone tells whether there is a range.
    if (!_rangeStart) return;
    _rangeStart.reset();
    _rangeEnd.reset();
    restartFromFirstPage();
}

QString SalesListState::rangeLabel() const {
    if (!_rangeStart || !_rangeEnd) return {};
    return QStringLiteral("%1/%2 - %3/%4")
        .arg(_rangeStart->day())
        .arg(_rangeStart->month())
        .arg(_rangeEnd->day())
        .arg(_rangeEnd->month());
}

// There is no upper limit here: the total may still be unknown while it is being counted. A page
// past the end reads as an empty list.
void SalesListState::setPage(int page) {
    if (page < 1) return;
    _currentPage = page;
    loadData();
}

// Reporting needs the certificate and the private key together; one without the other counts as no
// credentials.
bool SalesListState::hasCredentials() const {
    const DatabaseService* db = database();
    return db && db->device && db->device->zatcaCertificate.has_value() && db->device->zatcaPrivateKey.has_value();
}

Json SalesListState::currentFilter() const { return buildFilter(_searchText, _typeFilter, _rangeStart, _rangeEnd); }

void SalesListState::loadData() { QCoro::connect(load(), this, [] {}); }

// Reads a page in the far half of an id order from the other end, where fewer rows have to be
// skipped. With pages of 12 and 100 rows, page 8 starts at 84; read backwards it starts at 100 −
// 84 − 12 = 4. The caller must turn the rows round when reversed is set.
SalesListState::PageQuery SalesListState::pageQuery(qint64 count, int page, const QString& order) {
    const int offset = (std::max(page, 1) - 1) * kPageSize;
    PageQuery query{{kPageSize, offset, order}, false};
    // Limited to the id orders, since ids are unique and their reverse is exact; equal totals
    // could change places between the two directions.
    const bool byId = order == QLatin1String("id DESC") || order == QLatin1String("id ASC");
    if (byId && offset < count && offset > count / 2) {
        query.reversed = true;
        query.paging.orderBy = order == QLatin1String("id DESC") ? QStringLiteral("id ASC") : QStringLiteral("id DESC");
        // The last page can be short: of 100 rows page 9 starts at 96, so the offset of −8 becomes
        // 0 and the limit drops to 4. With a full limit, rows of the page before would come in.
        query.paging.offset = int(std::max<qint64>(0, count - offset - kPageSize));
        query.paging.limit = int(std::min<qint64>(kPageSize, count - offset));
    }
    return query;
}

SalesListState::FoundPage SalesListState::findPage(SqliteDatabase& db, const Json& filter, int page, const QString& order) {
    FoundPage found;
    found.count = SalesHelper::countSales(db, filter);
    const PageQuery query = pageQuery(found.count, page, order);
    found.ids = SalesHelper::findSaleIds(db, filter, query.paging);
    if (query.reversed) std::reverse(found.ids.begin(), found.ids.end());
    return found;
}

// Runs on the worker with the connection given to it and touches no member of the list. Finds the
// ids of the page first, then reads each sale by its id. The count stays empty for the first page,
// which tells load to fetch it separately.
SalesListState::ReadPage SalesListState::readPage(SqliteDatabase& db, const Json& filter, int page, const QString& order) {
    ReadPage read;
    std::vector<QString> ids;
    if (page > 1) {
        // A later page may be read from the other end, which takes the count.
        FoundPage found = findPage(db, filter, page, order);
        read.count = found.count;
        ids = std::move(found.ids);
    } else {
        // With a count of 0 the query is never reversed, so the first page is read forwards
        // without knowing the total.
        ids = SalesHelper::findSaleIds(db, filter, pageQuery(0, 1, order).paging);
    }
    // One prepared statement serves all the ids of the page.
    auto& saleRow = db.cached("SELECT * FROM sales WHERE id = ? LIMIT 1");
    const ZatcaEInvoiceStore einvoices(db);
    for (const QString& id : ids) {
        const auto rows = saleRow.all(Json::array({id.toStdString()}));
        if (rows.empty()) continue;  // gone since its id was read
        read.sales.push_back(Sell::fromMap(rows.front()));
        // Which copy the printed QR comes from: the gateway's cleared one or the one signed here.
        if (const auto e = einvoices.find(id))
            read.qrSources.insert(id, e->cleared() ? QStringLiteral("zatcaQrCleared") : QStringLiteral("zatcaQrDevice"));
    }
    return read;
}

// Two stages: the page is read and shown, then the count follows if the page came without one.
// Both results are dropped if the list has gone or a newer load has begun in the meantime.
QCoro::Task<void> SalesListState::load() {
    DatabaseService* db = database();
    if (!db) co_return;
    // Overtakes loads still under way: their results carry an older number and are ignored.
    const quint64 generation = ++_generation;
    // Signalled on the change only. A load that overtakes another finds the flag set already and
    // is the one to clear it.
    if (!_loading) {
        _loading = true;
        Q_EMIT loadingChanged();
    }
    // Filter, page and order are copied here, so the count belongs to the same filter as the page
    // even if the user changes it while the worker reads.
    const Json filter = currentFilter();
    const int page = _currentPage;
    const QString order = _sortOrder;
    const QString path = db->database().path();
    // The page grows with the table and the count with the matches, so both come from a
    // connection of their own off the event loop, the rows of the page first: the first page
    // needs no count, which is read after it is shown (from a cold disk a million sales take a
    // second and more). A row's lines are read when it is viewed or printed.
    QPointer<SalesListState> self(this);
    try {
        QFuture<ReadPage> pageRead = runOnOwnConnection<ReadPage>(
            path, [filter, page, order](SqliteDatabase& conn) { return readPage(conn, filter, page, order); });
        ReadPage read = co_await pageRead;
        if (!self || generation != _generation) co_return;
        // Noted before read is moved into applyPage, after which it can no longer be asked.
        const bool counted = read.count.has_value();
        applyPage(generation, std::move(read));
        if (counted) co_return;
        QFuture<qint64> countRead =
            runOnOwnConnection<qint64>(path, [filter](SqliteDatabase& conn) { return SalesHelper::countSales(conn, filter); });
        const qint64 count = co_await countRead;
        if (!self || generation != _generation) co_return;
        applyCount(generation, count);
    } catch (const std::exception& e) {
        // Also reached when the count fails after the page was shown; failLoad then empties the
        // list.
        if (self) failLoad(generation, QString::fromUtf8(e.what()));
    }
}

// Until a missing count arrives, _counting is set and _totalCount keeps its former value. The
// flags are settled before rebuildRows signals, so a handler reading them sees the finished state.
void SalesListState::applyPage(quint64 generation, ReadPage read) {
    if (generation != _generation) return;
    _sales = std::move(read.sales);
    _qrSources = std::move(read.qrSources);
    _counting = !read.count.has_value();
    if (read.count) _totalCount = *read.count;
    _loadFailed = false;
    _loading = false;
    rebuildRows();
    Q_EMIT loadingChanged();
}

// The rows themselves stay as they are; rowsChanged announces the new total.
void SalesListState::applyCount(quint64 generation, qint64 count) {
    if (generation != _generation) return;
    _totalCount = count;
    _counting = false;
    Q_EMIT rowsChanged();
}

// Clears the rows rather than leaving those of an earlier filter on show. The reason goes to the
// log, while the user gets a general text.
void SalesListState::failLoad(quint64 generation, const QString& why) {
    if (generation != _generation) return;
    appLogError(QStringLiteral("salesList.load"), why);
    _sales.clear();
    _qrSources.clear();
    _totalCount = 0;
    _counting = false;
    _loadFailed = true;
    _loading = false;
    rebuildRows();
    Q_EMIT loadingChanged();
    showMessage(logicText("errorLoading", QStringLiteral("Error loading data")), QStringLiteral("#E53935"));
}

// Flattens a sale into what QML shows: raw values, formatted texts, lower-case sort keys and the
// look of its type and e-invoice state. The reporting flag is taken at this moment, so it is right
// only as long as rows are rebuilt when reports start and end.
QVariantMap SalesListState::rowOf(const Sell& sale) const {
    const QString status = sale.zatcaStatus.value_or(QString());
    const QVariantMap tone = typeTone(sale.type);
    const QVariantMap badge = zatcaBadge(status);
    const QVariantMap button = zatcaButton(status);
    // A sale without an id is keyed by its invoice number, which saleOf understands.
    const QString id = sale.id.value_or(QString());
    const QString customer = sale.customerName.value_or(QString());
    return {
        {QStringLiteral("id"), id.isEmpty() ? sale.invoiceNo : id},
        {QStringLiteral("invoiceNo"), sale.invoiceNo},
        {QStringLiteral("customerName"), customer},
        {QStringLiteral("customerSort"), customer.toLower()},
        {QStringLiteral("date"), formatDate(sale.createdAt)},
        {QStringLiteral("createdAt"), sale.createdAt.toIsoQ()},
        {QStringLiteral("type"), sale.type},
        {QStringLiteral("typeLabelKey"), typeLabelKey(sale.type)},
        {QStringLiteral("toneColor"), tone.value(QStringLiteral("color"))},
        {QStringLiteral("toneIcon"), tone.value(QStringLiteral("icon"))},
        {QStringLiteral("total"), sale.total},
        {QStringLiteral("totalText"), formatCurrency(sale.total)},
        {QStringLiteral("tax"), sale.tax},
        {QStringLiteral("taxText"), formatCurrency(sale.tax)},
        {QStringLiteral("discount"), sale.discount},
        {QStringLiteral("discountText"), formatCurrency(sale.discount)},
        // A return gives its sale's discount back: shown, as its total and VAT are, below zero.
        {QStringLiteral("hasDiscount"), money::toCents(sale.discount) != 0},
        {QStringLiteral("userName"), sale.userName},
        {QStringLiteral("userSort"), sale.userName.toLower()},
        {QStringLiteral("canOptions"), !isAfterSaleType(sale.type)},
        {QStringLiteral("zatcaStatus"), status},
        {QStringLiteral("badgeLabelKey"), badge.value(QStringLiteral("labelKey"))},
        {QStringLiteral("badgeColor"), badge.value(QStringLiteral("color"))},
        {QStringLiteral("badgeIcon"), badge.value(QStringLiteral("icon"))},
        {QStringLiteral("buttonIcon"), button.value(QStringLiteral("icon"))},
        {QStringLiteral("buttonTooltipKey"), button.value(QStringLiteral("tooltipKey"))},
        {QStringLiteral("buttonColor"), button.value(QStringLiteral("color"))},
        {QStringLiteral("buttonSuccess"), button.value(QStringLiteral("success"))},
        {QStringLiteral("reporting"), isReporting(id)},
        {QStringLiteral("qrSourceKey"), _qrSources.value(id)},
    };
}

// Builds all rows anew, because a change of provider or of a running report can alter rows whose
// sales stayed the same.
void SalesListState::rebuildRows() {
    _rows.clear();
    for (const Sell& sale : _sales) _rows << rowOf(sale);
    Q_EMIT rowsChanged();
    watchForeignReports();
}

// Looks for a report that is running in the database service but was not started by this list. One
// is enough to start the timer, which then checks all loaded sales itself.
void SalesListState::watchForeignReports() {
    DatabaseService* db = database();
    for (const Sell& sale : _sales) {
        if (db && sale.id && !_reporting.contains(*sale.id) && db->isZatcaReportRunning(*sale.id)) {
            if (!_foreignReports.isActive()) _foreignReports.start();
            return;
        }
    }
}

void SalesListState::showMessage(const QString& text, const QString& color) {
    _message = text;
    _messageColor = color;
    Q_EMIT messageShown();
}

// Takes the sale from the loaded page if it is there, otherwise from the database. The reads can
// throw, so callers wrap this in a try block.
std::optional<Sell> SalesListState::saleOf(const QString& saleId) const {
    for (const Sell& sale : _sales)
        if (sale.id == saleId || (!sale.id && sale.invoiceNo == saleId)) {
            // Returned as it is when its lines are present or when it cannot be read again for
            // want of an id or a database.
            if (!sale.items.empty() || !sale.id || !database()) return sale;
            // A row passed without its lines is read again; a vanished sale renders as the row holds it.
            if (std::optional<Sell> stored = database()->salesHelper->findSale(*sale.id)) return stored;
            return sale;
        }
    if (DatabaseService* db = database()) return db->salesHelper->findSale(saleId);
    return std::nullopt;
}

// Gathers what the document needs and renders it for the primary printer: A4 if it is of that
// type, otherwise, also without a printer, 80 mm. Each failure ends in the catch and gives an
// empty path.
QString SalesListState::renderInvoice(const QString& saleId) {
    try {
        DatabaseService* db = database();
        if (!db || !db->device) throw std::runtime_error("Device not initialized");
        const std::optional<Sell> found = saleOf(saleId);
        if (!found) throw std::runtime_error("sale not found");
        const Sell& sale = *found;
        const QString qr = _provider->saleQr(sale);
        // Used by the 80 mm form alone; it stays empty without a customer or when the account is
        // not found.
        std::optional<QString> phone;
        if (sale.customer && !sale.customer->isEmpty())
            if (const auto account = db->accountHelper->findAccount(*sale.customer)) phone = account->phone;
        const QHash<QString, QString> addNames = db->itemHelper->addNamesById();
        // For returns and notes, the invoice number of the sale they refer to. If that sale is not
        // found the document is made without it.
        std::optional<QString> corrected;
        if (isAfterSaleType(sale.type) && sale.invoiceId)
            if (const auto original = db->salesHelper->findSale(*sale.invoiceId)) corrected = original->invoiceNo;
        const std::optional<PosPrinter> printer = _provider->primaryPrinter();
        if (printer && printer->type == QLatin1String("A4"))
            return InvoiceA4::createSell(_provider->boldFont(), *db->device, addNames, _provider->font(), _provider->logo(),
                                         InvoiceA4::marginsFromPrinter(*printer, AppProvider::kA4SaleMarginPt), qr, sale,
                                         corrected);
        return Invoice80::createSell(_provider->currency(), phone, *db->device, addNames, _provider->font(), _provider->logo(),
                                     _provider->invoiceOptions().orderNoEnabled, qr, sale, std::nullopt, corrected);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("salesList.viewInvoice"), QString::fromUtf8(e.what()));
        showMessage(logicText("errorGenerating", QStringLiteral("Error generating")), QStringLiteral("#E53935"));
        return {};
    }
}

void SalesListState::printFile(const QString& path) { QCoro::connect(print(path), this, [](bool) {}); }

// The path is taken by value so that the coroutine holds its own copy while it waits for the
// printer.
QCoro::Task<bool> SalesListState::print(QString path) {
    if (!_provider) co_return false;
    QCoro::Task<bool> printed = _provider->printFile(path);
    co_return co_await printed;
}

// A sale that is missing or cannot be read still gives a result: the warnings title with the "No
// messages" text.
QVariantMap SalesListState::zatcaMessages(const QString& saleId) const {
    std::optional<Sell> sale;
    try {
        sale = saleOf(saleId);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("salesList.zatcaMessages"), QString::fromUtf8(e.what()));
    }
    const QString status = sale ? sale->zatcaStatus.value_or(QString()) : QString();
    const QString title = status == QLatin1String("PASS") ? logicText("zatcaSendDetails", QStringLiteral("Reporting details"))
                                                           : logicText("zatcaWarnings", QStringLiteral("Fatoora warnings"));
    const QString body = messagesBody(sale ? sale->zatcaErrors : std::nullopt, sale ? sale->zatcaWarnings : std::nullopt,
                                      logicText("noMessages", QStringLiteral("No messages")));
    return {{QStringLiteral("title"), title}, {QStringLiteral("body"), body}};
}

// The own set covers the time before the service is at work, such as the connectivity check; the
// service's answer covers reports begun elsewhere.
bool SalesListState::isReporting(const QString& saleId) const {
    if (_reporting.contains(saleId)) return true;
    const DatabaseService* db = database();
    return db && db->isZatcaReportRunning(saleId);
}

void SalesListState::showNetworkError() {
    showMessage(QStringLiteral("تعذّر الاتصال بخوادم ZATCA. تحقق من الإنترنت وأعد المحاولة. / Can't reach ZATCA servers. "
                               "Check your internet connection and try again."),
                QStringLiteral("#D32F2F"));
}

// Lets a name lookup race against a timer, and whichever ends first decides the answer. True means
// the name was resolved; no connection to the host is attempted.
QCoro::Task<bool> SalesListState::lookupHost(QString host, std::chrono::milliseconds limit) {
    // Shared by both callbacks, since either may be the one that fulfils it.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> answer = promise->future();
    promise->start();
    auto settled = std::make_shared<bool>(false);
    auto settle = [promise, settled](bool reachable) {
        // Lookup and timeout can both arrive, but the promise may be finished only once, so the
        // later one is ignored.
        if (*settled) return;
        *settled = true;
        promise->addResult(reachable);
        promise->finish();
    };
    // Owns the timer and is the context of both callbacks, so deleting it ends whatever is still
    // pending.
    auto* guard = new QObject();
    auto* timer = new QTimer(guard);
    timer->setSingleShot(true);
    const int lookup = QHostInfo::lookupHost(host, guard, [settle](const QHostInfo& info) {
        settle(info.error() == QHostInfo::NoError);
    });
    QObject::connect(timer, &QTimer::timeout, guard, [settle, lookup] {
        // Ends a lookup that has outlived the limit; the false answer then follows from here.
        QHostInfo::abortHostLookup(lookup);
        settle(false);
    });
    timer->start(limit);
    const bool reachable = co_await answer;
    // Deleted later, not at once, because the coroutine may be resumed from within a callback that
    // belongs to this very object.
    guard->deleteLater();
    co_return reachable;
}

// Checks the configured gateway host, or the default one when none is set or there is no database.
QCoro::Task<bool> SalesListState::hasZatcaConnectivity() {
    DatabaseService* db = database();
    const QString setting = db && !db->zatcaGatewayHost().isEmpty() ? db->zatcaGatewayHost()
                                                                     : ZatcaReportingService::kDefaultGatewayHost;
    QCoro::Task<bool> lookup = _lookup(gatewayHostName(setting));
    co_return co_await lookup;
}

void SalesListState::reportZatca(const QString& saleId) { QCoro::connect(report(saleId), this, [] {}); }

// Sends one sale again on request: mark it, check the connection, send, reload, then tell the
// outcome. Nothing happens without a database or credentials, or while the sale is already being
// reported.
QCoro::Task<void> SalesListState::report(QString saleId) {
    DatabaseService* db = database();
    if (!db || !hasCredentials() || isReporting(saleId)) co_return;
    // Marked before the first wait, so a second click during the connectivity check is turned away
    // by isReporting.
    _reporting.insert(saleId);
    rebuildRows();
    Q_EMIT reportingChanged();
    QPointer<SalesListState> self(this);
    QCoro::Task<bool> check = hasZatcaConnectivity();
    const bool reachable = co_await check;
    if (!self) co_return;
    // The mark must be taken back on this path too, or the sale could not be sent again from this
    // list.
    if (!reachable) {
        _reporting.remove(saleId);
        rebuildRows();
        Q_EMIT reportingChanged();
        showNetworkError();
        co_return;
    }
    std::optional<ZatcaReportResult> result;
    std::optional<Sell> sale;
    try {
        sale = saleOf(saleId);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("zatca.manualRetry"), QString::fromUtf8(e.what()));
    }
    // If the sale is missing or unreadable, result stays empty: the list still reloads, but no
    // closing message is shown.
    if (sale) {
        QCoro::Task<std::optional<ZatcaReportResult>> sent = db->reportStoredSale(*sale, QStringLiteral("zatca.manualRetry"));
        result = co_await sent;
    }
    if (!self) co_return;
    // Removed before the reload, so the rows it builds no longer show the sale as being sent by
    // this list.
    _reporting.remove(saleId);
    Q_EMIT reportingChanged();
    QCoro::Task<void> reload = load();
    co_await reload;
    if (!self || !result) co_return;
    // The message comes after the reload, beside the new status. On failure it quotes the first
    // error, or the status if there are no errors.
    if (result->isSuccess()) {
        showMessage(QStringLiteral("تم إرسال الفاتورة إلى فاتورة بنجاح (") + result->status + QLatin1Char(')'),
                    QStringLiteral("#4CAF50"));
    } else {
        showMessage(QStringLiteral("فشل إرسال الفاتورة: ") + (result->errors.isEmpty() ? result->status : result->errors.first()),
                    QStringLiteral("#F44336"));
    }
}

// Only prepares the retry: if the gateway's name resolves it asks for confirmation by signal, and
// retryFailed does the work.
void SalesListState::checkRetryFailed() {
    QPointer<SalesListState> self(this);
    // The lambda takes the pointer as a parameter because a coroutine keeps its parameters,
    // whereas captures would vanish with the lambda object when this method returns.
    auto ask = [](QPointer<SalesListState> self) -> QCoro::Task<void> {
        DatabaseService* db = self ? self->database() : nullptr;
        if (!db || !db->syncService().zatcaRetry()) co_return;
        QCoro::Task<bool> check = self->hasZatcaConnectivity();
        const bool reachable = co_await check;
        if (!self) co_return;
        if (!reachable) {
            self->showNetworkError();
            co_return;
        }
        Q_EMIT self->retryConfirmationWanted();
    };
    QCoro::connect(ask(self), this, [] {});
}

// Puts the errored sales back in the queue without waiting for them to be sent; the message tells
// how many, or that there were none.
void SalesListState::retryFailed() {
    DatabaseService* db = database();
    ZatcaRetryService* retry = db ? db->syncService().zatcaRetry() : nullptr;
    if (!retry) return;
    const int count = retry->retryAllErrored();
    if (count < 1) {
        showMessage(QStringLiteral("لا توجد فواتير في حالة ERROR. / No sales stuck in ERROR."), kSlate);
    } else {
        const QString n = QString::number(count);
        showMessage(QStringLiteral("تمت إعادة ") + n + QStringLiteral(" فاتورة إلى قائمة الإرسال — تحقق خلال دقيقتين. / ") + n +
                        QStringLiteral(" invoice(s) queued — check status in ~2 minutes."),
                    QStringLiteral("#F57C00"));
    }
    // With this as context the delayed reload is dropped if the list is destroyed within the 300
    // ms.
    QTimer::singleShot(300, this, [this] { loadData(); });
}

}  // namespace korvi
