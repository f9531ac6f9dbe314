#include "korvi_shared/sync/pos_catalog.h"

#include "korvi_shared/database/sqlite_database.h"

#include <QHash>

#include <unordered_set>

namespace korvi {

std::vector<Account> mergeTerminalAccounts(const std::vector<Account>& customers,
                                           const std::vector<Account>& paymentAccounts) {
    std::vector<Account> merged;
    QHash<QString, size_t> at;
    auto put = [&](const Account& account) {
        const QString id = account.id.value_or(QString());
        if (auto it = at.constFind(id); !id.isEmpty() && it != at.constEnd()) {
            merged[*it] = account;
            return;
        }
        at.insert(id, merged.size());
        merged.push_back(account);
    };
    for (const Account& a : customers) put(a);
    for (const Account& a : paymentAccounts) put(a);
    return merged;
}

namespace {

// The record's row in place of any stored one with its id.
void replaceRow(SqliteDatabase& db, const char* table, const Json& row) {
    const auto id = row.find("id");
    if (id != row.end() && !id->is_null()) {
        db.cached(std::string("DELETE FROM ") + table + " WHERE id = ?").run(Json::array({*id}));
    }
    db.insertRow(table, row);
}

// Writes a table's whole new content into a table emptied before: a plain insert, unless the
// list repeats an id, whose later record replaces the earlier one.
class FreshTable {
public:
    FreshTable(SqliteDatabase& db, const char* table) : _db(db), _table(table) {
        _db.execute(std::string("DELETE FROM ") + table);
    }
    void put(const Json& row) {
        const auto id = row.find("id");
        if (id != row.end() && id->is_string() && !_seen.insert(qstr(*id)).second) {
            replaceRow(_db, _table, row);
            return;
        }
        _db.insertRow(_table, row);
    }

private:
    SqliteDatabase& _db;
    const char* _table;
    std::unordered_set<QString> _seen;
};

}  // namespace

void applyPosCatalog(SqliteDatabase& db, const PosCatalog& catalog) {
    db.transaction([&] {
        // The primary owns the catalog: the terminal's copy is replaced whole, so what the
        // primary no longer sends is gone here too. Accounts are only written over, since the
        // terminal's own postings may name accounts the primary did not send.
        FreshTable categories(db, "categories"), units(db, "units"), fees(db, "fee_definitions"),
            tables(db, "restaurant_tables"), items(db, "items"), itemUnits(db, "item_units");
        for (const auto& r : catalog.categories) categories.put(r.toMap());
        for (const auto& r : catalog.units) units.put(r.toMap());
        for (const auto& r : catalog.feeDefinitions) fees.put(r.toMap());
        for (const auto& r : catalog.accounts) replaceRow(db, "accounts", r.toMap());
        for (const auto& r : catalog.restaurantTables) tables.put(r.toMap());
        for (const Item& item : catalog.items) {
            Json row = item.toMap();
            row.erase("units");
            items.put(row);
            for (const ItemUnit& unit : item.units) itemUnits.put(unit.toMap());
        }
    });
}

}  // namespace korvi
