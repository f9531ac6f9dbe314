/*
 * Checks the totals behind the sales, purchases and shift reports. Small builders make documents
 * with round amounts, the aggregators are filled by generateData, and the sums are then read from
 * them. The main concern is the sign: some document kinds are stored negative and simply added,
 * while others are stored positive and have to be subtracted. A further call with other documents
 * shows that the sums start again from zero.
 */
#include "korvi_shared/purchases/purchases_utils.h"
#include "korvi_shared/sales/sales_utils.h"
#include "korvi_shared/sales/session_utils.h"

#include <gtest/gtest.h>

using namespace korvi;

namespace {

// The discount is always a tenth of the total, so it follows the total's sign: a return of -50
// carries -5. The status defaults to closed, which the shift figures depend on.
Sell doc(const char* type, double total, double tax, std::vector<double> qtys = {}, const char* user = "u1",
         double cash = 0, double ePayment = 0, const char* status = "closed") {
    Sell s;
    s.type = QString::fromLatin1(type);
    s.total = total;
    s.tax = tax;
    s.discount = total / 10;
    s.cash = cash;
    s.ePayment = ePayment;
    s.user = QString::fromLatin1(user);
    s.userName = s.user + QStringLiteral("-name");
    s.status = QString::fromLatin1(status);
    for (double q : qtys) {
        SellItem line;
        line.qty = q;
        s.items.push_back(line);
    }
    return s;
}

// The discount is a fixed 1 whatever the type, so a purchase return adds to the discount sum
// instead of lowering it.
Buy purchase(const char* type, double total, double tax, std::vector<double> qtys) {
    Buy b;
    b.type = QString::fromLatin1(type);
    b.total = total;
    b.tax = tax;
    b.discount = 1;
    for (double q : qtys) {
        BuyItem line;
        line.qty = q;
        b.items.push_back(line);
    }
    return b;
}

}  // namespace

// Returns are stored negative and added as they are. A credit note is stored positive and
// subtracted: 23 with 3 tax moves the net by -20. Neither kind of note moves goods, so their
// quantity of 4 is ignored.
TEST(SalesUtils, EachDocumentKindMovesTheSumsItsOwnWay) {
    struct Case {
        const char* name;
        Sell document;
        double total, tax, net, discount, quantity;
    } cases[] = {
        {"sale", doc("Cash", 115, 15, {2, 1}), 115, 15, 100, 11.5, 3},
        {"delayed sale", doc("Delayed", 100, 0, {1}), 100, 0, 100, 10, 1},
        {"return counts as stored", doc("Return", -50, -5, {-2}), -50, -5, -45, -5, -2},
        {"credit note lowers", doc("CreditNote", 23, 3, {4}), -23, -3, -20, -2.3, 0},
        {"debit note raises", doc("DebitNote", 23, 3, {4}), 23, 3, 20, 2.3, 0},
    };
    for (const Case& c : cases) {
        SalesUtils utils;
        // The fixed sale of 200 goes first, so each case is measured as a change to sums that are
        // already non-zero.
        utils.generateData({doc("Cash", 200, 20, {5}), c.document});
        const SalesData& d = utils.data();
        EXPECT_DOUBLE_EQ(d.total, 200 + c.total) << c.name;
        EXPECT_DOUBLE_EQ(d.tax, 20 + c.tax) << c.name;
        EXPECT_DOUBLE_EQ(d.net, 180 + c.net) << c.name;
        EXPECT_DOUBLE_EQ(d.discount, 20 + c.discount) << c.name;
        EXPECT_DOUBLE_EQ(d.quantity, 5 + c.quantity) << c.name;
        EXPECT_EQ(d.sales.size(), 2u) << c.name;
    }
}

TEST(SalesUtils, RefillStartsFromZeroAndKeepsTheFilter) {
    SalesUtils utils;
    utils.generateData({doc("Cash", 100, 10, {1}), doc("Cash", 50, 5, {1})}, QStringLiteral("c1"), QStringLiteral("u9"));
    // The filter is replaced along with the documents: leaving out the account and user clears
    // those of the previous call.
    utils.generateData({doc("Cash", 30, 3, {2})});
    EXPECT_DOUBLE_EQ(utils.data().total, 30);
    EXPECT_DOUBLE_EQ(utils.data().quantity, 2);
    EXPECT_EQ(utils.data().sales.size(), 1u);
    EXPECT_FALSE(utils.data().account);
    EXPECT_FALSE(utils.data().user);

    // With no documents the sums are zero, but the given account is still recorded.
    utils.generateData({}, QStringLiteral("c1"));
    EXPECT_DOUBLE_EQ(utils.data().total, 0);
    EXPECT_TRUE(utils.data().sales.empty());
    EXPECT_EQ(utils.data().account, QStringLiteral("c1"));
}

// The two signs differ within one document: the return's money is stored negative and added, 230 -
// 23 = 207, while its quantity is stored positive and subtracted, 12 - 1 = 11.
TEST(PurchasesUtils, ReturnsLowerMoneyAndQuantity) {
    PurchasesUtils utils;
    utils.generateData({purchase("Cash", 230, 30, {10, 2}), purchase("Return", -23, -3, {1})}, QStringLiteral("s1"));
    const PurchaseData& d = utils.data();
    EXPECT_DOUBLE_EQ(d.total, 207);
    EXPECT_DOUBLE_EQ(d.tax, 27);
    EXPECT_DOUBLE_EQ(d.net, 180);
    EXPECT_DOUBLE_EQ(d.discount, 2);
    EXPECT_DOUBLE_EQ(d.quantity, 11);
    EXPECT_EQ(d.account, QStringLiteral("s1"));
    EXPECT_EQ(d.purchases.size(), 2u);

    utils.generateData({});
    EXPECT_DOUBLE_EQ(utils.data().total, 0);
    EXPECT_DOUBLE_EQ(utils.data().quantity, 0);
}

// The credit note lowers the total by 20 and the tax by 2 but touches no cash, and the delayed
// sale counts in the total and in delayed without being money received. Cash is therefore 100 - 50
// = 50 against a total of 170.
TEST(SessionUtils, ShiftFiguresPerUserAndInTotal) {
    SessionUtils utils;
    utils.generateData({
        doc("Cash", 100, 10, {}, "a", 100, 0),
        doc("Delayed", 100, 13, {}, "b", 0, 0),
        doc("E-Payment", 40, 4, {}, "a", 0, 40),
        doc("Cash", 999, 99, {}, "c", 999, 0, "open"),  // an order still on its table
        doc("Return", -50, -5, {}, "b", -50, 0),
        doc("CreditNote", 20, 2, {}, "a", 0, 0),
    });
    EXPECT_DOUBLE_EQ(utils.totalPrice, 100 + 100 + 40 - 50 - 20);
    EXPECT_DOUBLE_EQ(utils.cash, 50);
    EXPECT_DOUBLE_EQ(utils.ePayment, 40);
    EXPECT_DOUBLE_EQ(utils.tax, 10 + 13 + 4 - 5 - 2);
    EXPECT_DOUBLE_EQ(utils.delayed, 100);
    // User c has nothing but the open order, so no entry is made for that user at all.
    ASSERT_EQ(utils.users.size(), 2u);
    EXPECT_EQ(utils.users[0].user, QStringLiteral("a"));
    EXPECT_EQ(utils.users[0].userName, QStringLiteral("a-name"));
    EXPECT_DOUBLE_EQ(utils.users[0].cash, 100);
    EXPECT_DOUBLE_EQ(utils.users[0].ePayment, 40);
    // For user a this is 10 + 4 - 2, with the credit note taken off; for user b it is 13 - 5 = 8.
    EXPECT_DOUBLE_EQ(utils.users[0].tax, 12);
    EXPECT_EQ(utils.users[1].user, QStringLiteral("b"));
    // A user who only paid out a refund ends with negative cash; it is not held at zero.
    EXPECT_DOUBLE_EQ(utils.users[1].cash, -50);
    EXPECT_DOUBLE_EQ(utils.users[1].tax, 8);

    // The figures are plain members of the object, so a refill has to clear them, the user list
    // included.
    utils.generateData({});
    EXPECT_DOUBLE_EQ(utils.totalPrice, 0);
    EXPECT_DOUBLE_EQ(utils.delayed, 0);
    EXPECT_TRUE(utils.users.empty());
}
