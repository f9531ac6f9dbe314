#pragma once
// Price quotations: numbered "PV-<yyyyMMdd>-<nnnn>" per day, stored with their lines, never
// queued for the cloud and never touching stock or the ledger.
#include "korvi_shared/sales/price_preview.h"
#include "korvi_shared/sales/sell_item.h"
#include "korvi_shared/utils/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvi {

class SqliteDatabase;

class PricePreviewHelper {
public:
    explicit PricePreviewHelper(SqliteDatabase& db) : _db(db) {}

    // Stores the quotation and its lines under the next number of the day, in one transaction
    // (the number is taken inside it, so two quick saves never share one). A record whose id is
    // already stored (a second press of the same save) gives back the stored quotation. Nothing
    // on failure (printed).
    std::optional<PricePreview> createPreview(const PricePreview& preview);
    QString getNextPreviewNumber();
    // By the first entry of the where map (none: all), newest first, with their lines.
    std::vector<PricePreview> findPreviews(const Json& where = Json::object());
    std::optional<PricePreview> findPreview(const QString& id);
    // True when nothing of that id is left; false on error (printed).
    bool deletePreview(const QString& id);

    // A quotation line copied from a cart line (the English names and add-ons are not carried).
    static PricePreviewItem lineFromCart(const SellItem& line);
    // One page of headers, newest first, without their lines; `pattern` ("" for all) is a LIKE
    // pattern with "\\" as its escape, matched against the number and the customer's name.
    std::vector<PricePreview> findPreviewPage(const std::string& pattern, int limit, int offset);
    qint64 countPreviews(const std::string& pattern);

private:
    void attachLines(PricePreview& preview);

    SqliteDatabase& _db;
};

}  // namespace korvi
