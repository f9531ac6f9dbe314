/*
 * Checks how the invoice settings and the quick-access sets are read from loosely typed maps,
 * written back and kept in the encrypted settings store. Options fall back to defaults when keys
 * are missing or the stored text cannot be parsed, but a present key of the wrong type throws. The
 * store tests use a temporary directory, and a store has to be loaded before settings are read
 * from it. Comparing toString results stands in for comparing the options field by field.
 */
#include "korvi_shared/sales/invoice_options.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

using namespace korvi;

TEST(RecordsR2InvoiceOptions, EmptyMapGivesDefaults) {
    const InvoiceOptionsDetails o = InvoiceOptionsDetails::fromMap(Json::object());
    EXPECT_FALSE(o.addService);
    EXPECT_EQ(o.orderNoCounter, 1);
    EXPECT_FALSE(o.orderNoEnabled);
    EXPECT_FALSE(o.fastSellMode);
    EXPECT_TRUE(o.quickPresets.empty());
    EXPECT_TRUE(o.categorizedLayout);
    EXPECT_FALSE(o.globalDiscountEnabled);
    EXPECT_EQ(o.globalDiscountPercent, 0.0);
    EXPECT_TRUE(o.globalDiscountCategoryIds.isEmpty());
    EXPECT_TRUE(o.kitchenPrintEnabled);
    EXPECT_EQ(o.toString(), InvoiceOptionsDetails{}.toString());
}

// Reading drops words, blanks, zero and negatives without an error, so the sample keeps 5 and
// 10.5. Writing gives whole numbers a decimal point: 5 becomes 5.0.
TEST(RecordsR2InvoiceOptions, QuickPresetsKeepPositiveNumbers) {
    const auto o = InvoiceOptionsDetails::fromMap({{"quickPresets", "5,word, ,0,-2,10.5"}});
    EXPECT_EQ(o.quickPresets, (std::vector<double>{5, 10.5}));
    InvoiceOptionsDetails w;
    w.quickPresets = {5, 10, 0.1};
    EXPECT_EQ(w.toMap()["quickPresets"], "5.0,10.0,0.1");
}

// The flags do not share one encoding: a number is accepted for categorizedLayout, where 2 reads
// as false, but refused for orderNoEnabled, and a JSON true is refused for kitchenPrintEnabled.
// Harmonising them would change how existing settings are read.
TEST(RecordsR2InvoiceOptions, EachKeyOnlyInItsOwnForm) {
    EXPECT_FALSE(InvoiceOptionsDetails::fromMap({{"categorizedLayout", 2}}).categorizedLayout);
    const std::vector<Json> bad = {
        {{"orderNoEnabled", 1}},       {{"kitchenPrintEnabled", true}}, {{"addService", "true"}},
        {{"orderNoCounter", 1.5}},     {{"globalDiscountPercent", "5"}}, {{"quickPresets", 5}},
        {{"globalDiscountCategoryIds", Json::array({"a"})}},
    };
    // Every map holds a single key, so a missing throw points to that key; the dump names it.
    for (const Json& m : bad) EXPECT_THROW(InvoiceOptionsDetails::fromMap(m), RecordReadError) << m.dump();
}

TEST(RecordsR2InvoiceOptions, RoundTripThroughTheSettingsStore) {
    test::TempAppSupport support;
    LocalShared store(support.file("store.bl"));
    store.load();
    // Nothing has been saved yet, and loading gives defaults without failing.
    EXPECT_EQ(InvoiceOptionsDetails::load(store).toString(), InvoiceOptionsDetails{}.toString());

    // Every option is set away from its default. One left at the default would still pass if
    // saving or loading lost it.
    InvoiceOptionsDetails o;
    o.addService = true;
    o.orderNoCounter = 42;
    o.orderNoEnabled = true;
    o.fastSellMode = true;
    o.quickPresets = {5, 12.25};
    o.categorizedLayout = false;
    o.globalDiscountEnabled = true;
    o.globalDiscountPercent = 7.5;
    o.globalDiscountCategoryIds = QStringList{"c1", "c2"};
    o.kitchenPrintEnabled = false;
    ASSERT_TRUE(o.save(store));
    EXPECT_EQ(store.getString("invoiceOptions"), o.toString());

    // A second store on the same file shows that the values reached the disk and not just the
    // first store's memory.
    LocalShared reopened(support.file("store.bl"));
    reopened.load();
    const auto back = InvoiceOptionsDetails::load(reopened);
    EXPECT_EQ(back.toString(), o.toString());
    EXPECT_EQ(back.orderNoCounter, 42);
    EXPECT_EQ(back.globalDiscountCategoryIds, (QStringList{"c1", "c2"}));

    // Damaged text resets the options to defaults; it must not stop the program from loading its
    // settings.
    reopened.setString("invoiceOptions", "{not json");
    EXPECT_EQ(InvoiceOptionsDetails::load(reopened).toString(), InvoiceOptionsDetails{}.toString());
}

TEST(RecordsR2QuickAccess, Forms) {
    // The price may be a number or numeric text, but it is required and a boolean is refused.
    EXPECT_EQ(QuickOption::fromMap({{"price", "7.5"}}).price, 7.5);
    EXPECT_THROW(QuickOption::fromMap(Json::object()), RecordReadError);
    EXPECT_THROW(QuickOption::fromMap({{"price", true}}), RecordReadError);

    QuickAccess q{QStringLiteral("Drinks"), {QuickOption{2}, QuickOption{3.5}}, true};
    EXPECT_EQ(q.toString(), R"({"name":"Drinks","openPrice":true,"options":[{"price":2.0},{"price":3.5}]})");
    const QuickAccess back = QuickAccess::fromMap(q.toMap());
    EXPECT_EQ(back.toString(), q.toString());

    // The options list has no default, so leaving it out throws even though the other keys are
    // valid.
    EXPECT_THROW(QuickAccess::fromMap({{"name", "x"}, {"openPrice", false}}), RecordReadError);
    EXPECT_THROW(QuickAccess::fromMap({{"name", "x"}, {"options", Json::array()}, {"openPrice", 1}}),
                 RecordReadError);
}

TEST(RecordsR2QuickAccess, StoredAsJsonInsideJson) {
    test::TempAppSupport support;
    const QuickAccess q{QStringLiteral("Drinks"), {QuickOption{2}}, false};
    // The stored array holds strings, each of them a set serialised to JSON on its own, so loading
    // has to parse twice.
    const Json stored = Json::array({q.toString().toStdString()});
    // The file is written directly, encrypted as the store expects it, and must exist before load
    // is called.
    test::writeAll(support.file("store.bl"),
                   EncryptData().encryptAES(qstr(Json{{"quickAccess", stored}}.dump())).toLatin1());
    LocalShared store(support.file("store.bl"));
    store.load();
    const auto sets = QuickAccess::loadAll(store);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, "Drinks");
    EXPECT_EQ(sets[0].options.size(), 1u);

    LocalShared empty(support.file("other.bl"));
    empty.load();
    EXPECT_TRUE(QuickAccess::loadAll(empty).empty());
}
