/*
 * Numbers, stores, finds and deletes quotations in their two tables. Saving and deleting touch
 * both tables inside one transaction, so a header and its lines appear and vanish together. Full
 * reads fetch the header first and then its lines, while the paged list reads headers only.
 * Failures while saving or deleting are printed and returned as an empty result or false, whereas
 * the other queries let exceptions through.
 */
#include "korvi_shared/sales/price_preview_helper.h"

#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/date_time.h"

namespace korvi {

// Nothing is reserved here: the number counts as taken only once a row with it is inserted. That
// is why createPreview calls this inside its transaction.
QString PricePreviewHelper::getNextPreviewNumber() {
    const DateTime today = DateTime::now();
    const QString prefix = QStringLiteral("PV-%1%2%3-")
                               .arg(today.year(), 4, 10, QLatin1Char('0'))
                               .arg(today.month(), 2, 10, QLatin1Char('0'))
                               .arg(today.day(), 2, 10, QLatin1Char('0'));
    // Longest first: past 9999 a day, "…-10000" must outrank "…-9999", which text order alone
    // would not do.
    const Json last = _db.queryValue(
        "SELECT previewNo FROM price_previews WHERE previewNo LIKE ? ORDER BY LENGTH(previewNo) DESC, previewNo DESC "
        "LIMIT 1",
        Json::array({(prefix + QStringLiteral("%")).toStdString()}));
    // The first quotation of a day finds no earlier number, the query gives no text, and counting
    // starts at 1.
    qint64 next = 1;
    // The part behind the last dash is the counter: "0041" gives 41, so next is 42. Gaps below the
    // highest number are not refilled.
    if (last.is_string()) next = qstr(last).section(QLatin1Char('-'), -1).toLongLong() + 1;
    // Four digits are a minimum width: 42 becomes "0042" and 10000 stays whole.
    return prefix + QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
}

std::optional<PricePreview> PricePreviewHelper::createPreview(const PricePreview& preview) {
    try {
        PricePreview stored = preview;
        // The id is fixed before the transaction, because the duplicate check, the lines and the
        // final lookup all need the same one.
        if (!stored.id || stored.id->isEmpty()) stored.id = BsonId::generate();
        const QString id = *stored.id;
        _db.transaction([&] {
            // This return leaves only the lambda. The method then goes on to findPreview and
            // returns the quotation stored earlier, without using up a number.
            if (_db.queryOne("SELECT 1 FROM price_previews WHERE id = ?", Json::array({id.toStdString()}))) return;
            stored.previewNo = getNextPreviewNumber();
            _db.insertRow("price_previews", stored.toMap());
            // Each line is a copy, so the id and previewId set here reach the table but not
            // stored.items. The caller sees them through the findPreview call at the end.
            for (PricePreviewItem line : stored.items) {
                if (!line.id || line.id->isEmpty()) line.id = BsonId::generate();
                // Overwrites whatever the line carried, so lines copied from another quotation are
                // attached to this one.
                line.previewId = id;
                _db.insertRow("price_preview_items", line.toMap());
            }
        });
        return findPreview(id);
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("Error creating preview: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

void PricePreviewHelper::attachLines(PricePreview& preview) {
    // Clearing first keeps a second call from doubling the lines.
    preview.items.clear();
    for (const Json& row : _db.cached("SELECT * FROM price_preview_items WHERE previewId=?")
                               .all(Json::array({preview.id.value_or(QString()).toStdString()}))) {
        preview.items.push_back(PricePreviewItem::fromMap(row));
    }
}

std::vector<PricePreview> PricePreviewHelper::findPreviews(const Json& where) {
    const helpers::FilterClause clause = helpers::firstFilterClause(where);
    std::vector<PricePreview> previews;
    for (const Json& row :
         _db.query(helpers::selectSql("price_previews", clause, {std::nullopt, std::nullopt, QStringLiteral("createdAt DESC")}),
                   clause.args)) {
        PricePreview p = PricePreview::fromMap(row);
        // Runs one more query per header, which is why long lists use findPreviewPage.
        attachLines(p);
        previews.push_back(std::move(p));
    }
    return previews;
}

std::optional<PricePreview> PricePreviewHelper::findPreview(const QString& id) {
    auto row = _db.queryOne("SELECT * FROM price_previews WHERE id=?", Json::array({id.toStdString()}));
    if (!row) return std::nullopt;
    PricePreview p = PricePreview::fromMap(*row);
    attachLines(p);
    return p;
}

bool PricePreviewHelper::deletePreview(const QString& id) {
    try {
        _db.transaction([&] {
            // Lines go before the header they point to, so no line refers to a missing quotation
            // at any step.
            _db.execute("DELETE FROM price_preview_items WHERE previewId=?", Json::array({id.toStdString()}));
            _db.execute("DELETE FROM price_previews WHERE id=?", Json::array({id.toStdString()}));
        });
        return true;
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("Error deleting preview: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// id and previewId stay empty for createPreview to fill. The tax percentage is computed by the
// cart line and kept here as a plain value.
PricePreviewItem PricePreviewHelper::lineFromCart(const SellItem& line) {
    PricePreviewItem p;
    p.item = line.item;
    p.name = line.name;
    p.unit = line.unit;
    p.unitName = line.unitName;
    p.qty = line.qty;
    p.price = line.price;
    p.tax = line.tax;
    p.taxPerc = line.taxPerc();
    p.discount = line.discount;
    return p;
}

namespace {

// Has two placeholders, so searchArgs must supply the pattern twice, and nothing when the pattern
// is empty and this clause is left off.
const char* kPreviewSearch = " WHERE previewNo LIKE ? ESCAPE '\\' OR customerName LIKE ? ESCAPE '\\'";

Json searchArgs(const std::string& pattern) { return pattern.empty() ? Json::array() : Json::array({pattern, pattern}); }

}  // namespace

std::vector<PricePreview> PricePreviewHelper::findPreviewPage(const std::string& pattern, int limit, int offset) {
    // rowid settles the order of quotations with an equal createdAt; without it a row could show
    // up on two pages or on none. A limit of 20 with an offset of 40 gives rows 41 to 60.
    const std::string sql = std::string("SELECT * FROM price_previews") + (pattern.empty() ? "" : kPreviewSearch) +
                            " ORDER BY createdAt DESC, rowid DESC LIMIT " + std::to_string(limit) + " OFFSET " + std::to_string(offset);
    std::vector<PricePreview> previews;
    for (const Json& row : _db.query(sql, searchArgs(pattern))) previews.push_back(PricePreview::fromMap(row));
    return previews;
}

// Uses the same condition and arguments as findPreviewPage, so the count fits the pages. COUNT
// yields one row even for an empty table, so there is a number to read.
qint64 PricePreviewHelper::countPreviews(const std::string& pattern) {
    const std::string sql = std::string("SELECT COUNT(*) FROM price_previews") + (pattern.empty() ? "" : kPreviewSearch);
    return _db.queryValue(sql, searchArgs(pattern)).get<qint64>();
}

}  // namespace korvi
