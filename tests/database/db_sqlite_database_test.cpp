/*
 * Exercises the SQLite wrapper against real files: how values are bound and read back, which
 * errors it throws, and how transactions, batches, lock waiting, cached statements and identifier
 * quoting behave. The fixture opens a database for each test and creates one small table, t, whose
 * constraints the tests break deliberately. Many tests follow the same path: make a call fail,
 * catch or expect the SqliteError, then read the table to see what was kept. Two further groups
 * need no table and test quoting and opening on their own.
 */
#include "korvi_shared/database/sqlite_database.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <thread>

using korvi::Json;
using korvi::SqliteDatabase;
using korvi::SqliteError;
using korvi::SqliteTransaction;

namespace {

// The table gives each kind of constraint one column: id for the primary key, code for the unique
// index and note for NOT NULL. Since note has a default, inserts can leave it out and fail only
// where a test wants them to.
class DatabaseSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<SqliteDatabase>(env.file("t.db"));
        // executeScript is used because the text holds two statements, which execute refuses.
        db->executeScript(
            "CREATE TABLE t (id TEXT PRIMARY KEY NOT NULL, code TEXT, n INTEGER, r REAL, note TEXT NOT NULL DEFAULT '');"
            "CREATE UNIQUE INDEX idx_t_code ON t (code);");
    }
    int64_t count() { return db->queryValue("SELECT COUNT(*) FROM t").get<int64_t>(); }

    // The lock test asks for "t.db" again to open a second connection, so the same name has to
    // lead to the same file within a test.
    korvi::test::TempAppSupport env;
    std::unique_ptr<SqliteDatabase> db;
};

// A bare "SELECT ?" has no column type that could convert the value, so what comes back shows the
// binding itself.
TEST_F(DatabaseSqlite, BoundValuesComeBackWithTheirStorageType) {
    struct Case {
        const char* label;
        Json value;
        Json expected;
    };
    // The large integer is 2^53 + 1, which a double cannot hold: passing through one would return
    // 9007199254740992. SQLite has no boolean storage type, so true and false come back as the
    // integers 1 and 0. Empty text must stay text and not turn into null.
    const std::vector<Case> cases = {
        {"integer", Json(42), Json(42)},
        {"negative integer", Json(-7), Json(-7)},
        {"large integer", Json(int64_t(9007199254740993)), Json(int64_t(9007199254740993))},
        {"real", Json(15.0), Json(15.0)},
        {"fraction", Json(0.1), Json(0.1)},
        {"text", Json("abc"), Json("abc")},
        {"arabic text", Json("تكلفة البضاعة"), Json("تكلفة البضاعة")},
        {"empty text", Json(""), Json("")},
        {"text with quote", Json("it's \"x\""), Json("it's \"x\"")},
        {"null", Json(nullptr), Json(nullptr)},
        {"true", Json(true), Json(1)},
        {"false", Json(false), Json(0)},
    };
    for (const auto& c : cases) {
        const Json got = db->queryValue("SELECT ?", Json::array({c.value}));
        // Json compares numbers by value, so 42 and 42.0 would be equal here; the type check that
        // follows tells them apart.
        EXPECT_EQ(got, c.expected) << c.label;
        EXPECT_EQ(got.type(), c.expected.type()) << c.label;  // 15.0 stays a real, 42 an integer
    }
}

TEST_F(DatabaseSqlite, RowsAreObjectsInColumnOrder) {
    db->execute("INSERT INTO t (id, code, n, r) VALUES (?, ?, ?, ?)", Json::array({"a", "X1", 3, 2.5}));
    // The columns are asked for in an order that is neither the table's nor alphabetical, so only
    // a row that keeps the order of the SELECT can pass.
    const auto rows = db->query("SELECT r, id, n, code, note FROM t");
    ASSERT_EQ(rows.size(), 1u);
    std::vector<std::string> keys;
    for (auto it = rows[0].begin(); it != rows[0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"r", "id", "n", "code", "note"}));
    EXPECT_EQ(rows[0], Json::parse(R"({"r":2.5,"id":"a","n":3,"code":"X1","note":""})"));
}

TEST_F(DatabaseSqlite, ConstraintFailuresCarryTheirExtendedCode) {
    db->execute("INSERT INTO t (id, code) VALUES ('a', 'X1')");
    struct Case {
        const char* label;
        const char* sql;
        int code;
        const char* messageStart;
    };
    // Each statement breaks exactly one rule against the row ('a', 'X1'): the first repeats only
    // the id, the second only the code. SQLite words both as "UNIQUE constraint failed", so it
    // takes the extended code to separate them.
    const std::vector<Case> cases = {
        {"primary key", "INSERT INTO t (id, code) VALUES ('a', 'X2')", SQLITE_CONSTRAINT_PRIMARYKEY,
         "UNIQUE constraint failed: t.id"},
        {"unique index", "INSERT INTO t (id, code) VALUES ('b', 'X1')", SQLITE_CONSTRAINT_UNIQUE,
         "UNIQUE constraint failed: t.code"},
        {"not null", "INSERT INTO t (id, code, note) VALUES ('c', 'X3', NULL)", SQLITE_CONSTRAINT_NOTNULL,
         "NOT NULL constraint failed: t.note"},
    };
    for (const auto& c : cases) {
        try {
            db->execute(c.sql);
            // Reached only if the statement succeeds, which would otherwise pass unnoticed because
            // the checks sit in the catch block.
            ADD_FAILURE() << c.label << ": no error";
        } catch (const SqliteError& e) {
            EXPECT_EQ(e.code(), c.code) << c.label;
            EXPECT_TRUE(e.isConstraint()) << c.label;
            EXPECT_EQ(e.isPrimaryKeyViolation(), c.code == SQLITE_CONSTRAINT_PRIMARYKEY) << c.label;
            EXPECT_EQ(e.isUniqueViolation(), c.code == SQLITE_CONSTRAINT_UNIQUE) << c.label;
            // rfind with position 0 tests whether the message starts with the text, leaving the
            // wrapper free to add more after it.
            EXPECT_EQ(std::string(e.what()).rfind(c.messageStart, 0), 0u) << c.label << ": " << e.what();
            EXPECT_EQ(e.sql(), c.sql) << c.label;
        }
    }
}

TEST_F(DatabaseSqlite, MisusesAreRefusedBeforeTheyReachTheData) {
    struct Case {
        const char* label;
        const char* sql;
        Json args;
    };
    // In the object and array cases the first argument is valid, so the error has to come from the
    // second one.
    const std::vector<Case> cases = {
        {"too few arguments", "INSERT INTO t (id, code) VALUES (?, ?)", Json::array({"a"})},
        {"too many arguments", "INSERT INTO t (id) VALUES (?)", Json::array({"a", "b"})},
        {"object argument", "INSERT INTO t (id, code) VALUES (?, ?)", Json::array({"a", Json::object()})},
        {"array argument", "INSERT INTO t (id, code) VALUES (?, ?)", Json::array({"a", Json::array({1})})},
        {"second statement", "INSERT INTO t (id) VALUES ('z'); DELETE FROM t", Json::array()},
        {"syntax", "INSERT INTO t (id VALUES ('z')", Json::array()},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(db->execute(c.sql, c.args), SqliteError) << c.label;
    }
    // Zero rows also shows that the first half of the two-statement text did not run before the
    // second was refused.
    EXPECT_EQ(count(), 0);
}

TEST_F(DatabaseSqlite, TransactionCommitsOnReturnAndRollsBackOnThrow) {
    db->transaction([&] { db->execute("INSERT INTO t (id) VALUES ('kept')"); });
    // The caller gets the original exception type back after the rollback, not a SqliteError put
    // in its place.
    EXPECT_THROW(db->transaction([&] {
        db->execute("INSERT INTO t (id) VALUES ('lost')");
        throw std::runtime_error("step failed");
    }),
                 std::runtime_error);
    // A failing statement inside also undoes the statements before it.
    EXPECT_THROW(db->transaction([&] {
        db->execute("INSERT INTO t (id) VALUES ('lost2')");
        db->execute("INSERT INTO t (id) VALUES ('kept')");
    }),
                 SqliteError);
    // Only the first transaction left a row. 'lost2' was inserted without error but went when the
    // repeated 'kept' broke the primary key.
    EXPECT_EQ(db->query("SELECT id FROM t"), (std::vector<Json>{Json::parse(R"({"id":"kept"})")}));
    // A connection left inside a transaction would make later writes part of it, so the failures
    // above must have closed theirs.
    EXPECT_FALSE(db->inTransaction());
}

// SQLite refuses a BEGIN inside an open transaction, so a nested call has to keep its own undo
// point within the outer one.
TEST_F(DatabaseSqlite, InnerTransactionRollsBackAloneInsideAnOuterOne) {
    db->transaction([&] {
        db->execute("INSERT INTO t (id) VALUES ('outer')");
        // The exception is caught inside the outer function. If it escaped, the outer transaction
        // would roll back too and 'outer' would be lost.
        try {
            db->transaction([&] {
                db->execute("INSERT INTO t (id) VALUES ('inner')");
                throw std::runtime_error("inner failed");
            });
        } catch (const std::runtime_error&) {
        }
        // A second nested call after a failed one shows that the rollback left the outer
        // transaction open and usable.
        db->transaction([&] { db->execute("INSERT INTO t (id) VALUES ('inner2')"); });
    });
    const auto ids = db->query("SELECT id FROM t ORDER BY id");
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0]["id"], "inner2");
    EXPECT_EQ(ids[1]["id"], "outer");
}

// The guard ties the transaction to a scope: leaving it without commit() undoes the work, which
// covers early returns and exceptions alike.
TEST_F(DatabaseSqlite, GuardWithoutCommitRollsBack) {
    {
        SqliteTransaction txn(*db);
        db->execute("INSERT INTO t (id) VALUES ('x')");
    }
    EXPECT_EQ(count(), 0);
    SqliteTransaction txn(*db);
    db->execute("INSERT INTO t (id) VALUES ('y')");
    txn.commit();
    EXPECT_EQ(count(), 1);
}

// A writer of another connection is waited for in short steps until it commits; a writer that
// holds on past the wait's bound is given up on with SQLite's busy code.
TEST_F(DatabaseSqlite, AWriteLockHeldElsewhereIsWaitedForUpToTheBound) {
    SqliteDatabase other(env.file("t.db"), SqliteDatabase::OpenMode::ReadWrite);
    // The file keeps a rollback journal: each of the waiting connection's tries holds a shared
    // lock for a moment, which the holder's commit must wait out too.
    other.waitWhenBusy(15000);
    db->waitWhenBusy(15000);
    EXPECT_EQ(db->busyTimeoutMs(), 15000);
    {
        SqliteTransaction holder(other);
        other.execute("INSERT INTO t (id) VALUES ('held')");
        // The thread uses holder by reference, so it has to be joined before this block ends and
        // destroys the guard.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            holder.commit();
        });
        // Taken once the other connection has committed, whenever that is within the bound.
        EXPECT_NO_THROW(db->transaction([&] { db->execute("INSERT INTO t (id) VALUES ('after')"); }));
        // The check above is non-fatal for the sake of this line: returning early would destroy a
        // thread that is still joinable, which ends the whole program.
        release.join();
    }
    EXPECT_EQ(count(), 2);

    // A bound of 0 and a short one of 30 ms must end the same way, since this time the holder does
    // not let go while db is trying.
    for (const int bound : {0, 30}) {
        db->waitWhenBusy(bound);
        // Never committed, so it rolls back at the end of each round and frees the lock for the
        // next one.
        SqliteTransaction holder(other);
        other.execute("INSERT INTO t (id) VALUES (?)", Json::array({"held-" + std::to_string(bound)}));
        try {
            db->transaction([&] { db->execute("INSERT INTO t (id) VALUES ('never')"); });
            ADD_FAILURE() << "written past a lock held elsewhere, bound " << bound;
        } catch (const SqliteError& e) {
            // The low byte of an extended code is its primary code, so any variant of SQLITE_BUSY
            // is accepted.
            EXPECT_EQ(e.code() & 0xff, SQLITE_BUSY) << e.what();
        }
    }
    EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM t WHERE id = 'never'"), 0);
}

TEST_F(DatabaseSqlite, BatchIsAllOrNothing) {
    // The result holds the changed rows of each statement in order: one for each insert, then two
    // for the update, which touches both rows.
    const auto changed = db->executeBatch({
        {"INSERT INTO t (id, n) VALUES (?, ?)", Json::array({"a", 1})},
        {"INSERT INTO t (id, n) VALUES (?, ?)", Json::array({"b", 2})},
        {"UPDATE t SET n = n + 10", Json::array()},
    });
    EXPECT_EQ(changed, (std::vector<int64_t>{1, 1, 2}));
    EXPECT_THROW(db->executeBatch({
                     {"INSERT INTO t (id) VALUES (?)", Json::array({"c"})},
                     {"INSERT INTO t (id) VALUES (?)", Json::array({"a"})},
                 }),
                 SqliteError);
    // 'c' was inserted before 'a' clashed, so a count of 3 would mean that the first half of the
    // batch had stayed.
    EXPECT_EQ(count(), 2);
}

TEST_F(DatabaseSqlite, CachedStatementStaysUsableAfterAFailure) {
    // The reference is kept across later cached() calls; the same SQL text must lead to the same
    // statement object, as the address comparison below checks.
    auto& insert = db->cached("INSERT INTO t (id, code) VALUES (?, ?)");
    insert.run(Json::array({"a", "X1"}));
    EXPECT_THROW(db->cached("INSERT INTO t (id, code) VALUES (?, ?)").run(Json::array({"a", "X9"})), SqliteError);
    EXPECT_EQ(&db->cached("INSERT INTO t (id, code) VALUES (?, ?)"), &insert);
    // Runs the very statement that has just failed, which works only if the failure left it reset.
    insert.run(Json::array({"b", "X2"}));
    EXPECT_EQ(count(), 2);
}

// A cached statement left mid-read with its argument bound (a caller that stopped at the first
// row) reads from the start on its next run, and a run that binds nothing reads no earlier value.
TEST_F(DatabaseSqlite, ACachedStatementLeftMidReadStartsAfreshWithOnlyItsOwnArguments) {
    db->execute("INSERT INTO t (id, code, n) VALUES ('a', 'X1', 1), ('b', 'X2', 2), ('c', NULL, 3)");
    // AND binds tighter than OR, so this reads: code IS ?1, or ?1 is null and n > 1. With 'X2' it
    // finds b; with nothing bound, ?1 is null and it finds b and c.
    const std::string sql = "SELECT id FROM t WHERE code IS ?1 OR ?1 IS NULL AND n > 1 ORDER BY id";
    auto& select = db->cached(sql);
    select.bindAll(Json::array({"X2"}));
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.column(0), Json("b"));
    // Left there, unreset.
    EXPECT_EQ(db->cached(sql).all(Json::array({"X1"})), (std::vector<Json>{Json{{"id", "a"}}}));
    select.bindAll(Json::array({"X1"}));
    ASSERT_TRUE(select.step());
    // If 'X1' were still bound from the unfinished read, the result would be a alone.
    EXPECT_EQ(db->cached(sql).all(Json()), (std::vector<Json>{Json{{"id", "b"}}, Json{{"id", "c"}}}));
}

TEST_F(DatabaseSqlite, InsertRowQuotesItsColumnNames) {
    // The names need quoting in two ways: "select" is an SQL keyword, and the other two contain a
    // double quote.
    db->executeScript(R"(CREATE TABLE "odd ""t""" ("select" TEXT, "a""b" INTEGER);)");
    // insertRow takes the raw names, as the table and the Json keys spell them; a caller that
    // quoted them first would have them quoted twice.
    const int64_t rowid = db->insertRow("odd \"t\"", Json::parse(R"({"select":"v","a\"b":5})"));
    EXPECT_EQ(rowid, 1);
    EXPECT_EQ(db->queryOne(R"(SELECT * FROM "odd ""t""")")->dump(), R"({"select":"v","a\"b":5})");
}

// The result is always one identifier, whatever the name contains. A lone double quote becomes
// four characters: the outer pair around a doubled inner one. In the DROP TABLE case the inner
// quote is doubled as well, so the text after it stays part of the name.
TEST(DatabaseSqliteQuoting, IdentifiersAreQuotedWithInnerQuotesDoubled) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"sales", "\"sales\""},
        {"", "\"\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"", "\"\"\"\""},
        {"\"\"ab\"", "\"\"\"\"\"ab\"\"\""},
        {"x\"; DROP TABLE t; --", "\"x\"\"; DROP TABLE t; --\""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(korvi::quoteIdentifier(in), out) << in;
}

TEST(DatabaseSqliteOpen, MissingFileInReadWriteModeFails) {
    korvi::test::TempAppSupport env;
    try {
        // ReadWrite opens only what exists. Creating the file here would hide a wrong path behind
        // an empty database.
        SqliteDatabase db(env.file("absent.db"), SqliteDatabase::OpenMode::ReadWrite);
        ADD_FAILURE() << "opened a missing file";
    } catch (const SqliteError& e) {
        EXPECT_EQ(e.primaryCode(), SQLITE_CANTOPEN);
    }
}

}  // namespace
