// The fixed-asset register's state: pages of 15 newest first, the status toggle, the search with
// its pause and its literal "%", "_" and "\", the book value's tone, and who may change things.
#include "korvi_pos/screens/fixed_assets/fixed_assets_list_state.h"
#include "tests/fixed_assets_screens/fixed_asset_fixture.h"
#include "tests/support/view_kit.h"

#include <QSignalSpy>
#include <QTest>

namespace korvi::test {
namespace {

class FixedAssetsRegister : public FixedAssetFixture {
protected:
    void open(FixedAssetsListState& state) {
        state.setAppProviderObject(&provider);
        state.loadData();
    }
    QStringList names(const FixedAssetsListState& state) {
        QStringList out;
        for (const QVariant& row : state.rows()) out << row.toMap().value(QStringLiteral("name")).toString();
        return out;
    }
    QStringList search(FixedAssetsListState& state, const QString& text) {
        state.typeSearch(text);
        EXPECT_TRUE(ViewKit::waitFor([&] { return !state.searchPending(); }));
        return names(state);
    }
};

TEST_F(FixedAssetsRegister, PagesOfFifteenNewestFirstAndTheStatusToggle) {
    for (int i = 0; i < 31; ++i)
        store({.name = QStringLiteral("Asset %1").arg(i, 2, 10, QLatin1Char('0')), .acquired = DateTime::fromCivil(2020, 1, 1).addDays(i)});
    store({.name = QStringLiteral("Old van"), .status = QStringLiteral("disposed")});
    FixedAssetsListState state;
    open(state);
    EXPECT_EQ(state.total(), 31);
    EXPECT_EQ(state.pageCount(), 3);
    ASSERT_EQ(state.rows().size(), 15);
    EXPECT_EQ(names(state).first(), QStringLiteral("Asset 30"));
    state.choosePage(3);
    EXPECT_EQ(names(state), QStringList{QStringLiteral("Asset 00")});

    // The disposed assets from their page 1; the status shown again loads nothing.
    state.chooseStatus(QStringLiteral("disposed"));
    EXPECT_EQ(state.page(), 1);
    EXPECT_EQ(names(state), QStringList{QStringLiteral("Old van")});
    QSignalSpy changes(&state, &FixedAssetsListState::changed);
    state.chooseStatus(QStringLiteral("disposed"));
    state.chooseStatus(QStringLiteral("sold"));
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(state.status(), QStringLiteral("disposed"));
}

TEST_F(FixedAssetsRegister, RowsAndTheToneOfTheBookValue) {
    struct Case {
        double accumulated;
        const char* bookValue;
        const char* tone;
    };
    // 1,000 less twelve monthly charges of 83.33… summed: a hair from 0, shown as 0.00 in red.
    double dust = 0;
    for (int i = 0; i < 12; ++i) dust += 999.99 / 12;
    const Case cases[] = {{800, "200.00", "good"}, {801, "199.00", "low"}, {1000, "0.00", "none"}, {1200, "-200.00", "none"}};
    for (const Case& c : cases) {
        FixedAsset a = store({.cost = 1000, .accumulated = c.accumulated});
        FixedAssetsListState state;
        open(state);
        const QVariantMap row = state.rows().first().toMap();
        EXPECT_EQ(row.value(QStringLiteral("bookValue")).toString(), QString::fromLatin1(c.bookValue)) << c.accumulated;
        EXPECT_EQ(row.value(QStringLiteral("tone")).toString(), QString::fromLatin1(c.tone)) << c.accumulated;
        EXPECT_EQ(row.value(QStringLiteral("cost")).toString(), QStringLiteral("1,000.00"));
        EXPECT_EQ(row.value(QStringLiteral("acquired")).toString(), QStringLiteral("2024-01-15"));
        EXPECT_EQ(row.value(QStringLiteral("id")).toString(), *a.id);
        service->fixedAssetHelper->applyServerDelete(*a.id);
    }
    store({.cost = 999.99, .accumulated = dust});
    FixedAssetsListState state;
    open(state);
    EXPECT_EQ(state.rows().first().toMap().value(QStringLiteral("bookValue")).toString(), QStringLiteral("0.00"));
    EXPECT_EQ(state.rows().first().toMap().value(QStringLiteral("tone")).toString(), QStringLiteral("none"));
}

TEST_F(FixedAssetsRegister, SearchWaitsForThePauseAndTakesWildcardsLiterally) {
    store({.name = QStringLiteral("Printer 50%")});
    store({.name = QStringLiteral("Printer 500")});
    store({.name = QStringLiteral("Desk_A"), .nameEn = QStringLiteral("Desk")});
    store({.name = QStringLiteral("DeskXA")});
    store({.name = QStringLiteral("Shelf\\2")});
    store({.name = QStringLiteral("Mixer"), .notes = QStringLiteral("bought with the oven")});
    store({.name = QStringLiteral("Fan"), .nameEn = QStringLiteral("Ceiling fan")});
    FixedAssetsListState state;
    open(state);
    state.choosePage(1);

    // Typing waits: nothing is read until the typing pauses, then the newest text wins.
    state.typeSearch(QStringLiteral("Pri"));
    state.typeSearch(QStringLiteral("Printer 5"));
    EXPECT_TRUE(state.searchPending());
    EXPECT_EQ(state.rows().size(), 7);
    ASSERT_TRUE(ViewKit::waitFor([&] { return !state.searchPending(); }));
    EXPECT_EQ(state.rows().size(), 2);

    struct Case {
        const char* typed;
        QStringList found;
    };
    const Case cases[] = {
        {"50%", {QStringLiteral("Printer 50%")}},
        {"k_A", {QStringLiteral("Desk_A")}},
        {"f\\2", {QStringLiteral("Shelf\\2")}},
        {"with the oven", {QStringLiteral("Mixer")}},   // the notes
        {"ceiling", {QStringLiteral("Fan")}},           // the English name, any case
        {"lamp", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(search(state, QString::fromUtf8(c.typed)), c.found) << c.typed;
    // A lone space is searched as typed: only names holding a space.
    EXPECT_EQ(search(state, QStringLiteral(" ")).size(), 4);
    EXPECT_EQ(search(state, QString()).size(), 7);
}

TEST_F(FixedAssetsRegister, TheChangingActionsNeedSuppliers) {
    FixedAssetsListState state;
    open(state);
    EXPECT_FALSE(state.canWrite());  // nobody signed in
    logIn(QStringLiteral("Sami"), {QStringLiteral("sell"), QStringLiteral("reports")});
    EXPECT_FALSE(state.canWrite());
    logIn();
    EXPECT_TRUE(state.canWrite());
}

TEST_F(FixedAssetsRegister, BackFromTheRunScreenReadsThePageAgain) {
    FixedAssetsListState state;
    open(state);
    EXPECT_EQ(state.total(), 0);
    store({});
    state.returned();  // not away at the run screen: nothing read
    EXPECT_EQ(state.total(), 0);
    state.leavingForRun();
    state.returned();
    EXPECT_EQ(state.total(), 1);

    // A new asset from the form lands on page 1.
    for (int i = 0; i < 20; ++i) store({});
    state.choosePage(2);
    state.assetAdded();
    EXPECT_EQ(state.page(), 1);
    EXPECT_EQ(state.total(), 21);
}

}  // namespace
}  // namespace korvi::test
