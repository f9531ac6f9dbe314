/*
 * Pins how sale records are rounded, summed, stored and exchanged. Two small builders supply a
 * line and a one-line sale, and the tests alter single fields of them before passing them to the
 * getters, the list sums or the map forms. The record tests write a map, compare its key list,
 * then read it back and often write it again, so that a field lost in either direction shows up as
 * a difference. Rows for the local database and maps for the cloud are checked apart, since they
 * differ in id key, sync status and time zone.
 */
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/sales/sell_item_list.h"
#include "korvi_shared/utils/money.h"
#include "tests/models/r1_locale_scope.h"

#include <gtest/gtest.h>

using namespace korvi;
using korvi::test::r1Keys;

namespace {

// Price, tax and discount are per one unit and qty multiplies them, so line(10, 1.5, 0, 2) is
// worth 2 × 11.5 = 23. The id, the sale id, the catalog unit and the English unit name stay unset;
// tests that need them fill them in.
SellItem line(double price, double tax, double discount, double qty) {
    SellItem l;
    l.item = QStringLiteral("item1");
    l.category = QStringLiteral("cat1");
    l.name = QStringLiteral("قهوة");
    l.nameEn = QStringLiteral("Coffee");
    l.unit = QStringLiteral("unit1");
    l.unitName = QStringLiteral("حبة");
    l.price = price;
    l.tax = tax;
    l.discount = discount;
    l.qty = qty;
    return l;
}

// The amounts agree with the single line: 2 × (10 + 1.5) = 23 in cash, of which 2 × 1.5 = 3 is
// tax. The sale has no id, which the cloud test below relies on when it expects a null _id.
Sell sale() {
    Sell s;
    s.invoiceNo = QStringLiteral("000000012");
    s.user = QStringLiteral("u1");
    s.userName = QStringLiteral("Sara");
    s.type = QStringLiteral("Cash");
    s.cash = 23;
    s.tax = 3;
    s.total = 23;
    s.paid = 50;
    // The last argument is in microseconds: 120000 is the .120 that the row text must end with.
    s.createdAt = DateTime::fromCivil(2025, 3, 1, 14, 5, 9, 120000);
    s.lastModified = DateTime::fromCivil(2025, 3, 1, 14, 6, 0);
    s.items = {line(10, 1.5, 0, 2)};
    s.items[0].lastModified = DateTime::fromCivil(2025, 3, 1, 14, 5, 0);
    return s;
}

}  // namespace

TEST(RecordsR1Money, RoundsTheMeantDecimalHalvesAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.125, 2, "0.13"},     // an exact binary half goes up
        {-0.125, 2, "-0.13"},   // and away from zero when negative
        {0.375, 2, "0.38"},     // not to the even neighbour
        {2.675, 2, "2.68"},     // held as 2.67499999…, meant as a half
        {1.005, 2, "1.01"},     // held as 1.00499999…
        {0.015, 2, "0.02"},     // held as 0.01499999…
        {4.5 * 0.15, 2, "0.68"},  // worked out as 0.67499999…
        {1.2345, 2, "1.23"},    // below a half stays below
        {1e-20, 2, "0.00"},
        {123456789012.345, 2, "123456789012.35"},
        {-0.001, 2, "-0.00"},   // the sign stays
        {99.999, 2, "100.00"},  // carry into the integer part
        {0.5, 0, "1"},
        {15, 2, "15.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(money::toFixed(c.value, c.decimals), QLatin1String(c.text)) << c.value;
    }
    // The numeric helpers must agree with the text form, or a printed amount and a stored one
    // could differ by a cent.
    EXPECT_DOUBLE_EQ(money::roundTo(2.675), 2.68);
    EXPECT_EQ(money::toCents(0.015), 2);
    EXPECT_EQ(money::toCents(-0.015), -2);
    EXPECT_EQ(money::roundTo(0.125), 0.13);
}

// The rate is derived from price and tax, then applied to the discounted price. For the second
// case 1.5 / 10 gives 15 %, (10 - 1) × 0.15 gives 1.35 tax per unit, and (9 + 1.35) × 2 gives
// 20.7. In the fifth case 0.4 / 3 becomes 13.33 %, so the tax comes back as 0.3999 instead of 0.4.
TEST(RecordsR1SellItem, MoneyGetters) {
    struct Case {
        double price, tax, discount, qty;
        double taxPerc, taxAfterDisc, totalPrice;
    };
    const Case cases[] = {
        {10, 1.5, 0, 1, 15, 1.5, 11.5},
        {10, 1.5, 1, 2, 15, 1.35, 20.7},
        {0, 0, 2, 3, 0, 0, -6},           // no price: no VAT, only the discount counts
        {10, 0, 0, 2, 0, 0, 20},
        {3, 0.4, 0, 1, 13.33, 0.3999, 3.3999},  // the rate is rounded to two decimals first
        {5, 0.75, 6, 1, 15, -0.15, -1.15},      // a discount above the price goes negative
    };
    for (const Case& c : cases) {
        const SellItem l = line(c.price, c.tax, c.discount, c.qty);
        EXPECT_DOUBLE_EQ(l.taxPerc(), c.taxPerc) << c.price << "/" << c.tax;
        // These amounts are products of inexact fractions, so they get a tolerance; the rate above
        // is already rounded and is compared more tightly.
        EXPECT_NEAR(l.taxAfterDisc(), c.taxAfterDisc, 1e-9) << c.price << "/" << c.tax;
        EXPECT_NEAR(l.totalPrice(), c.totalPrice, 1e-9) << c.price << "/" << c.tax;
    }
}

// At 15 % the split is 11.5 / 1.15 = 10 and 1.5 tax.
TEST(RecordsR1SellItem, VatInclusivePriceSplitsExactlyBack) {
    const auto [price, tax] = SellItem::splitVatInclusive(11.5, 15);
    EXPECT_NEAR(price, 10, 1e-9);
    EXPECT_NEAR(tax, 1.5, 1e-9);
    // Exact equality holds here although price and tax were only compared within a tolerance,
    // because rounding the rate to two decimals absorbs the tiny error left by the division.
    EXPECT_EQ(line(price, tax, 0, 1).taxPerc(), 15.0);
    // At rate 0 the price must come back untouched, so no tolerance is allowed.
    const auto [net0, tax0] = SellItem::splitVatInclusive(7, 0);
    EXPECT_EQ(net0, 7.0);
    EXPECT_EQ(tax0, 0.0);
}

TEST(RecordsR1SellItem, RowFormWritesTheGivenSaleIdAndReadsLeniently) {
    SellItem l = line(10, 1.5, 0.5, 2);
    l.invoiceId = QStringLiteral("own");
    l.extras = {QStringLiteral("a1"), QStringLiteral("a2")};
    l.lastModified = DateTime::fromCivil(2025, 1, 2, 3, 4, 5, 6);
    // The sale id passed in wins over the line's own invoiceId, "own".
    const Json row = l.toMap(QStringLiteral("sale9"));
    // The vectors are compared element by element, so a moved key fails here just as a missing or
    // extra one does.
    EXPECT_EQ(r1Keys(row), (std::vector<std::string>{"id", "item", "category", "name", "nameEn", "unit",
                                                     "unitName", "unitNameEn", "qty", "price", "tax",
                                                     "discount", "invoiceId", "extras", "syncStatus",
                                                     "lastModified"}));
    EXPECT_EQ(row["invoiceId"], "sale9");
    EXPECT_EQ(row["extras"], "a1,a2");
    // A fraction that is not a whole number of milliseconds is written with six digits; the .120
    // and .000 texts in the other tests show the three-digit form.
    EXPECT_EQ(row["lastModified"], "2025-01-02T03:04:05.000006");
    EXPECT_TRUE(row["qty"].is_number_float());
    EXPECT_TRUE(row["syncStatus"].is_number_integer());
    EXPECT_FALSE(l.id.has_value()) << "writing a row does not store the new id back";
    // The line still has no id, so each call makes up a fresh one. A caller that needs the id of
    // the stored row must take it from the map.
    EXPECT_NE(row["id"], l.toMap(QString())["id"]);

    const SellItem back = SellItem::fromMap(row);
    // The maps can be equal because the line read back carries the id from the row, so no new one
    // is made.
    EXPECT_EQ(back.toMap(QStringLiteral("sale9")), row);

    Json odd = row;
    odd["qty"] = "3";
    odd["price"] = "abc";
    odd["lastModified"] = "yesterday";
    // Empty and blank entries are dropped, but an entry that is kept is not trimmed: " x " keeps
    // its spaces.
    odd["extras"] = " , x ,";
    const SellItem lenient = SellItem::fromMap(odd);
    EXPECT_EQ(lenient.qty, 3.0);
    EXPECT_EQ(lenient.price, 0.0);
    EXPECT_EQ(lenient.extras, QStringList{QStringLiteral(" x ")});

    odd = row;
    // Leniency covers numbers, dates and lists written as text. A number where text is expected is
    // refused.
    odd["nameEn"] = 5;
    EXPECT_THROW(SellItem::fromMap(odd), RecordReadError);
}

TEST(RecordsR1SellItem, CloudFormHasNoCategoryAndKeepsLocalTime) {
    SellItem l = line(10, 1.5, 0, 1);
    l.id = QStringLiteral("64b7f0c2a1b2c3d4e5f60718");
    l.invoiceId = QStringLiteral("sale1");
    l.lastModified = DateTime::fromCivil(2025, 5, 1, 9, 0, 0);
    const Json cloud = l.toServerUpdate();
    // Compared with the row, the id key is _id, and category and syncStatus are gone.
    EXPECT_EQ(r1Keys(cloud), (std::vector<std::string>{"_id", "item", "name", "nameEn", "unit", "unitName",
                                                       "unitNameEn", "qty", "price", "tax", "discount",
                                                       "invoiceId", "extras", "lastModified"}));
    // There is no Z at the end: a line's time is written as local wall-clock time, unlike the
    // times of the sale itself.
    EXPECT_EQ(cloud["lastModified"], "2025-05-01T09:00:00.000");
    const SellItem back = SellItem::fromServer(cloud);
    EXPECT_EQ(back.id, l.id);
    // The cloud map carries no sync status; whatever is read from the server counts as
    // synchronised.
    EXPECT_EQ(back.syncStatus, 1);
    EXPECT_EQ(back.invoiceId, QStringLiteral("sale1"));
}

TEST(RecordsR1SellItem, DisplayNamesFollowTheLanguage) {
    SellItem l = line(1, 0, 0, 1);
    l.unitNameEn = QString();
    EXPECT_EQ(l.displayName(), QStringLiteral("قهوة")) << "no root view yet";
    {
        // Each locale scope has a block of its own, so it has ended before the next one starts.
        korvi::test::R1LocaleScope en(QStringLiteral("en"));
        EXPECT_EQ(l.displayName(), QStringLiteral("Coffee"));
        EXPECT_EQ(l.unitDisplayName(), QStringLiteral("حبة")) << "an empty English name falls back";
    }
    {
        korvi::test::R1LocaleScope ar(QStringLiteral("ar"));
        EXPECT_EQ(l.displayName(), QStringLiteral("قهوة"));
    }
    {
        korvi::test::R1LocaleScope ur(QStringLiteral("ur"));
        EXPECT_EQ(l.displayName(), QStringLiteral("Coffee")) << "sale lines show Arabic for ar only";
    }
}

// The copy is a new record: values not given come from the source, while the id is cleared and the
// sync status goes back to 0.
TEST(RecordsR1SellItem, CopyWithTakesGivenValuesAndIsNew) {
    SellItem src = line(10, 1.5, 1, 2);
    src.id = QStringLiteral("64b7f0c2a1b2c3d4e5f60718");
    src.syncStatus = 1;
    src.extras = {QStringLiteral("a1")};
    src.itemUnit = ItemUnit{.unitId = QStringLiteral("u"), .price = 11.5, .minSellPrice = 9.2};
    SellItem copy = src.copyWith({.qty = 5});
    EXPECT_FALSE(copy.id.has_value());
    EXPECT_EQ(copy.syncStatus, 0);
    EXPECT_EQ(copy.qty, 5.0);
    EXPECT_EQ(copy.price, 10.0);
    EXPECT_EQ(copy.tax, 1.5);
    EXPECT_EQ(copy.discount, 1.0);
    ASSERT_TRUE(copy.itemUnit.has_value());
    // Appending to the copy must leave the source's list at one entry.
    copy.extras << QStringLiteral("a2");
    EXPECT_EQ(src.extras.size(), 1);
    // The source has a discount of 1, so this shows that a given 0 is taken as a value and not as
    // "keep the old one".
    const SellItem priced = src.copyWith({.discount = 0, .price = 20, .tax = 3});
    EXPECT_EQ(priced.price, 20.0);
    EXPECT_EQ(priced.tax, 3.0);
    EXPECT_EQ(priced.discount, 0.0);
    EXPECT_EQ(priced.qty, 2.0);
}

TEST(RecordsR1SellItemList, Sums) {
    const std::vector<SellItem> none;
    EXPECT_EQ(SellItemList::totalNet(none), 0.0);
    EXPECT_EQ(SellItemList::totalTax(none), 0.0);
    EXPECT_EQ(SellItemList::totalInvoice(none), 0.0);
    EXPECT_EQ(SellItemList::totalDiscTaxInclusive(none), 0.0);
    EXPECT_EQ(SellItemList::totalAllowedDisc(none), 0.0);

    // Net is taken before discounts: 10 × 2 + 20 = 40. Tax is taken after them: 1.35 × 2 = 2.7.
    // The invoice total is 20.7 + 20 = 40.7, and the discount with its VAT is 1 × 1.15 × 2 = 2.3.
    std::vector<SellItem> lines = {line(10, 1.5, 1, 2), line(20, 0, 0, 1)};
    EXPECT_NEAR(SellItemList::totalNet(lines), 40, 1e-9);
    EXPECT_NEAR(SellItemList::totalTax(lines), 2.7, 1e-9);
    EXPECT_NEAR(SellItemList::totalInvoice(lines), 40.7, 1e-9);
    EXPECT_NEAR(SellItemList::totalDiscTaxInclusive(lines), 2.3, 1e-9);

    lines.push_back(line(0, 0, 2, 1));  // no price: the discount counts without VAT
    EXPECT_NEAR(SellItemList::totalDiscTaxInclusive(lines), 4.3, 1e-9);
}

// The allowance is the gap between the unit's price and its minimum, times the quantity: (11.5 -
// 9.2) × 3 = 6.9. A minimum of 0 means there is none, giving 11.5 × 3 = 34.5. Without a catalog
// unit the line's own 10 + 1.5 gives the same 34.5.
TEST(RecordsR1SellItemList, AllowedDiscountUsesTheCatalogUnit) {
    SellItem withMin = line(10, 1.5, 0, 3);
    withMin.itemUnit = ItemUnit{.price = 11.5, .minSellPrice = 9.2};
    SellItem noMin = line(10, 1.5, 0, 3);
    noMin.itemUnit = ItemUnit{.price = 11.5, .minSellPrice = 0};
    const SellItem noUnit = line(10, 1.5, 0, 3);
    EXPECT_NEAR(SellItemList::totalAllowedDisc({withMin}), 6.9, 1e-9);
    // Without a minimum a line may be discounted to nothing: the whole of it is allowed.
    EXPECT_NEAR(SellItemList::totalAllowedDisc({withMin, noMin, noUnit}), 6.9 + 34.5 + 34.5, 1e-9);
}

// The row holds the sale's own columns, without lines or fees. Reading it fills gaps with
// defaults, except that paid stays unset when absent or unreadable: "not recorded" must remain
// distinct from 0.
TEST(RecordsR1Sell, RowRoundTripsAndReadsDefaults) {
    Sell s = sale();
    s.zatcaStatus = QStringLiteral("PASS");
    const Json row = s.toMap();
    EXPECT_EQ(r1Keys(row),
              (std::vector<std::string>{"id", "invoiceId", "invoiceNo", "customer", "customerName",
                                        "customerTaxNo", "user", "userName", "type", "cash", "ePayment",
                                        "tax", "discount", "total", "paid", "address", "tableId",
                                        "tableName", "waiter", "waiterName", "orderType", "status",
                                        "createdAt", "syncStatus", "lastModified", "zatcaStatus",
                                        "zatcaHash", "zatcaUuid", "zatcaErrors", "zatcaWarnings",
                                        "zatcaReportedAt"}));
    EXPECT_EQ(row["createdAt"], "2025-03-01T14:05:09.120");
    EXPECT_TRUE(row["ePayment"].is_number_float());
    const Sell back = Sell::fromMap(row);
    EXPECT_TRUE(back.items.empty()) << "lines are not part of the row";
    EXPECT_EQ(back.toMap(), row);

    Json odd = row;
    // An empty text and a null both lead to the default.
    odd["orderType"] = "";
    odd["status"] = nullptr;
    odd["paid"] = "abc";
    odd.erase("cash");
    odd["total"] = "23.50";
    Sell r = Sell::fromMap(odd);
    EXPECT_EQ(r.orderType, QStringLiteral("dineIn"));
    EXPECT_EQ(r.status, QStringLiteral("closed"));
    EXPECT_FALSE(r.paid.has_value());
    EXPECT_EQ(r.cash, 0.0);
    EXPECT_EQ(r.total, 23.5);
    odd.erase("paid");
    EXPECT_FALSE(Sell::fromMap(odd).paid.has_value());
    odd["paid"] = "12.5";
    EXPECT_EQ(Sell::fromMap(odd).paid, 12.5);
    // The paid value was made readable just before, so the wrong type of customer alone causes the
    // throw.
    odd["customer"] = 12;
    EXPECT_THROW(Sell::fromMap(odd), RecordReadError);
}

TEST(RecordsR1Sell, NestedLinesAndFeesAreReadInTheirCloudForms) {
    Json m = sale().toMap();
    // Both ids and a syncStatus of 0 are given on purpose: nested lines go through the cloud
    // reading, which takes _id, ignores id and sets the status to 1.
    m["items"] = Json::array({Json{{"id", "rowid"}, {"_id", "cloudid"}, {"qty", 2}, {"syncStatus", 0}},
                              Json{{"id", "onlyrow"}, {"qty", 1}}});
    m["fees"] = Json::array({Json{{"_id", "fee1"}, {"amount", 5}, {"isDiscount", true}}});
    const Sell s = Sell::fromMap(m);
    ASSERT_EQ(s.items.size(), 2u);
    EXPECT_EQ(s.items[0].id, QStringLiteral("cloudid"));
    EXPECT_EQ(s.items[0].syncStatus, 1);
    EXPECT_FALSE(s.items[1].id.has_value()) << "a line in row form loses its id";
    ASSERT_EQ(s.fees.size(), 1u);
    EXPECT_EQ(s.fees[0].id, QStringLiteral("fee1"));
    EXPECT_TRUE(s.fees[0].isDiscount);
    // The key is absent from the map, so this is the default.
    EXPECT_TRUE(s.fees[0].refundable);

    // A value that is not an array yields no lines instead of an error.
    m["items"] = "not a list";
    EXPECT_TRUE(Sell::fromMap(m).items.empty());
}

TEST(RecordsR1Sell, CloudFormIsUtcWhileLinesStayLocal) {
    Sell s = sale();
    s.fees.push_back(SellFee{.name = QStringLiteral("Service"), .amount = 5, .tax = 0.75});
    const Json cloud = s.toServerCreate();
    EXPECT_EQ(r1Keys(cloud),
              (std::vector<std::string>{"_id", "invoiceId", "invoiceNo", "customer", "customerName",
                                        "customerTaxNo", "user", "userName", "type", "cash", "ePayment",
                                        "tax", "discount", "total", "paid", "items", "fees", "address",
                                        "tableId", "tableName", "waiter", "waiterName", "orderType",
                                        "status", "createdAt", "lastModified", "zatcaStatus", "zatcaHash",
                                        "zatcaUuid", "zatcaErrors", "zatcaWarnings", "zatcaReportedAt"}));
    EXPECT_TRUE(cloud["_id"].is_null());
    // The expected text is computed from the local time, so the test holds in any time zone.
    EXPECT_EQ(cloud["createdAt"], s.createdAt.toUtc().toIso());
    EXPECT_TRUE(cloud["createdAt"].get<std::string>().ends_with("Z"));
    EXPECT_TRUE(cloud["lastModified"].get<std::string>().ends_with("Z"));
    EXPECT_EQ(cloud["items"][0]["lastModified"], "2025-03-01T14:05:00.000");
    // The flag is written as it stands and is not inferred from the fee's tax of 0.75.
    EXPECT_EQ(cloud["fees"][0]["taxable"], false);
    EXPECT_EQ(cloud, s.toServerUpdate());

    // A sale that came from the cloud in UTC keeps its instant.
    Json copy = cloud;
    copy["id"] = copy["_id"];
    const Sell back = Sell::fromMap(copy);
    EXPECT_TRUE(back.createdAt.isUtc());
    // The two values are in different zones, one UTC and one local, so equality has to compare
    // instants. Writing the sale again must then keep the UTC text and not turn it into local
    // time.
    EXPECT_EQ(back.createdAt, s.createdAt);
    EXPECT_EQ(back.toMap()["createdAt"], cloud["createdAt"]);
}
