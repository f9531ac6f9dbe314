// The asset detail's state: the header figures and tones, the schedule as shown, who may edit and
// dispose, the reload, and the pages it hosts.
#include "korvi_pos/screens/fixed_assets/fixed_asset_detail_state.h"
#include "tests/fixed_assets_screens/fixed_asset_fixture.h"

namespace korvi::test {
namespace {

class FixedAssetDetail : public FixedAssetFixture {
protected:
    void open(FixedAssetDetailState& detail, const FixedAsset& asset) {
        detail.setProviderObject(&provider);
        detail.setAssetId(*asset.id);
    }
};

TEST_F(FixedAssetDetail, HeaderFiguresAndTheBookValueTone) {
    struct Case {
        double accumulated;
        const char* bookValue;
        const char* tone;
    };
    const Case cases[] = {{800, "200.00", "good"}, {801, "199.00", "low"}, {1000, "0.00", "none"}};
    for (const Case& c : cases) {
        FixedAssetDetailState detail;
        open(detail, store({.cost = 1000, .accumulated = c.accumulated, .life = 60, .salvage = 50}));
        ASSERT_TRUE(detail.found());
        EXPECT_EQ(detail.bookValue(), QString::fromLatin1(c.bookValue));
        EXPECT_EQ(detail.bookTone(), QString::fromLatin1(c.tone));
        EXPECT_EQ(detail.cost(), QStringLiteral("1,000.00"));
        EXPECT_EQ(detail.salvage(), QStringLiteral("50.00"));
        EXPECT_EQ(detail.acquired(), QStringLiteral("2024-01-15"));
        EXPECT_EQ(detail.usefulLifeMonths(), 60);
    }
}

TEST_F(FixedAssetDetail, TheScheduleAsShown) {
    FixedAssetDetailState detail;
    open(detail, store({.cost = 12000, .acquired = DateTime::fromCivil(2024, 1, 15), .life = 12}));
    const QVariantList rows = detail.schedule();
    ASSERT_EQ(rows.size(), 12);
    const QVariantMap first = rows.first().toMap(), last = rows.last().toMap();
    EXPECT_EQ(first.value(QStringLiteral("ym")).toString(), QStringLiteral("2024-02"));
    EXPECT_EQ(first.value(QStringLiteral("charge")).toString(), QStringLiteral("1,000.00"));
    EXPECT_EQ(first.value(QStringLiteral("bookValue")).toString(), QStringLiteral("11,000.00"));
    EXPECT_TRUE(first.value(QStringLiteral("positive")).toBool());
    EXPECT_EQ(last.value(QStringLiteral("ym")).toString(), QStringLiteral("2025-01"));
    EXPECT_EQ(last.value(QStringLiteral("accumulated")).toString(), QStringLiteral("12,000.00"));
    EXPECT_EQ(last.value(QStringLiteral("bookValue")).toString(), QStringLiteral("0.00"));
    EXPECT_FALSE(last.value(QStringLiteral("positive")).toBool());

    // 999.99 over twelve months: the last book value is 0.00 in red, with no thirteenth row.
    const QVariantList dusty = FixedAssetDetailState::scheduleRows(store({.cost = 999.99, .life = 12}));
    ASSERT_EQ(dusty.size(), 12);
    EXPECT_EQ(dusty.last().toMap().value(QStringLiteral("bookValue")).toString(), QStringLiteral("0.00"));
    EXPECT_FALSE(dusty.last().toMap().value(QStringLiteral("positive")).toBool());
    // With a salvage value the plan ends on it, in green.
    const QVariantList salvaged = FixedAssetDetailState::scheduleRows(
        store({.cost = 1000, .acquired = DateTime::fromCivil(2023, 12, 31), .life = 36, .salvage = 100}));
    EXPECT_EQ(salvaged.first().toMap().value(QStringLiteral("ym")).toString(), QStringLiteral("2024-01"));
    EXPECT_EQ(salvaged.first().toMap().value(QStringLiteral("charge")).toString(), QStringLiteral("25.00"));
    EXPECT_EQ(salvaged.last().toMap().value(QStringLiteral("bookValue")).toString(), QStringLiteral("100.00"));
    EXPECT_TRUE(salvaged.last().toMap().value(QStringLiteral("positive")).toBool());
}

TEST_F(FixedAssetDetail, EditingAndDisposingAreForSuppliers) {
    const FixedAsset active = store({});
    const FixedAsset gone = store({.status = QStringLiteral("disposed")});
    const FixedAsset odd = store({.status = QStringLiteral("sold")});
    struct Case {
        const char* who;
        QStringList roles;  // empty: nobody signed in
        bool canEdit;
    };
    const Case cases[] = {{"nobody", {}, false}, {"a cashier", {QStringLiteral("sell")}, false}, {"an accountant", {QStringLiteral("suppliers")}, true}};
    for (const Case& c : cases) {
        if (!c.roles.isEmpty()) logIn(QString::fromLatin1(c.who).remove(QLatin1Char(' ')), c.roles);
        FixedAssetDetailState a, d, o;
        open(a, active);
        open(d, gone);
        open(o, odd);
        EXPECT_EQ(a.canEdit(), c.canEdit) << c.who;
        EXPECT_EQ(a.canDispose(), c.canEdit) << c.who;
        EXPECT_TRUE(a.active());
        // A disposed asset is neither edited nor disposed again; any other status counts as disposed.
        EXPECT_FALSE(d.canEdit()) << c.who;
        EXPECT_FALSE(o.canEdit()) << c.who;
        EXPECT_FALSE(d.canDispose()) << c.who;
        EXPECT_FALSE(o.active());
        EXPECT_FALSE(o.canDispose());
    }
}

TEST_F(FixedAssetDetail, ReloadShowsTheStoredAssetAndKeepsAVanishedOne) {
    const FixedAsset oven = store({.cost = 1000});
    FixedAssetDetailState detail;
    open(detail, oven);
    service->fixedAssetHelper->markDisposed(*oven.id, DateTime::fromCivil(2025, 1, 1), QStringLiteral("je-1"), std::nullopt, 500.0);
    EXPECT_TRUE(detail.active());
    detail.reload();
    EXPECT_FALSE(detail.active());
    service->fixedAssetHelper->applyServerDelete(*oven.id);
    detail.reload();
    EXPECT_TRUE(detail.found());
    EXPECT_EQ(detail.cost(), QStringLiteral("1,000.00"));
}

}  // namespace
}  // namespace korvi::test
