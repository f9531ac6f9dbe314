// The page cache layer under SQLite's own: a file that grows by splits among out-of-order pages
// (the renumbering the layer follows) and rolls back, whole or to a savepoint, reads back intact on
// the same connection and on a new one.
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/database/sqlite_page_cache.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <random>

using namespace korvi;

namespace {

class LeanPageCache : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<SqliteDatabase>(env.file("cache.db"));
        db->queryValue("PRAGMA journal_mode = WAL");
        db->execute("PRAGMA cache_size = -65536");
        db->execute("CREATE TABLE t (id TEXT PRIMARY KEY, k TEXT, v TEXT)");
        db->execute("CREATE INDEX t_k ON t (k)");
    }
    // Rows with random keys, so that index pages split in the middle of the tree.
    void insert(int rows, const std::string& prefix) {
        auto& add = db->cached("INSERT INTO t (id, k, v) VALUES (?, ?, ?)");
        for (int i = 0; i < rows; ++i) {
            add.run(Json::array({prefix + std::to_string(i), std::to_string(random()), std::string(40, char('a' + i % 26))}));
        }
    }
    void expectIntact(SqliteDatabase& on, int64_t rows) {
        EXPECT_EQ(on.queryValue("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(on.queryValue("SELECT COUNT(*) FROM t"), rows);
        EXPECT_EQ(on.queryValue("SELECT COUNT(*) FROM t INDEXED BY t_k WHERE k > ''"), rows);
    }

    test::TempAppSupport env;
    std::unique_ptr<SqliteDatabase> db;
    std::mt19937 random{7};
};

TEST_F(LeanPageCache, RolledBackGrowthLeavesNoStalePages) {
    EXPECT_TRUE(leanPageCacheInstalled());
    db->transaction([&] { insert(20000, "a"); });
    const Json pages = db->queryValue("PRAGMA page_count");

    db->execute("BEGIN IMMEDIATE");
    insert(20000, "b");
    db->execute("ROLLBACK");
    EXPECT_EQ(db->queryValue("PRAGMA page_count"), pages);
    db->transaction([&] { insert(5000, "c"); });
    expectIntact(*db, 25000);

    db->transaction([&] {
        insert(1000, "d");
        db->execute("SAVEPOINT s");
        insert(20000, "e");
        db->execute("ROLLBACK TO s");
        db->execute("RELEASE s");
        insert(1000, "f");
    });
    expectIntact(*db, 27000);

    db.reset();
    SqliteDatabase again(env.file("cache.db"));
    expectIntact(again, 27000);
}

}  // namespace
