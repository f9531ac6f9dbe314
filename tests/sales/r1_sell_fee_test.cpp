/*
 * Checks the records behind the fees on a sale. A FeeDefinition holds the rule, and
 * SellFee::fromDefinition turns it into an amount and a tax for a given rate and a net and gross
 * base. Both types are written out and read back: local rows hold flags as 0 and 1, cloud forms as
 * true and false, and a flag of the wrong kind throws. The key lists pin the fields of each form,
 * so a new field must be added there too. A discount is stored with positive amounts, and the
 * summing functions apply its sign.
 */
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/sales/sell_fee.h"
#include "tests/models/r1_locale_scope.h"

#include <gtest/gtest.h>

using namespace korvi;
using korvi::test::r1Keys;

namespace {

// A taxable definition of 10 percent of gross. isDiscount, sortOrder and the other fields not set
// here keep the type's own defaults, which the tests on the written forms rely on.
FeeDefinition definition() {
    FeeDefinition d;
    d.id = QStringLiteral("64b7f0c2a1b2c3d4e5f60718");
    d.name = QStringLiteral("خدمة");
    d.nameEn = QStringLiteral("Service");
    d.calcMode = QStringLiteral("percentOfGross");
    d.percent = 10;
    d.taxable = true;
    d.accountId = QStringLiteral("acc1");
    d.accountNo = QStringLiteral("4101");
    d.accountName = QStringLiteral("Service income");
    d.lastModified = DateTime::fromCivil(2025, 2, 3, 4, 5, 6);
    return d;
}

}  // namespace

TEST(RecordsR1FeeDefinition, RowDefaultsAndFailures) {
    // Only the id and the name are given, so each value checked below is a default. Refundable and
    // active start out true, the other flags false.
    const Json bare = {{"id", "f1"}, {"name", "رسوم"}};
    const FeeDefinition d = FeeDefinition::fromMap(bare);
    EXPECT_FALSE(d.taxable);
    EXPECT_TRUE(d.refundable);
    EXPECT_FALSE(d.isDiscount);
    EXPECT_FALSE(d.autoApply);
    EXPECT_TRUE(d.isActive);
    EXPECT_EQ(d.sortOrder, 9999);
    EXPECT_EQ(d.calcMode, QStringLiteral("fixed"));
    // In Qt a null string equals an empty one, so this check accepts either.
    EXPECT_EQ(d.accountId, QString());

    Json two = bare;
    // A number other than 1 reads as false without an error, whereas a JSON boolean in a row is
    // refused below.
    two["taxable"] = 2;
    EXPECT_FALSE(FeeDefinition::fromMap(two).taxable) << "only 1 is true";

    // Each entry after the first has the required id and name and spoils one further field, so a
    // failure points to that field.
    const Json failing[] = {
        Json{{"id", "f1"}},                                // no name
        Json{{"id", "f1"}, {"name", "x"}, {"percent", "5"}},  // a percent held as text
        Json{{"id", "f1"}, {"name", "x"}, {"fixedAmount", "5"}},
        Json{{"id", "f1"}, {"name", "x"}, {"taxable", true}},
        Json{{"id", "f1"}, {"name", "x"}, {"lastModified", "soon"}},
    };
    for (const Json& m : failing) EXPECT_THROW(FeeDefinition::fromMap(m), RecordReadError) << m.dump();
}

TEST(RecordsR1FeeDefinition, RowAndCloudForms) {
    const FeeDefinition d = definition();
    const Json row = d.toMap();
    EXPECT_EQ(r1Keys(row), (std::vector<std::string>{"id", "name", "nameEn", "calcMode", "percent",
                                                     "fixedAmount", "taxable", "refundable", "isDiscount",
                                                     "autoApply", "accountId", "accountNo", "accountName",
                                                     "sortOrder", "isActive", "syncStatus", "lastModified"}));
    EXPECT_EQ(row["taxable"], 1);
    EXPECT_EQ(row["isDiscount"], 0);
    // Comparing whole maps after a round trip catches a field that either direction drops or
    // changes.
    EXPECT_EQ(FeeDefinition::fromMap(row).toMap(), row);

    const Json cloud = d.toServerCreate();
    // The cloud form has _id in place of id and leaves out syncStatus, which is local bookkeeping.
    EXPECT_EQ(r1Keys(cloud), (std::vector<std::string>{"_id", "name", "nameEn", "calcMode", "percent",
                                                       "fixedAmount", "taxable", "refundable", "isDiscount",
                                                       "autoApply", "accountId", "accountNo", "accountName",
                                                       "sortOrder", "isActive", "lastModified"}));
    EXPECT_EQ(cloud["taxable"], true);
    EXPECT_EQ(cloud["lastModified"], "2025-02-03T04:05:06.000");
    const FeeDefinition back = FeeDefinition::fromServer(cloud);
    // A record that came from the cloud counts as synced, whatever the sender's status was.
    EXPECT_EQ(back.syncStatus, 1);
    EXPECT_EQ(back.id, d.id);
    EXPECT_TRUE(back.taxable);

    // Without an _id the record is still readable and its id stays unset; the other defaults match
    // those of a local row.
    const FeeDefinition sparse = FeeDefinition::fromServer(Json{{"name", "x"}});
    EXPECT_FALSE(sparse.id.has_value());
    EXPECT_TRUE(sparse.refundable);
    EXPECT_TRUE(sparse.isActive);
    EXPECT_FALSE(sparse.autoApply);
    EXPECT_EQ(sparse.sortOrder, 9999);
    // The reverse of the row rule: here a number in place of a boolean throws.
    EXPECT_THROW(FeeDefinition::fromServer(Json{{"name", "x"}, {"taxable", 1}}), RecordReadError);
}

TEST(RecordsR1FeeDefinition, AmountsAndDisplayName) {
    FeeDefinition d = definition();
    // Arguments are the rate, the net base and the gross base. Ten percent of 115 is 11.5, and 15
    // percent of that is 1.725.
    const SellFee fee = SellFee::fromDefinition(d, 15, 100, 115);
    EXPECT_NEAR(fee.amount, 11.5, 1e-9);
    EXPECT_NEAR(fee.tax, 1.725, 1e-9);
    EXPECT_EQ(fee.feeDefinitionId, *d.id);
    // The new fee has no key of its own yet; it only points back to its definition.
    EXPECT_FALSE(fee.id.has_value());
    d.calcMode = QStringLiteral("percentOfNet");
    // The same bases in net mode: 10 percent of 100, with the gross base ignored.
    EXPECT_NEAR(d.amountFor(100, 115), 10, 1e-9);
    // A mode that is not recognised falls back to the fixed amount, so both bases are ignored and
    // 7 comes out.
    d.calcMode = QStringLiteral("something");
    d.fixedAmount = 7;
    EXPECT_EQ(d.amountFor(100, 115), 7.0);
    d.taxable = false;
    d.id.reset();
    const SellFee untaxed = SellFee::fromDefinition(d, 15, 100, 115);
    EXPECT_EQ(untaxed.tax, 0.0);
    // A definition without an id gives an empty reference, not an error.
    EXPECT_EQ(untaxed.feeDefinitionId, QString());

    korvi::test::R1LocaleScope en(QStringLiteral("en"));
    // Present but empty is not the same as absent: an empty English name is shown, and only a
    // missing one falls back to the main name.
    d.nameEn = QString(QLatin1String(""));
    EXPECT_EQ(d.displayName(), QString()) << "an empty English name is shown as it is";
    d.nameEn.reset();
    EXPECT_EQ(d.displayName(), d.name);
}

TEST(RecordsR1SellFee, RowSubdocumentAndSignRule) {
    SellFee fee{.feeDefinitionId = QStringLiteral("def"), .name = QStringLiteral("خصم"), .amount = 5, .tax = 0.75,
                .accountId = QStringLiteral("a"), .accountNo = QStringLiteral("1"), .accountName = QStringLiteral("n"),
                .taxable = true, .isDiscount = true};
    // The sale's id is passed in because the fee does not carry it.
    const Json row = fee.toMap(QStringLiteral("sale1"));
    EXPECT_EQ(r1Keys(row), (std::vector<std::string>{"id", "saleId", "feeDefinitionId", "name", "nameEn",
                                                     "amount", "tax", "accountId", "accountNo", "accountName",
                                                     "taxable", "refundable", "isDiscount", "syncStatus",
                                                     "lastModified"}));
    EXPECT_EQ(row["saleId"], "sale1");
    EXPECT_EQ(row["isDiscount"], 1);
    // The fee had no id, so the one in the row must be read back for the two maps to match.
    EXPECT_EQ(SellFee::fromMap(row).toMap(QStringLiteral("sale1")), row);

    Json textual = row;
    // Amounts are read more leniently here than in a FeeDefinition: "5" becomes 5 and unreadable
    // text becomes 0, where a definition's percent held as text throws. Flags stay strict.
    textual["amount"] = "5";
    textual["tax"] = "x";
    EXPECT_EQ(SellFee::fromMap(textual).amount, 5.0);
    EXPECT_EQ(SellFee::fromMap(textual).tax, 0.0);
    textual["refundable"] = true;
    EXPECT_THROW(SellFee::fromMap(textual), RecordReadError);

    const Json sub = fee.toServerSubdoc();
    // Embedded in its sale, the fee needs no saleId, and it leaves out syncStatus and lastModified
    // as well.
    EXPECT_EQ(r1Keys(sub), (std::vector<std::string>{"_id", "feeDefinitionId", "name", "nameEn", "amount", "tax",
                                                     "accountId", "accountNo", "accountName", "taxable",
                                                     "refundable", "isDiscount"}));
    EXPECT_EQ(sub["isDiscount"], true);
    const SellFee back = SellFee::fromServerSubdoc(sub);
    EXPECT_EQ(back.syncStatus, 1);
    EXPECT_TRUE(back.isDiscount);
    EXPECT_EQ(back.amount, 5.0);

    const SellFee ordinary{.name = QStringLiteral("s"), .amount = 10, .tax = 1.5};
    // The ordinary fee adds 10 + 1.5 and the discount takes off 5 + 0.75, which leaves 5.75.
    EXPECT_NEAR(feesNetOf({ordinary, fee}) + feesTaxOf({ordinary, fee}), 11.5 - 5.75, 1e-9);
    // The sign is applied while summing; the fee itself still holds a positive amount.
    EXPECT_EQ(fee.amount, 5.0);
}

TEST(RecordsR1SellFee, ReversedCopyNeverReusesTheKey) {
    SellFee fee{.name = QStringLiteral("s"), .amount = 10, .tax = 1.5, .refundable = true};
    fee.id = QStringLiteral("64b7f0c2a1b2c3d4e5f60718");
    // The amounts are replaced as given, so the caller does the negating. The name is carried over
    // but the id is dropped, so that the copy can be stored beside the original.
    const SellFee reversed = fee.copyWith(-fee.amount, -fee.tax);
    EXPECT_FALSE(reversed.id.has_value());
    EXPECT_EQ(reversed.amount, -10.0);
    EXPECT_EQ(reversed.tax, -1.5);
    EXPECT_EQ(reversed.name, fee.name);
    // A fee without an id still gets a key when it is written as a row, and it must differ from
    // the original's.
    EXPECT_NE(reversed.toMap(QStringLiteral("ret"))["id"].get<std::string>(), fee.id->toStdString());
}
