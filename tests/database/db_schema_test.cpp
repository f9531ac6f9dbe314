/*
 * Pins the declared schema at three levels: the SQL text generated for columns, tables and
 * indexes, the declarations returned by getAllTables, and the behaviour of a real SQLite file
 * built from them. The plain tests work on values in memory, while the DatabaseSchema fixture
 * builds a database for each test by running a table's create statement and then its index
 * statements. kDeclaredTables is the shared expectation, compared once with the declarations and
 * once with the live file, so a schema change has to be made there too. Constraint tests go
 * through the fixture's insert helper, which turns a thrown SqliteError into a result code. The
 * last test reads SQLite's query plans to see which index a query gets.
 */
#include "korvi_shared/database/schema/database_table.h"
#include "korvi_shared/database/schema/table_definitions.h"
#include "korvi_shared/database/sqlite_database.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sqlite3.h>

#include <set>

using namespace korvi;

namespace {

// ---------------------------------------------------------------------------------------------
// Generated SQL

TEST(DatabaseSchemaSql, ColumnClausesComeInTheirFixedOrder) {
    struct Case {
        DatabaseColumn column;
        const char* sql;
    };
    // The order of the with... calls must not matter: withDefault("draft").withNotNull() still
    // writes NOT NULL before DEFAULT, and withAutoIncrement() before withPrimaryKey() still writes
    // PRIMARY KEY first. A string default is always written as a quoted literal, so
    // CURRENT_TIMESTAMP becomes plain text and not SQLite's clock keyword. Numeric defaults keep
    // the type they were given: 0.0 gives "0.0" and 0 gives "0", even on a REAL column.
    const std::vector<Case> cases = {
        {DatabaseColumn("id", ColumnType::text).withPrimaryKey().withNotNull(), R"("id" TEXT PRIMARY KEY NOT NULL)"},
        {DatabaseColumn("id", ColumnType::integer).withAutoIncrement().withPrimaryKey(),
         R"("id" INTEGER PRIMARY KEY AUTOINCREMENT)"},
        {DatabaseColumn("status", ColumnType::text).withDefault("draft").withNotNull(),
         R"("status" TEXT NOT NULL DEFAULT 'draft')"},
        {DatabaseColumn("lastModified", ColumnType::datetime).withDefault("CURRENT_TIMESTAMP"),
         R"("lastModified" DATETIME DEFAULT 'CURRENT_TIMESTAMP')"},
        {DatabaseColumn("category", ColumnType::text).withNotNull().withDefault(""),
         R"("category" TEXT NOT NULL DEFAULT '')"},
        {DatabaseColumn("reorderIndex", ColumnType::integer).withDefault(9999), R"("reorderIndex" INTEGER DEFAULT 9999)"},
        {DatabaseColumn("total", ColumnType::real).withDefault(0.0), R"("total" REAL DEFAULT 0.0)"},
        {DatabaseColumn("amount", ColumnType::real).withDefault(0), R"("amount" REAL DEFAULT 0)"},
        {DatabaseColumn("rate", ColumnType::real).withDefault(2.5), R"("rate" REAL DEFAULT 2.5)"},
        {DatabaseColumn("data", ColumnType::blob), R"("data" BLOB)"},
        {DatabaseColumn("note", ColumnType::text).withDefault("it's"), R"("note" TEXT DEFAULT 'it''s')"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.column.sql(), c.sql);
}

// Covers both ways a table reaches its declared form: the full statements for a new database, and
// the ALTER and index statements that fill the gaps of an existing one. The lists passed to the
// two alter methods name what the database already has, and the result is what must still be
// added.
TEST(DatabaseSchemaSql, TableAndIndexStatements) {
    // One plain two-column index and one unique index, so that both the column list and the UNIQUE
    // keyword show up in the generated text.
    const DatabaseTable table{
        "units",
        {DatabaseColumn("id", ColumnType::text).withPrimaryKey().withNotNull(), DatabaseColumn("name", ColumnType::text),
         DatabaseColumn("nameEn", ColumnType::text)},
        {DatabaseIndex{"idx_units_name", "units", {"name", "nameEn"}, false},
         DatabaseIndex{"idx_units_unique", "units", {"nameEn"}, true}}};
    // The text is compared whole, so spacing, quoting and the closing semicolon are part of the
    // expectation.
    EXPECT_EQ(table.createSql(), R"(CREATE TABLE IF NOT EXISTS "units" ("id" TEXT PRIMARY KEY NOT NULL, "name" TEXT, "nameEn" TEXT);)");
    EXPECT_EQ(table.createIndexesSql(),
              (std::vector<std::string>{R"(CREATE INDEX IF NOT EXISTS "idx_units_name" ON "units" ("name", "nameEn");)",
                                        R"(CREATE UNIQUE INDEX IF NOT EXISTS "idx_units_unique" ON "units" ("nameEn");)"}));
    // Exact, case-sensitive names; declaration order.
    EXPECT_EQ(table.generateAlterSql({"id", "NAMEEN"}),
              (std::vector<std::string>{R"(ALTER TABLE "units" ADD COLUMN "name" TEXT;)",
                                        R"(ALTER TABLE "units" ADD COLUMN "nameEn" TEXT;)"}));
    // The order of the existing names is irrelevant, and a column the declaration does not know
    // ("extra") is left alone: nothing is dropped, so the list comes back empty.
    EXPECT_TRUE(table.generateAlterSql({"nameEn", "name", "id", "extra"}).empty());
    // Indexes are matched by name alone. idx_units_name is present and is skipped, idx_other is
    // unknown and is ignored, which leaves only the unique index to create.
    EXPECT_EQ(table.generateIndexAlterSql({"idx_units_name", "idx_other"}),
              (std::vector<std::string>{R"(CREATE UNIQUE INDEX IF NOT EXISTS "idx_units_unique" ON "units" ("nameEn");)"}));
    EXPECT_EQ(columnTypeName(ColumnType::datetime), "ColumnType.datetime");
}

// ---------------------------------------------------------------------------------------------
// The declared tables

// Table order and column counts as the schema fixes them.
const std::vector<std::pair<std::string, int>> kDeclaredTables = {
    {"users", 7},           {"categories", 9},         {"restaurant_tables", 7},   {"items", 18},
    {"item_units", 14},     {"units", 5},              {"accounts", 17},           {"sessions", 7},
    {"sales", 31},          {"sales_items", 17},       {"purchases", 18},          {"purchases_items", 16},
    {"bonds", 14},          {"journal_entries", 12},   {"journal_entry_lines", 9}, {"device", 49},
    {"stock_movements", 14}, {"fixed_assets", 20},     {"depreciation_runs", 11},  {"financial_periods", 24},
    {"sync_queue", 8},      {"sync_metadata", 6},      {"pos_printers", 14},       {"price_previews", 12},
    {"price_preview_items", 11}, {"fee_definitions", 17}, {"sell_fees", 15},        {"stocktakes", 11},
    {"stocktake_lines", 11}, {"cost_centers", 8},      {"boms", 11},               {"bom_items", 8},
    {"work_orders", 15},    {"work_order_materials", 8}, {"pos_terminals", 9},     {"ack_queue", 2}, {"refused_records", 7},
};

// Compares the declarations with kDeclaredTables position by position, so moving a table fails as
// surely as adding or losing a column. Along the way it checks that column and index names are
// unique and that an index refers only to its own table's columns.
TEST(DatabaseSchemaDeclaration, ThirtySixTablesInOrderWithTheirColumnCounts) {
    const auto tables = TableDefinitions::getAllTables();
    // Must be fatal: the loop below uses one position for both lists and would read past the end
    // of the shorter one.
    ASSERT_EQ(tables.size(), kDeclaredTables.size());
    // Kept outside the loop because SQLite index names are shared by the whole database. With
    // CREATE INDEX IF NOT EXISTS a second index of the same name would be skipped without an
    // error, even if it belonged to another table.
    std::set<std::string> indexNames;
    for (size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i].name, kDeclaredTables[i].first) << "position " << i;
        EXPECT_EQ(int(tables[i].columns.size()), kDeclaredTables[i].second) << tables[i].name;
        // Started afresh for each table, since two tables may both have a column such as "id".
        std::set<std::string> columnNames;
        // insert().second is false when the name is already in the set, which is how a repeated
        // column shows itself. The set is filled completely here before the index columns are
        // looked up in it.
        for (const auto& c : tables[i].columns) EXPECT_TRUE(columnNames.insert(c.name).second) << tables[i].name << "." << c.name;
        for (const auto& index : tables[i].indexes) {
            EXPECT_TRUE(indexNames.insert(index.name).second) << index.name << " declared twice";
            // An index carries its table name separately from the table that holds it, so the two
            // could drift apart and the index would be created on the wrong table.
            EXPECT_EQ(index.tableName, tables[i].name) << index.name;
            for (const auto& c : index.columns) EXPECT_TRUE(columnNames.count(c)) << index.name << " names " << c;
        }
    }
}

// Callers may ask for the declarations more than once, so a second call must not pick up anything
// from the first. The generated SQL stands in for the whole declaration: a change in a name, type,
// default or index column would show in the text.
TEST(DatabaseSchemaDeclaration, EachCallBuildsTheSameDeclaration) {
    const auto a = TableDefinitions::getAllTables();
    const auto b = TableDefinitions::getAllTables();
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].createSql(), b[i].createSql());
        EXPECT_EQ(a[i].createIndexesSql(), b[i].createIndexesSql());
    }
}

// An index whose columns lead another index of the same table only adds a page write to every
// insert: the longer index serves its queries. A unique one enforces something and may stay, and a
// partial one holds a few rows that a full index would make a query walk past.
TEST(DatabaseSchemaDeclaration, NoPlainIndexRepeatsTheLeadingColumnsOfAnother) {
    for (const auto& table : TableDefinitions::getAllTables()) {
        for (const auto& shorter : table.indexes) {
            // Only the shorter index is tested for being unique or partial. The longer one may be
            // of either kind and still counts as a match.
            if (shorter.unique || !shorter.where.empty()) continue;
            for (const auto& longer : table.indexes) {
                // Addresses tell an index from itself. The length test also protects the
                // comparison below, which reads as many columns from the longer index as the
                // shorter one has.
                if (&shorter == &longer || longer.columns.size() <= shorter.columns.size()) continue;
                // For example, an index on (itemUnit) leads one on (itemUnit, createdAt), but an
                // index on (createdAt) does not, because the comparison starts at the first
                // column.
                const bool leads = std::equal(shorter.columns.begin(), shorter.columns.end(), longer.columns.begin());
                EXPECT_FALSE(leads) << table.name << ": " << shorter.name << " leads " << longer.name;
            }
        }
    }
}

// A database created from the declarations, for the on-disk behaviour of the schema.
class DatabaseSchema : public ::testing::Test {
protected:
    // The tables have to exist before their indexes, so each table's index statements follow its
    // own create statement. A failing statement throws out of SetUp, and the test then fails
    // before its body runs.
    void SetUp() override {
        db = std::make_unique<SqliteDatabase>(env.file("schema.db"));
        for (const auto& table : TableDefinitions::getAllTables()) {
            db->execute(table.createSql());
            for (const auto& sql : table.createIndexesSql()) db->execute(sql);
        }
    }
    // Runs an insert; returns the extended result code, or SQLITE_OK.
    int insert(const std::string& sql) {
        // Only SqliteError is turned into a return value; any other exception goes on to fail the
        // test.
        try {
            db->execute(sql);
            return SQLITE_OK;
        } catch (const SqliteError& e) {
            // The extended code tells the constraints apart, for example SQLITE_CONSTRAINT_UNIQUE
            // from SQLITE_CONSTRAINT_NOTNULL, where the primary code would be SQLITE_CONSTRAINT
            // for both.
            return e.code();
        }
    }

    // Declared before db because members are destroyed in reverse order: the connection is closed
    // first, and only then does the environment that supplied its path go away.
    test::TempAppSupport env;
    std::unique_ptr<SqliteDatabase> db;
};

// The declaration test counts columns in memory; this one counts what SQLite really created from
// the SQL.
TEST_F(DatabaseSchema, LiveColumnCountsMatchTheDeclaration) {
    for (const auto& [table, columns] : kDeclaredTables) {
        EXPECT_EQ(int(db->query("PRAGMA table_info(" + quoteIdentifier(table) + ")").size()), columns) << table;
    }
    // Three fixed points of the column order: the first column, position 20 counted from zero, and
    // the last. A column inserted near the front would shift the middle one even if the total were
    // adjusted.
    const auto salesColumns = db->query("PRAGMA table_info(sales)");
    EXPECT_EQ(salesColumns.front()["name"], "id");
    EXPECT_EQ(salesColumns[20]["name"], "orderType");
    EXPECT_EQ(salesColumns.back()["name"], "zatcaReportedAt");
}

// SQLite applies a default only when the insert leaves the column out; an explicit NULL would not
// trigger it. The inserts therefore name few columns, and the queries read back some of those that
// were left out.
TEST_F(DatabaseSchema, OmittedColumnsTakeTheirDeclaredDefaults) {
    db->execute("INSERT INTO sales (id) VALUES ('s1')");
    db->execute("INSERT INTO stocktakes (id, reference) VALUES ('st1', 'r')");
    db->execute("INSERT INTO boms (id, itemId) VALUES ('b1', 'i1')");
    db->execute("INSERT INTO sales_items (id) VALUES ('l1')");
    db->execute("INSERT INTO journal_entries (id, date, type, user, userName, createdAt) VALUES ('j1', 'd', 't', 'u', 'n', 'c')");
    db->execute(
        "INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, taxPerc) "
        "VALUES ('d1', 'u1', 'c', 's', '000000000', '000000000', '000000000', 15)");
    db->execute(
        "INSERT INTO financial_periods (id, periodName, startDate, endDate, createdAt) VALUES ('f1', 'p', 'a', 'b', 'c')");

    struct Case {
        const char* sql;
        Json expected;
    };
    // lastModified and createdAt come back as the words CURRENT_TIMESTAMP, because the declared
    // default is a quoted string.
    const std::vector<Case> cases = {
        {"SELECT status, orderType, lastModified, syncStatus FROM sales",
         Json::parse(R"({"status":"closed","orderType":"dineIn","lastModified":"CURRENT_TIMESTAMP","syncStatus":0})")},
        {"SELECT status, createdAt FROM stocktakes", Json::parse(R"({"status":"draft","createdAt":"CURRENT_TIMESTAMP"})")},
        {"SELECT revision, isActive, productionMode FROM boms",
         Json::parse(R"({"revision":1,"isActive":1,"productionMode":"auto"})")},
        {"SELECT category, extras, discount FROM sales_items", Json::parse(R"({"category":"","extras":"","discount":0.0})")},
        {"SELECT serialNo FROM journal_entries", Json::parse(R"({"serialNo":""})")},
        {"SELECT currentJournalEntry, closeEvery, lastClosing, createdAt FROM device",
         Json::parse(R"({"currentJournalEntry":"000000001","closeEvery":3,"lastClosing":"2025-05-12 00:00:00","createdAt":"2025-05-12 00:00:00"})")},
        {"SELECT status, totalRevenue, totalEquity, beginningInventoryValue, isYearEnd FROM financial_periods",
         Json::parse(R"({"status":"open","totalRevenue":0.0,"totalEquity":0.0,"beginningInventoryValue":0.0,"isYearEnd":0})")},
        // REAL affinity reads both as 0.0; the declared defaults themselves differ.
        {"SELECT group_concat(dflt_value, '|') AS d FROM pragma_table_info('financial_periods') "
         "WHERE name IN ('totalRevenue', 'beginningInventoryValue')",
         Json::parse(R"({"d":"0.0|0"})")},
    };
    // Each query reads a table that holds one row at this point, so queryOne needs no WHERE or
    // ORDER BY to be definite.
    for (const auto& c : cases) {
        const auto row = db->queryOne(c.sql);
        // Fatal because the row is dereferenced on the next line.
        ASSERT_TRUE(row) << c.sql;
        EXPECT_EQ(row->dump(), c.expected.dump()) << c.sql;  // dump() tells 0 from 0.0
    }
}

// Checks both sides of uniqueness: columns where a repeated value must be refused, and columns
// where it must be accepted. The expected codes also separate a primary key clash from a clash in
// a unique index.
TEST_F(DatabaseSchema, UniquenessIsWhereTheSchemaPutsIt) {
    // The inserts before the last one prepare the state and must succeed; lastResult is the code
    // expected from the last.
    struct Case {
        const char* label;
        std::vector<std::string> inserts;
        int lastResult;
    };
    const std::string device =
        "INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, taxPerc) VALUES ";
    const std::string period = "INSERT INTO financial_periods (id, periodName, startDate, endDate, createdAt) VALUES ";
    // All cases run against one database and their rows stay, so ids must not be reused between
    // cases. Within a case only the column under test repeats: users.id uses 'u3' twice with
    // different usernames, and the deviceUuid case gives each row its own token. Two terminals
    // without a deviceUuid are accepted because a unique index in SQLite treats NULLs as different
    // from one another.
    const std::vector<Case> cases = {
        {"sales.invoiceNo", {"INSERT INTO sales (id, invoiceNo) VALUES ('s1', '')", "INSERT INTO sales (id, invoiceNo) VALUES ('s2', '')"}, SQLITE_OK},
        {"users.username", {"INSERT INTO users (id, username) VALUES ('u1', 'ali')", "INSERT INTO users (id, username) VALUES ('u2', 'ali')"}, SQLITE_CONSTRAINT_UNIQUE},
        {"users.id", {"INSERT INTO users (id, username) VALUES ('u3', 'a')", "INSERT INTO users (id, username) VALUES ('u3', 'b')"}, SQLITE_CONSTRAINT_PRIMARYKEY},
        {"accounts.accountNo", {"INSERT INTO accounts (id, accountNo) VALUES ('a1', '121')", "INSERT INTO accounts (id, accountNo) VALUES ('a2', '121')"}, SQLITE_CONSTRAINT_UNIQUE},
        {"journal_entries.serialNo",
         {"INSERT INTO journal_entries (id, date, type, user, userName, createdAt) VALUES ('j1', 'd', 't', 'u', 'n', 'c')",
          "INSERT INTO journal_entries (id, date, type, user, userName, createdAt) VALUES ('j2', 'd', 't', 'u', 'n', 'c')"}, SQLITE_OK},
        {"item_units.serialNo", {"INSERT INTO item_units (id, serialNo) VALUES ('iu1', '628')", "INSERT INTO item_units (id, serialNo) VALUES ('iu2', '628')"}, SQLITE_OK},
        {"price_previews.previewNo",
         {"INSERT INTO price_previews (id, previewNo, user, userName, createdAt) VALUES ('p1', 'PV-1', 'u', 'n', 'c')",
          "INSERT INTO price_previews (id, previewNo, user, userName, createdAt) VALUES ('p2', 'PV-1', 'u', 'n', 'c')"}, SQLITE_CONSTRAINT_UNIQUE},
        {"financial_periods dates", {period + "('f1', 'p', 'a', 'b', 'c')", period + "('f2', 'q', 'a', 'b', 'c')"}, SQLITE_CONSTRAINT_UNIQUE},
        // A month is run per asset: several runs share it.
        {"depreciation_runs month",
         {"INSERT INTO depreciation_runs (id, year, month, runAt, runByUser, journalEntryId, assetCount, totalAmount) VALUES ('r1', 2025, 3, 'x', 'u', 'j', 1, 1.0)",
          "INSERT INTO depreciation_runs (id, year, month, runAt, runByUser, journalEntryId, assetCount, totalAmount) VALUES ('r2', 2025, 3, 'x', 'u', 'j', 1, 1.0)"}, SQLITE_OK},
        {"device.uuid", {device + "('d1', 'U', 'c', 's', '0', '0', '0', 15)", device + "('d2', 'U', 'c', 's', '0', '0', '0', 15)"}, SQLITE_CONSTRAINT_UNIQUE},
        {"pos_terminals.token", {"INSERT INTO pos_terminals (id, nickname, token) VALUES ('t1', 'a', 'T')", "INSERT INTO pos_terminals (id, nickname, token) VALUES ('t2', 'b', 'T')"}, SQLITE_CONSTRAINT_UNIQUE},
        {"pos_terminals.deviceUuid", {"INSERT INTO pos_terminals (id, nickname, token, deviceUuid) VALUES ('t3', 'a', 'T3', 'D')", "INSERT INTO pos_terminals (id, nickname, token, deviceUuid) VALUES ('t4', 'b', 'T4', 'D')"}, SQLITE_CONSTRAINT_UNIQUE},
        {"pos_terminals null deviceUuid", {"INSERT INTO pos_terminals (id, nickname, token) VALUES ('t5', 'a', 'T5')", "INSERT INTO pos_terminals (id, nickname, token) VALUES ('t6', 'b', 'T6')"}, SQLITE_OK},
        {"ack_queue.actionId", {"INSERT INTO ack_queue (actionId, queuedAt) VALUES ('x', 1)", "INSERT INTO ack_queue (actionId, queuedAt) VALUES ('x', 2)"}, SQLITE_CONSTRAINT_PRIMARYKEY},
    };
    for (const auto& c : cases) {
        // Writing i + 1 < size() keeps the unsigned arithmetic from wrapping round, as size() - 1
        // would on an empty list. With two inserts the loop runs once, for the first.
        for (size_t i = 0; i + 1 < c.inserts.size(); ++i) ASSERT_EQ(insert(c.inserts[i]), SQLITE_OK) << c.label;
        EXPECT_EQ(insert(c.inserts.back()), c.lastResult) << c.label;
    }
}

// A missing required value must be refused by the database itself, whatever the calling code does.
TEST_F(DatabaseSchema, RequiredColumnsAreRefusedWhenMissing) {
    // The stock_movements lines leave out itemUnit, type, quantity, user and createdAt in turn, so
    // each of those columns is tested alone. The sales_items line passes NULL outright, because
    // category has a default and leaving it out would succeed. As no insert is meant to succeed,
    // the same id can be used again.
    const std::vector<std::string> refused = {
        "INSERT INTO items (id) VALUES ('i1')",
        "INSERT INTO stock_movements (id, type, quantity, user, createdAt) VALUES ('m', 'IN', 1, 'u', 'c')",
        "INSERT INTO stock_movements (id, itemUnit, quantity, user, createdAt) VALUES ('m', 'i', 1, 'u', 'c')",
        "INSERT INTO stock_movements (id, itemUnit, type, user, createdAt) VALUES ('m', 'i', 'IN', 'u', 'c')",
        "INSERT INTO stock_movements (id, itemUnit, type, quantity, createdAt) VALUES ('m', 'i', 'IN', 1, 'c')",
        "INSERT INTO stock_movements (id, itemUnit, type, quantity, user) VALUES ('m', 'i', 'IN', 1, 'u')",
        "INSERT INTO sales_items (id, category) VALUES ('l', NULL)",
        "INSERT INTO sell_fees (id) VALUES ('f')",
        "INSERT INTO journal_entries (id, type, user, userName, createdAt) VALUES ('j', 't', 'u', 'n', 'c')",
        "INSERT INTO device (id, companyName, shopName, currentSell, currentBuy, currentBond, taxPerc) VALUES ('d', 'c', 's', '0', '0', '0', 15)",
        "INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond) VALUES ('d', 'u', 'c', 's', '0', '0', '0')",
    };
    // The exact code matters: a misspelt column or table would also be refused, but with a
    // different code, and would fail here.
    for (const auto& sql : refused) EXPECT_EQ(insert(sql), SQLITE_CONSTRAINT_NOTNULL) << sql;
}

// Ids that only grow let the queue be read in order of arrival, even after entries have been
// removed.
TEST_F(DatabaseSchema, SyncQueueIdsGrowAndAreNeverReused) {
    const std::string add = "INSERT INTO sync_queue (tableName, recordId, operation) VALUES ('sales', 'r', 'CREATE')";
    db->execute(add);
    db->execute(add);
    // Removing the highest id is the telling case. Without AUTOINCREMENT, SQLite would take the
    // largest remaining id, 1, and hand out 2 again; with it the used maximum is remembered and
    // the next id is 3.
    db->execute("DELETE FROM sync_queue WHERE id = 2");
    db->execute(add);
    const auto ids = db->query("SELECT id FROM sync_queue ORDER BY id");
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0]["id"], 1);
    EXPECT_EQ(ids[1]["id"], 3);
}

// The ids say nothing about order here, so the rowid has to carry it. This works only while the
// table keeps its implicit rowid, which a WITHOUT ROWID table would not have.
TEST_F(DatabaseSchema, JournalLinesComeBackInInsertionOrder) {
    const std::string add =
        "INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName) VALUES (?, 'j', 'a', '1', 'n')";
    // The ids are out of alphabetical order: sorting by id would give 00, 7a, ff, so a result in
    // that order would fail the checks below.
    for (const char* id : {"ff", "00", "7a"}) db->execute(add, Json::array({id}));
    const auto rows = db->query("SELECT id FROM journal_entry_lines WHERE journalEntryId = 'j' ORDER BY rowid");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["id"], "ff");
    EXPECT_EQ(rows[1]["id"], "00");
    EXPECT_EQ(rows[2]["id"], "7a");
}

}  // namespace

// The queries that once had an index of their own still search by index, and the partial indexes
// serve the queries they are made for.
TEST_F(DatabaseSchema, QueriesOfRetiredIndexesStillSearchByIndex) {
    // The index text is searched for inside the plan, so a name prefix is enough:
    // "idx_sales_status_" accepts whichever index starting that way the planner chooses.
    const struct {
        const char* sql;
        const char* index;
    } cases[] = {
        {"SELECT * FROM sales_items WHERE invoiceId=?", "idx_sales_items_invoiceId_item"},
        {"SELECT * FROM purchases_items WHERE invoiceId = ?", "idx_purchases_items_invoiceId_item"},
        // Any of the indexes led by the status.
        {"SELECT COUNT(*) FROM sales WHERE status < 'closed'", "idx_sales_status_"},
        {"SELECT id FROM sales WHERE status = 'open'", "idx_sales_status_"},
        {"SELECT * FROM stock_movements WHERE itemUnit = ?", "idx_stock_movements_itemUnit_createdAt"},
        {"SELECT * FROM journal_entries WHERE id IN (SELECT journalEntryId FROM journal_entry_lines WHERE accountId = ?)",
         "idx_jel_accountId_je_amounts"},
        {"UPDATE journal_entry_lines SET accountId = ? WHERE accountId = ?", "idx_jel_accountId_je_amounts"},
        {"SELECT id, operation FROM sync_queue WHERE tableName = ? AND recordId = ? ORDER BY id", "idx_sync_queue_record"},
        {"DELETE FROM sync_queue WHERE tableName = ? AND recordId = ?", "idx_sync_queue_record"},
        {"SELECT id FROM sales t WHERE t.syncStatus = 0 AND NOT EXISTS "
         "(SELECT 1 FROM sync_queue q WHERE q.tableName = ? AND q.recordId = t.id)",
         "idx_sync_queue_record"},
        {"SELECT id, tableName, recordId FROM sync_queue ORDER BY createdAt, id", "idx_sync_queue_created"},
        // The partial indexes serve a query for one value.
        {"SELECT id, name, nameEn, qty, lowStockThreshold FROM items WHERE qtyReminderEnabled = 1 AND lowStockThreshold > 0"
         " AND qty <= lowStockThreshold ORDER BY qty ASC",
         "idx_items_lowStock"},
        {"SELECT * FROM sales WHERE customer = ?", "idx_sales_customer"},
        {"SELECT * FROM sales WHERE (invoiceId = ? AND type = ?) AND status = 'closed'", "idx_sales_invoiceId"},
        {"SELECT * FROM sales WHERE tableId = ?", "idx_sales_table"},
        {"SELECT * FROM journal_entry_lines WHERE costCenter = ?", "idx_jel_costCenter"},
        {"SELECT * FROM stock_movements WHERE type = ? AND itemUnit = ?", "idx_stock_movements_itemUnit_createdAt"},
        {"SELECT * FROM stock_movements WHERE type = ? AND createdAt >= ? AND createdAt <= ?", "idx_stock_movements_createdAt"},
        // The sales list in order of amount reads the first page of the sorted whole.
        {"SELECT id FROM sales WHERE status = 'closed' ORDER BY total DESC LIMIT 12 OFFSET 0", "idx_sales_status_total_id"},
        // The fixed-asset register's page and count.
        {"SELECT * FROM fixed_assets WHERE status = ? ORDER BY acquisitionDate DESC LIMIT 15 OFFSET 30", "idx_fixed_assets_status_acquired"},
        {"SELECT COUNT(*) FROM fixed_assets WHERE status = ?", "idx_fixed_assets_status_acquired"},
    };
    for (const auto& c : cases) {
        const std::string sql = c.sql;
        // The round brackets select the constructor that makes an array of that many copies of
        // "x"; braces would build a two-element array from the count and the text. A query with no
        // placeholder gets an empty array. Counting question marks works because none of these
        // queries has one inside a string literal.
        const Json args(std::count(sql.begin(), sql.end(), '?'), "x");
        std::string plan;
        // EXPLAIN QUERY PLAN describes a statement without running it, so the UPDATE and DELETE
        // cases change nothing. A query with a subquery has several plan rows, which are joined so
        // that the index may appear in any of them.
        for (const auto& row : db->query("EXPLAIN QUERY PLAN " + sql, args)) plan += row["detail"].get<std::string>() + "\n";
        // SQLite writes COVERING when the index alone holds all the columns the query needs. Both
        // wordings count, and so does a scan that walks the index in order, as for a query with
        // only an ORDER BY.
        const bool byIndex = plan.find(std::string("USING INDEX ") + c.index) != std::string::npos ||
                             plan.find(std::string("USING COVERING INDEX ") + c.index) != std::string::npos;
        EXPECT_TRUE(byIndex) << c.sql << "\n" << plan;
    }
}
