/*
 * Checks that account lookups by number and by id return the earliest of several matches, and
 * still agree with the list after a replace and a removal.
 */
#include "tests/shop/dbs_fixture.h"

namespace korvi::test {
namespace {

TEST(AccountCacheLookups, KeepFirstMatch) {
    AccountCache cache;
    Account a;
    a.id = QStringLiteral("a");
    a.accountNo = QStringLiteral("9");
    Account b = a;
    b.id = QStringLiteral("b");
    Account a2 = a;
    a2.accountNo = QStringLiteral("10");
    // Order matters: a stands before b, which shares number 9, and before a2, which shares its id.
    cache.replaceAll({a, b, a2});
    EXPECT_EQ(*cache.findByNo("9")->id, "a");
    EXPECT_EQ(cache.findById("a")->accountNo, "9");
    a.accountNo = QStringLiteral("11");
    EXPECT_TRUE(cache.replace(a));
    EXPECT_EQ(*cache.findByNo("9")->id, "b") << "renumbering re-indexes";
    EXPECT_EQ(*cache.findByNo("11")->id, "a");
    // Takes out both entries with this id, a2 included, so three become one.
    cache.removeId(QStringLiteral("a"));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.findById("a"), nullptr);
}

}  // namespace
}  // namespace korvi::test
