#include "korvi_shared/database/migrations/auto_migration.h"
#include "korvi_shared/database/schema/table_definitions.h"
#include "korvi_shared/database/sqlite_database.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvi;

namespace {

// Holds one database file per test and the real table declarations, so a changed declaration can
// require new expected numbers below.
class DatabaseMigration : public ::testing::Test {
protected:
    void SetUp() override { db = std::make_unique<SqliteDatabase>(env.file("old.db")); }

    // A new AutoMigration is built for each run, so a second call knows only what it finds in the
    // file.
    void migrate() { AutoMigration(db.get(), tables).autoMigrate(); }

    std::vector<std::string> columnsOf(const std::string& table) {
        std::vector<std::string> out;
        for (const auto& row : db->query("PRAGMA table_info(" + quoteIdentifier(table) + ")")) out.push_back(row["name"]);
        return out;
    }
    // Index name → unique, for indexes made by CREATE INDEX.
    std::map<std::string, bool> indexesOf(const std::string& table) {
        std::map<std::string, bool> out;
        for (const auto& row : db->query("PRAGMA index_list(" + quoteIdentifier(table) + ")")) {
            // SQLite also lists the indexes it makes itself for primary keys and UNIQUE
            // constraints, with another origin. Left in, they would upset the comparison with the
            // number of declared indexes.
            if (row["origin"] == "c") out[row["name"]] = row["unique"] == 1;
        }
        return out;
    }
    // One line per schema object in order of creation. An index that is dropped and made again
    // usually moves to the end, so comparing two texts can reveal a needless rebuild even when its
    // SQL is the same. Row data is not covered.
    std::string schemaText() {
        std::string out;
        for (const auto& row : db->query("SELECT type, name, sql FROM sqlite_master ORDER BY rowid")) out += row.dump() + "\n";
        return out;
    }
    // The name must be a declared table, because the search result is dereferenced directly.
    const DatabaseTable& declared(const std::string& name) {
        return *std::find_if(tables.begin(), tables.end(), [&](const DatabaseTable& t) { return t.name == name; });
    }
    // Creates a declared table as an older version had it: without some columns, with an extra one.
    void createOlderTable(const std::string& name, const std::vector<std::string>& without, const std::string& extraColumn = {}) {
        // Works on a copy: removing columns from the list itself would also hide them from the
        // migration that has to add them.
        DatabaseTable older = declared(name);
        older.columns.erase(std::remove_if(older.columns.begin(), older.columns.end(),
                                           [&](const DatabaseColumn& c) {
                                               return std::find(without.begin(), without.end(), c.name) != without.end();
                                           }),
                            older.columns.end());
        if (!extraColumn.empty()) older.columns.emplace_back(extraColumn, ColumnType::text);
        db->execute(older.createSql());
    }

    // An index as an older version made it, in place of any of the same name.
    struct OlderIndex {
        const char* table;
        const char* name;
        const char* columns;
    };
    void createOlderIndexes(const std::vector<OlderIndex>& indexes) {
        for (const auto& i : indexes) {
            // CREATE INDEX fails when the name is taken, and after a first migration some of these
            // names are. The names go into the SQL unquoted, so they must be plain identifiers.
            db->execute(std::string("DROP INDEX IF EXISTS ") + i.name);
            db->execute(std::string("CREATE INDEX ") + i.name + " ON " + i.table + " (" + i.columns + ")");
        }
    }

    // Declared before db, so it is destroyed after the database has been closed.
    test::TempAppSupport env;
    std::unique_ptr<SqliteDatabase> db;
    std::vector<DatabaseTable> tables = TableDefinitions::getAllTables();
};

TEST_F(DatabaseMigration, EmptyFileGetsEveryTableColumnAndIndex) {
    migrate();
    for (const auto& table : tables) {
        std::vector<std::string> names;
        for (const auto& c : table.columns) names.push_back(c.name);
        EXPECT_EQ(columnsOf(table.name), names) << table.name;
        const auto live = indexesOf(table.name);
        // Equal counts together with every declared name being present mean that no extra index
        // was made either.
        EXPECT_EQ(live.size(), table.indexes.size()) << table.name;
        for (const auto& index : table.indexes) {
            // Stops here on a missing name, since at() on the next line would throw.
            ASSERT_TRUE(live.count(index.name)) << index.name;
            EXPECT_EQ(live.at(index.name), index.unique) << index.name;
        }
    }
}

TEST_F(DatabaseMigration, MissingColumnsArriveInDeclarationOrderAndRowsKeepTheirValues) {
    // The order of the names to leave out has no effect, as they are only looked up. It differs
    // from the declared order to show that the migration follows the declaration.
    createOlderTable("sales", {"zatcaReportedAt", "paid", "status"}, "legacyNote");
    // Neither this index nor its column is declared; both have to survive.
    db->execute("CREATE INDEX idx_sales_legacy ON sales (legacyNote)");
    for (int i = 0; i < 3; ++i) {
        db->execute("INSERT INTO sales (id, invoiceNo, total, legacyNote) VALUES (?, ?, ?, ?)",
                    Json::array({"s" + std::to_string(i), "00000000" + std::to_string(i), 10.5 * i, "keep"}));
    }
    migrate();

    auto columns = columnsOf("sales");
    // The older table had 31 − 3 + 1 = 29 columns and the migration adds 3. The assertion also
    // guards the step back from the end below.
    ASSERT_EQ(columns.size(), 32u);  // 31 declared and the undeclared one, which stays
    // Added at the end, in declaration order: paid, status, zatcaReportedAt.
    EXPECT_EQ(std::vector<std::string>(columns.end() - 3, columns.end()),
              (std::vector<std::string>{"paid", "status", "zatcaReportedAt"}));
    EXPECT_TRUE(indexesOf("sales").count("idx_sales_legacy"));

    const auto rows = db->query("SELECT id, invoiceNo, total, legacyNote, paid, status, zatcaReportedAt FROM sales ORDER BY id");
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The leading zeros show that the invoice number is still text.
        EXPECT_EQ(rows[i]["invoiceNo"], "00000000" + std::to_string(i));
        EXPECT_EQ(rows[i]["total"], 10.5 * i);
        EXPECT_EQ(rows[i]["legacyNote"], "keep");
        EXPECT_TRUE(rows[i]["paid"].is_null());
        EXPECT_EQ(rows[i]["status"], "closed");  // an added column with a default reads it in old rows
        EXPECT_TRUE(rows[i]["zatcaReportedAt"].is_null());
    }
}

TEST_F(DatabaseMigration, LiveColumnDefinitionsAreNeverChanged) {
    // An older items table whose reorderIndex had another type and default.
    db->execute("CREATE TABLE items (id TEXT PRIMARY KEY NOT NULL, unit TEXT NOT NULL, reorderIndex TEXT DEFAULT 'z')");
    migrate();
    const auto reorder = db->queryOne("SELECT type, dflt_value FROM pragma_table_info('items') WHERE name = 'reorderIndex'");
    // SQLite reports a default as its SQL expression, so the quotes around z belong to the value.
    EXPECT_EQ(reorder->dump(), R"({"type":"TEXT","dflt_value":"'z'"})");
    // Three columns were there and the 15 missing ones were added around the untouched definition.
    EXPECT_EQ(columnsOf("items").size(), 18u);
}

TEST_F(DatabaseMigration, IndexWithOtherUniquenessIsRebuiltAndUndeclaredOnesStay) {
    migrate();
    db->execute("DROP INDEX idx_users_username");
    db->execute("CREATE INDEX idx_users_username ON users (name)");               // lost its uniqueness
    db->execute("DROP INDEX idx_items_category");
    db->execute("CREATE UNIQUE INDEX idx_items_category ON items (category)");    // became unique
    db->execute("DROP INDEX idx_sales_user");
    db->execute("CREATE INDEX idx_sales_user ON sales (customer, user)");         // other columns, same name
    db->execute("DROP INDEX idx_units_sync");                                     // missing
    db->execute("CREATE UNIQUE INDEX idx_units_extra ON units (nameEn)");          // not declared
    // The second run meets one case of each kind: two indexes with the wrong uniqueness, one with
    // other columns, one missing and one undeclared.
    migrate();

    EXPECT_TRUE(indexesOf("users").at("idx_users_username"));
    EXPECT_FALSE(indexesOf("items").at("idx_items_category"));
    EXPECT_TRUE(indexesOf("units").count("idx_units_sync"));
    EXPECT_TRUE(indexesOf("units").at("idx_units_extra"));
    // Compared by name and uniqueness only: the changed columns stay.
    const auto cols = db->query("SELECT name FROM pragma_index_info('idx_sales_user')");
    // Still customer and user, as created above.
    EXPECT_EQ(cols.size(), 2u);
    // The rebuilt unique index is back on its declared column.
    EXPECT_EQ(db->queryValue("SELECT name FROM pragma_index_info('idx_users_username')"), "username");
}

TEST_F(DatabaseMigration, RetiredIndexesOfAnOlderFileAreDroppedAndNoOtherIndex) {
    migrate();
    // All of these are made as plain indexes on a complete, current schema, so the second
    // migration has nothing to do but remove them.
    const std::vector<OlderIndex> retired = {
        {"sales", "idx_sales_status", "status"},
        {"sales_items", "idx_sales_items_invoiceId", "invoiceId"},
        {"purchases_items", "idx_purchases_items_invoiceId", "invoiceId"},
        {"stock_movements", "idx_stock_movements_itemUnit", "itemUnit"},
        {"journal_entry_lines", "idx_jel_accountId", "accountId"},
        {"sync_queue", "idx_sync_queue_table", "tableName"},
        {"sync_queue", "idx_sync_queue_table_record", "tableName, recordId"},
        {"sales_items", "idx_sales_items_sync", "syncStatus, lastModified"},
        {"stock_movements", "idx_stock_movements_type", "type"},
        {"sync_queue", "idx_sync_queue_retry", "retryCount"},
        {"items", "idx_items_name", "name"},
        {"sales", "idx_sales_status_createdAt", "status, createdAt"},
        {"fixed_assets", "idx_fixed_assets_status", "status"},
    };
    createOlderIndexes(retired);
    // Covers the same column as a retired index under another name, so dropping has to go by name
    // and not by columns.
    db->execute("CREATE INDEX idx_sales_extra ON sales (status)");                  // ours to keep: not on the list
    db->execute("CREATE UNIQUE INDEX idx_units_sales_like ON units (nameEn)");
    // Read back by invoiceId after the index on that column has gone: dropping an index must not
    // change what a query returns.
    db->execute("INSERT INTO sales_items (id, item, invoiceId) VALUES ('l1', 'i1', 's1')");
    migrate();

    for (const auto& r : retired) EXPECT_EQ(indexesOf(r.table).count(r.name), 0u) << r.name;
    EXPECT_TRUE(indexesOf("sales").count("idx_sales_extra"));
    EXPECT_TRUE(indexesOf("units").count("idx_units_sales_like"));
    // Its name begins with that of the retired idx_sales_status_createdAt, so a match by prefix
    // would wrongly remove it.
    EXPECT_TRUE(indexesOf("sales").count("idx_sales_status_createdAt_id"));
    EXPECT_EQ(db->queryValue("SELECT id FROM sales_items WHERE invoiceId = 's1'"), "l1");
}

// Indexes an older file holds over every row are rebuilt over the rows their declaration keeps:
// the low-stock index over the items that are low, the optional references over the rows that have
// one. The queries read the same rows as before.
TEST_F(DatabaseMigration, WholeTableIndexesBecomeTheirDeclaredPartialOnes) {
    // Creates the tables and the declared indexes; the helper then swaps five of them for versions
    // without a condition. Their names exist, so a migration that only created missing names would
    // leave them as they are.
    migrate();
    const std::vector<OlderIndex> older = {
        {"items", "idx_items_lowStock", "qtyReminderEnabled, lowStockThreshold, qty"},
        {"sales", "idx_sales_customer", "customer"},
        {"sales", "idx_sales_table", "tableId"},
        {"sales", "idx_sales_invoiceId", "invoiceId"},
        {"journal_entry_lines", "idx_jel_costCenter", "costCenter"},
    };
    createOlderIndexes(older);
    // One item per case: low has 2 in stock against a threshold of 5, fine has 9, and off has only
    // 1 but its reminder is disabled. Each sale leaves out the references the other one has.
    db->executeScript(
        "INSERT INTO items (id, unit, qty, lowStockThreshold, qtyReminderEnabled) VALUES"
        " ('low', 'u', 2, 5, 1), ('fine', 'u', 9, 5, 1), ('off', 'u', 1, 5, 0);"
        "INSERT INTO sales (id, customer, tableId, invoiceId) VALUES ('s1', 'c1', 't1', NULL), ('s2', NULL, NULL, 's1');");
    migrate();

    for (const auto& o : older) {
        const auto row = db->queryOne("SELECT partial FROM pragma_index_list(?) WHERE name = ?", Json::array({o.table, o.name}));
        ASSERT_TRUE(row) << o.name;
        EXPECT_EQ((*row)["partial"], 1) << o.name;
    }
    // The older index had three columns; the rebuilt one keeps only the stock.
    EXPECT_EQ(db->queryValue("SELECT group_concat(name) FROM pragma_index_info('idx_items_lowStock')"), "qty");
    // SQLite uses a partial index only when the query's condition implies that of the index, which
    // is why queries should share this constant. The check itself covers the rows found, not the
    // index chosen. Another match would appear in the text after a comma.
    EXPECT_EQ(db->queryValue("SELECT group_concat(id) FROM items WHERE " + std::string(TableDefinitions::kLowStockCondition)),
              "low");
    EXPECT_EQ(db->queryValue("SELECT id FROM sales WHERE customer = 'c1' AND tableId = 't1'"), "s1");
    EXPECT_EQ(db->queryValue("SELECT id FROM sales WHERE invoiceId = 's1'"), "s2");

    // A rebuilt index must be recognised as current on the next run, otherwise it would be dropped
    // and made again each time.
    const std::string migrated = schemaText();
    migrate();
    EXPECT_EQ(schemaText(), migrated);
}

// Compares the whole schema text, so even an index recreated under the same definition can show up
// as a change.
TEST_F(DatabaseMigration, MigratingAnUpToDateFileChangesNothing) {
    migrate();
    const std::string before = schemaText();
    migrate();
    EXPECT_EQ(schemaText(), before);
}

TEST_F(DatabaseMigration, MissingTableIsCreatedWhileOthersOnlyGainWhatTheyLack) {
    migrate();
    // Dropping a table removes its indexes too, so the migration has to bring back all three along
    // with the 14 columns.
    db->execute("DROP TABLE stock_movements");
    db->execute("INSERT INTO units (id, name) VALUES ('u1', 'حبة')");
    migrate();
    EXPECT_EQ(columnsOf("stock_movements").size(), 14u);
    EXPECT_EQ(indexesOf("stock_movements").size(), 3u);
    // The row survives only if the existing table was left in place and not created anew.
    EXPECT_EQ(db->queryValue("SELECT name FROM units WHERE id = 'u1'"), "حبة");
}

TEST_F(DatabaseMigration, PrimaryUnitsGetFactorOne) {
    migrate();
    // Item i1 has u1 as its primary unit with the wrong factor 6, and u2 as a further unit. Item
    // i2's primary unit already has factor 1. The old marker in lastModified tells which rows the
    // migration wrote to.
    db->executeScript(
        "INSERT INTO items (id, unit) VALUES ('i1', 'u1'), ('i2', 'u3');"
        "INSERT INTO item_units (id, item, qty, syncStatus, lastModified) VALUES"
        " ('u1', 'i1', 6, 1, 'old'), ('u2', 'i1', 12, 1, 'old'), ('u3', 'i2', 1, 1, 'old');");
    migrate();
    const auto rows = db->query("SELECT id, qty, syncStatus, lastModified != 'old' AS touched FROM item_units ORDER BY id");
    // The corrected row also gets sync status 0 and a new time. The other two keep theirs, so a
    // repeated migration doesn't mark correct units as changed.
    EXPECT_EQ(rows[0].dump(), R"({"id":"u1","qty":1.0,"syncStatus":0,"touched":1})");
    EXPECT_EQ(rows[1].dump(), R"({"id":"u2","qty":12.0,"syncStatus":1,"touched":0})");  // not a primary unit
    EXPECT_EQ(rows[2].dump(), R"({"id":"u3","qty":1.0,"syncStatus":1,"touched":0})");   // already 1
}

TEST_F(DatabaseMigration, FailingStatementStopsTheMigrationAndKeepsWhatRan) {
    migrate();
    // Two users share a username while the index lost its uniqueness: it cannot be rebuilt.
    db->execute("DROP INDEX idx_users_username");
    db->execute("INSERT INTO users (id, username) VALUES ('a', 'same'), ('b', 'same')");
    db->execute("CREATE INDEX idx_users_username ON users (username)");
    db->execute("DROP INDEX idx_items_type");  // a later table
    // The error reaches the caller and there is no rollback. The rebuild had already dropped the
    // plain index, so the table is left with neither version, and the missing index on items stays
    // missing because the run ended at users.
    EXPECT_THROW(migrate(), SqliteError);
    EXPECT_FALSE(indexesOf("users").count("idx_users_username"));  // dropped before the failure
    EXPECT_FALSE(indexesOf("items").count("idx_items_type"));       // later tables are not reached
}

TEST_F(DatabaseMigration, DeclaredNamesAreQuotedInEveryStatement) {
    // A list of its own replaces the real declarations. Every name but id contains double quotes,
    // which SQL needs doubled inside a quoted identifier.
    const std::vector<DatabaseTable> odd = {
        {"odd \"table\"",
         {DatabaseColumn("id", ColumnType::text).withPrimaryKey().withNotNull(),
          DatabaseColumn("a\"b", ColumnType::integer).withDefault(7)},
         {DatabaseIndex{"idx \"odd\"", "odd \"table\"", {"a\"b"}, false}}},
    };
    // The table exists without its second column and its index, so the migration must add both
    // using the quoted names.
    db->execute(R"(CREATE TABLE "odd ""table""" (id TEXT PRIMARY KEY NOT NULL))");
    db->execute(R"(INSERT INTO "odd ""table""" (id) VALUES ('r'))");
    AutoMigration(db.get(), odd).autoMigrate();
    EXPECT_EQ(columnsOf("odd \"table\""), (std::vector<std::string>{"id", "a\"b"}));
    EXPECT_TRUE(indexesOf("odd \"table\"").count("idx \"odd\""));
    // The row is older than the column, so 7 is the declared default.
    EXPECT_EQ(db->queryValue(R"(SELECT "a""b" FROM "odd ""table""")"), 7);
}

TEST(DatabaseMigrationFlags, UniqueFlagOfTheIndexPragma) {
    // Only 1 counts as unique, as a number or as text. The 1.5 case fails if the value is cut to
    // an integer first, and 2 fails if any nonzero number is accepted.
    const std::vector<std::pair<Json, bool>> cases = {
        {Json(1), true}, {Json("1"), true}, {Json(0), false}, {Json("0"), false},
        {Json(2), false}, {Json(nullptr), false}, {Json("true"), false}, {Json(1.5), false},
    };
    for (const auto& [value, unique] : cases) EXPECT_EQ(AutoMigration::isUniqueFlag(value), unique) << value.dump();
}

TEST(DatabaseMigrationFlags, WithoutADatabaseNothingHappens) {
    const auto tables = TableDefinitions::getAllTables();
    // A null database makes the migration return quietly, without an exception.
    EXPECT_NO_THROW(AutoMigration(nullptr, tables).autoMigrate());
}

}  // namespace
