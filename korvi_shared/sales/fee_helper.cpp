/*
 * Stores fee definitions and the fees of single sales, and tells the rest of the program about
 * changed definitions. A local create or update is checked, stamped as unsynchronised, written,
 * read back and then announced through an event and a screen refresh. Changes that come from the
 * cloud skip the check and the event and only refresh the screens. The fees of a sale are plain
 * rows keyed by saleId, written and removed without any notification; their instance methods pass
 * the helper's own connection to the static versions.
 */
#include "korvi_shared/sales/fee_helper.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/database/sqlite_database.h"

namespace korvi {
namespace {

const QString kTable = QStringLiteral("fee_definitions");

}  // namespace

// Both are kept as references, so they must outlive the helper.
FeeHelper::FeeHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

void FeeHelper::notifyScreens() { _service.databaseListener().notifyUIUpdate(kTable); }

// createFee and updateFee call this before they write, so a refused definition leaves the table
// unchanged.
void FeeHelper::requirePostingAccount(const FeeDefinition& definition) const {
    // A fee without an account is allowed.
    if (definition.accountId.isEmpty()) return;
    // A group account only sums its sub-accounts: nothing is posted to it, a fee neither.
    const Account* account = _service.accounts.findById(definition.accountId);
    // An id that matches no account passes as well; only an account that is found and is a group
    // account is refused.
    if (account && account->isPrimary)
        throw std::invalid_argument("A fee's account must be a sub-account, not the group account " +
                                    account->accountNo.toStdString());
}

std::optional<FeeDefinition> FeeHelper::createFee(const FeeDefinition& definition) {
    requirePostingAccount(definition);
    // The caller's definition is const, so the sync stamps go on a copy.
    FeeDefinition stamped = definition;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    // The map is built once and kept, because it holds the id that was written even when the
    // definition came without one.
    const Json row = stamped.toMap();
    _db.insertRow("fee_definitions", row);
    // Reading the row back means that the listeners and the caller get the fee as stored, not as
    // passed in.
    auto stored = findFee(qstr(row["id"]));
    if (!stored) return std::nullopt;
    DatabaseListener::fire(_service.databaseListener().onFeeDefinitionCreated, *stored);
    notifyScreens();
    return stored;
}

std::optional<FeeDefinition> FeeHelper::updateFee(const FeeDefinition& definition) {
    // Without an id there is no row to address, so nothing is written or announced.
    if (!definition.id || definition.id->isEmpty()) return std::nullopt;
    requirePostingAccount(definition);
    FeeDefinition stamped = definition;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    helpers::updateRow(_db, "fee_definitions", stamped.toMap(), "id = ?", Json::array({definition.id->toStdString()}));
    // For an id that is not in the table the update changes no row, this lookup finds nothing, and
    // the method returns empty without an event.
    auto stored = findFee(*definition.id);
    if (!stored) return std::nullopt;
    DatabaseListener::fire(_service.databaseListener().onFeeDefinitionUpdated, *stored);
    notifyScreens();
    return stored;
}

int FeeHelper::deleteFee(const QString& id) {
    const Json args = Json::array({id.toStdString()});
    _db.execute("UPDATE fee_definitions SET syncStatus = -1, lastModified = ? WHERE id = ?",
                Json::array({wr::date(DateTime::now()), id.toStdString()}));
    // The count comes from the DELETE, so an unknown id returns 0 and triggers neither the event
    // nor the refresh.
    const int removed = int(_db.execute("DELETE FROM fee_definitions WHERE id = ?", args));
    if (removed > 0) {
        DatabaseListener::fire(_service.databaseListener().onFeeDefinitionDeleted, id);
        notifyScreens();
    }
    return removed;
}

std::optional<FeeDefinition> FeeHelper::findFee(const QString& id) {
    const auto rows = _db.cached("SELECT * FROM fee_definitions WHERE id = ? LIMIT 1").all(Json::array({id.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return FeeDefinition::fromMap(rows.front());
}

std::vector<FeeDefinition> FeeHelper::findFees(bool activeOnly) {
    // Name breaks ties: fees that share a sortOrder, such as the default 9999, come out
    // alphabetically.
    const char* sql = activeOnly ? "SELECT * FROM fee_definitions WHERE isActive = 1 ORDER BY sortOrder ASC, name ASC"
                                 : "SELECT * FROM fee_definitions ORDER BY sortOrder ASC, name ASC";
    std::vector<FeeDefinition> out;
    for (const Json& row : _db.query(sql)) out.push_back(FeeDefinition::fromMap(row));
    return out;
}

// A fee that is switched off is left out even if its autoApply is still set.
std::vector<FeeDefinition> FeeHelper::findAutoApplyFees() {
    std::vector<FeeDefinition> out;
    for (const Json& row : _db.query("SELECT * FROM fee_definitions WHERE isActive = 1 AND autoApply = 1 ORDER BY sortOrder ASC, name ASC")) {
        out.push_back(FeeDefinition::fromMap(row));
    }
    return out;
}

void FeeHelper::applyServerUpsert(const Json& server) {
    const FeeDefinition definition = FeeDefinition::fromServer(server);
    // A record without an id could not be matched to a row, so it is ignored without a refresh.
    if (!definition.id || definition.id->isEmpty()) return;
    FeeDefinition synced = definition;
    synced.syncStatus = 1;
    const Json row = synced.toMap();
    // The lookup chooses between update and insert, so receiving the same record twice rewrites
    // one row and does not add a second.
    if (findFee(*definition.id)) {
        helpers::updateRow(_db, "fee_definitions", row, "id = ?", Json::array({definition.id->toStdString()}));
    } else {
        _db.insertRow("fee_definitions", row);
    }
    notifyScreens();
}

void FeeHelper::applyServerDelete(const QString& id) {
    _db.execute("DELETE FROM fee_definitions WHERE id = ?", Json::array({id.toStdString()}));
    notifyScreens();
}

void FeeHelper::insertSellFees(const QString& saleId, const std::vector<SellFee>& fees) { insertSellFeesOn(_db, saleId, fees); }

void FeeHelper::insertSellFeesOn(SqliteDatabase& db, const QString& saleId, const std::vector<SellFee>& fees) {
    // A sale without fees does not open a transaction.
    if (fees.empty()) return;
    db.transaction([&] {
        for (const SellFee& fee : fees) db.insertRow("sell_fees", fee.toMap(saleId));
    });
}

std::vector<SellFee> FeeHelper::findFeesForSale(const QString& saleId) { return findFeesForSaleOn(_db, saleId); }

std::vector<SellFee> FeeHelper::findFeesForSaleOn(SqliteDatabase& db, const QString& saleId) {
    std::vector<SellFee> out;
    for (const Json& row : db.cached("SELECT * FROM sell_fees WHERE saleId = ?").all(Json::array({saleId.toStdString()}))) {
        out.push_back(SellFee::fromMap(row));
    }
    return out;
}

void FeeHelper::deleteSellFees(const QString& saleId) { deleteSellFeesOn(_db, saleId); }

void FeeHelper::deleteSellFeesOn(SqliteDatabase& db, const QString& saleId) {
    db.execute("DELETE FROM sell_fees WHERE saleId = ?", Json::array({saleId.toStdString()}));
}

QStringList FeeHelper::resolveExtras(const QStringList& ids, const QHash<QString, QString>& namesById) {
    QStringList names;
    for (const QString& id : ids) {
        const auto it = namesById.constFind(id);
        // Skipping unknown ids means the result can be shorter than ids, so its positions must not
        // be matched back to them. An id given twice yields its name twice.
        if (it == namesById.constEnd()) continue;
        const QString name = it->trimmed();
        if (!name.isEmpty()) names << name;
    }
    return names;
}

QString FeeHelper::inlineExtras(const QStringList& names) {
    // Returning early keeps the leading plus sign off a line that has no add-ons.
    if (names.isEmpty()) return {};
    return QStringLiteral("  + ") + names.join(QStringLiteral("\u060C "));
}

}  // namespace korvi
