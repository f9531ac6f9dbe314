#pragma once
// Invoice fees and invoice discounts: the definitions a shop offers (`fee_definitions`) and the fees
// applied to one sale (`sell_fees`), plus the add-on names printed behind a sale line.
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/sales/sell_fee.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class FeeHelper {
public:
    FeeHelper(SqliteDatabase& db, DatabaseService& service);

    // Definitions. Writes are queued for the cloud and refresh the "fee_definitions" screens.
    std::optional<FeeDefinition> createFee(const FeeDefinition& definition);
    std::optional<FeeDefinition> updateFee(const FeeDefinition& definition);
    int deleteFee(const QString& id);
    std::optional<FeeDefinition> findFee(const QString& id);
    // Ordered by sortOrder, then name.
    std::vector<FeeDefinition> findFees(bool activeOnly = true);
    std::vector<FeeDefinition> findAutoApplyFees();
    // The cloud's copy: stored as synchronised and not queued back.
    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

    // Fees of one sale. insertSellFees writes all of them in one transaction (a savepoint inside
    // the caller's own).
    void insertSellFees(const QString& saleId, const std::vector<SellFee>& fees);
    std::vector<SellFee> findFeesForSale(const QString& saleId);
    void deleteSellFees(const QString& saleId);
    // The same over any connection.
    static void insertSellFeesOn(SqliteDatabase& db, const QString& saleId, const std::vector<SellFee>& fees);
    static std::vector<SellFee> findFeesForSaleOn(SqliteDatabase& db, const QString& saleId);
    static void deleteSellFeesOn(SqliteDatabase& db, const QString& saleId);

    // The names of a line's add-ons, in the order of the ids, trimmed; unknown ids and empty
    // names are left out.
    static QStringList resolveExtras(const QStringList& ids, const QHash<QString, QString>& namesById);
    // "  + " and the names joined by the Arabic comma; empty text for no names.
    static QString inlineExtras(const QStringList& names);

private:
    // Throws std::invalid_argument when the fee names a group account.
    void requirePostingAccount(const FeeDefinition& definition) const;
    void notifyScreens();

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
