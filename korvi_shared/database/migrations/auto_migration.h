#pragma once
// Brings an existing korvi.db up to the declared schema, additively: missing tables, missing
// columns and missing indexes are created, and an index whose uniqueness or partial condition
// differs from its declaration is rebuilt. Nothing else is dropped or renamed; undeclared columns
// and indexes stay, except a short fixed list of retired indexes that no query needs any more.
// The live schema, read from SQLite's catalogue, is the only record of what exists: migration
// reads no data rows, so its cost does not grow with the data.
#include "korvi_shared/database/schema/database_table.h"
#include "korvi_shared/utils/json.h"

#include <vector>

namespace korvi {

class SqliteDatabase;

class AutoMigration {
public:
    // db may be null (no open database): autoMigrate() then does nothing.
    AutoMigration(SqliteDatabase* db, const std::vector<DatabaseTable>& tables) : _db(db), _tables(tables) {}

    // Visits the tables in declaration order; throws SqliteError on the first statement that
    // fails (what ran before it stays applied). Every statement runs on its own, outside any
    // transaction. Last, the primary unit of every item gets conversion factor 1.
    void autoMigrate();

    // The `unique` field of a PRAGMA index_list row: the integer 1, or a non-integer whose text
    // form is "1", counts as unique.
    static bool isUniqueFlag(const Json& value);

private:
    void migrateTable(const DatabaseTable& table);
    void createTable(const DatabaseTable& table);
    void normalisePrimaryUnits();

    SqliteDatabase* _db;
    const std::vector<DatabaseTable>& _tables;
};

}  // namespace korvi
