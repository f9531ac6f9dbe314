// The period pages in the finance hub's window, in Arabic and English: the previous periods
// listed and filtered, a period's details opened, its Close Period handing it to the close tab,
// where the close is confirmed by clicks and lands in the database.
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/ledger/financial_period_database.h"
#include "korvi_shared/device/permissions.h"
#include "tests/finance_screens/finance_view_world.h"
#include "tests/support/screens_dir.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// The world with an administrator signed in and an open past month holding one sale.
void seedPeriods(ViewKit& kit, AppProvider& provider, Router& router, const RouteTable& routes, MessageBarModel& bar) {
    prepareWorld(kit, provider, router, routes, bar);
    DatabaseService& db = kit.database();
    User boss;
    boss.name = QStringLiteral("Boss");
    boss.username = QStringLiteral("boss");
    boss.password = QStringLiteral("secret-2");
    // Closing needs an administrator, so the user gets the full set of role names.
    boss.roles = canonicalRoleNames();
    // The provider gets the stored user, whose id the closed period must carry at the end.
    provider.setUser(db.userHelper->createUser(boss));
    // A past month, open, with one sale in it.
    FinancialPeriod p = FinancialPeriodDatabase::createPeriod(DateTime::fromCivil(2024, 3, 31), false, {},
                                                              DateTime::fromCivil(2024, 3, 1));
    // A fixed id, because the card's object name is built from it: periodCard_march.
    p.id = QStringLiteral("march");
    db.financialPeriodHelper->insertFinancialPeriod(p);
    // Both accounts must already be in the prepared database, as the lookups are dereferenced at
    // once.
    const Account cash = *db.accounts.findByNo(QStringLiteral("12101")), sales = *db.accounts.findByNo(QStringLiteral("421"));
    JournalEntry e;
    e.date = e.createdAt = DateTime::fromCivil(2024, 3, 12, 10);
    e.type = QStringLiteral("manual");
    // Debit and credit are equal, and the credit to 421 is the 250.00 of revenue the test waits
    // for.
    e.lines = {JournalEntryLine::makeDebit(*cash.id, cash.name, cash.accountNo, 250),
               JournalEntryLine::makeCredit(*sales.id, sales.name, sales.accountNo, 250)};
    EXPECT_TRUE(db.journalEntryHelper->createJournalEntry(e));
}

// Each language runs with its own window, database and router. The order of the members matters:
// the router's lambda reads the provider, which is declared earlier and so is destroyed later.
class PeriodPagesView : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { seedPeriods(kit, provider, router, routes, bar); }
    // The title bar session is shared by the whole process, so it must let go of this test's
    // objects before the members are destroyed.
    void TearDown() override { TitleBarSession::instance().attach(nullptr, nullptr); }

    QString text(const char* name) { return kit.item(QString::fromLatin1(name))->property("text").toString(); }
    // Where a text's letters are drawn, in the scene.
    static QRectF inkOf(QQuickItem* text) {
        // Text can be wider than its item, so the ink is capped at the item's width. With an item
        // 200 wide and ink 80, x is 120 for right, 60 for centred and 0 for left alignment.
        const double ink = std::min(text->property("contentWidth").toDouble(), text->width());
        // The effective alignment has mirroring applied, so it is the side the text is really
        // drawn on in Arabic.
        const int align = text->property("effectiveHorizontalAlignment").toInt();
        const double x = align == Qt::AlignRight ? text->width() - ink : align == Qt::AlignHCenter ? (text->width() - ink) / 2 : 0;
        // Scene coordinates make texts with different parents comparable.
        return text->mapRectToScene(QRectF(x, 0, ink, text->height()));
    }

    ViewKit kit{QString::fromLatin1(GetParam()), 1400, 1000};
    RouteTable routes = everyRouteHasAPage();
    AppProvider provider;
    MessageBarModel bar;
    // The user is looked up at each call, so the administrator signed in later by SetUp is seen.
    // Signed out gives null.
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
};

// Walks one period through the whole flow in a single window, so each step relies on the one
// before: the open card leads to the details, these to the close tab, and that to the database.
TEST_P(PeriodPagesView, PreviousPeriodsHandAPeriodToTheCloseTab) {
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/FinanceScreen.qml"))));
    ASSERT_TRUE(kit.click(QStringLiteral("navRow_1")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("periodCard_march")) != nullptr; }));
    QObject* list = kit.object(QStringLiteral("previousPeriodsState"));
    // The live totals fill in from the worker.
    ASSERT_TRUE(ViewKit::waitFor([&] {
        // The list is read again at each poll, since the stored zero is shown first and the live
        // 250.00 replaces it later.
        for (const QVariant& c : list->property("periods").toList()) {
            if (c.toMap().value(QStringLiteral("id")) == QStringLiteral("march"))
                return c.toMap().value(QStringLiteral("revenue")).toString() == QStringLiteral("250.00");
        }
        return false;
    }, 15000));

    // The only seeded month is open, so this filter must leave the list empty.
    ASSERT_TRUE(kit.click(QStringLiteral("filter_locked")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("periodsEmpty"))->isVisible(); }));
    if (QString::fromLatin1(GetParam()) == QStringLiteral("en")) {
        EXPECT_EQ(text("periodsEmptyHint"), QStringLiteral("No Locked periods found"));
    }
    ASSERT_TRUE(kit.click(QStringLiteral("filter_all")));

    // The card is looked up afresh, as the filter took it out of the list in between.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("periodCard_march")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("periodCard_march")));
    // The lookup gives null until the details exist, so that is tested before isVisible().
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("detailsClosePeriod")) && kit.item(QStringLiteral("detailsClosePeriod"))->isVisible(); }));
    // March is still open, so there is nothing to tell about its closing.
    EXPECT_FALSE(kit.item(QStringLiteral("closingInformation"))->isVisible());
    // The period's name and its dates start at the same, leading edge: the right one in Arabic.
    for (const auto& [name, dates] : {std::pair{"cardName", "cardDates"}, std::pair{"detailsName", "detailsDates"}}) {
        const QRectF top = inkOf(kit.item(QString::fromLatin1(name))), under = inkOf(kit.item(QString::fromLatin1(dates)));
        const bool rtl = QString::fromLatin1(GetParam()) == QLatin1String("ar");
        // Compares the drawn letters and not the items, whose edges could line up while the text
        // inside does not. The 1.5 leaves room for rounding and glyph edges.
        EXPECT_NEAR(rtl ? top.right() : top.left(), rtl ? under.right() : under.left(), 1.5) << name;
    }
    ASSERT_TRUE(kit.click(QStringLiteral("detailsClosePeriod")));

    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("closePeriodState")) != nullptr; }));
    QObject* close = kit.object(QStringLiteral("closePeriodState"));
    // Both conditions are needed: before the period arrives the page isn't computing either, so
    // the second alone could pass too early.
    ASSERT_TRUE(ViewKit::waitFor([&] { return close->property("hasPeriod").toBool() && !close->property("computing").toBool(); }, 15000));
    EXPECT_EQ(close->property("totals").toMap().value(QStringLiteral("revenue")).toString(), QStringLiteral("250.00"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("closePeriodButton"))->isEnabled(); }));

    // A bad ending inventory stops the close before the confirmation.
    QQuickItem* value = kit.item(QStringLiteral("inventoryValue"));
    kit.click(value);
    // Typed keys go to the item with focus, so typing waits until the field has it.
    ASSERT_TRUE(ViewKit::waitFor([&] { return value->hasActiveFocus(); }));
    kit.type(QStringLiteral("-1"));
    ASSERT_TRUE(kit.click(QStringLiteral("closePeriodButton")));
    EXPECT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("closeNote"))->isVisible(); }));
    // The refusal shows in the note on the page, and the dialog must stay shut.
    EXPECT_FALSE(kit.object(QStringLiteral("confirmClose"))->property("visible").toBool());
    kit.click(value);
    ASSERT_TRUE(ViewKit::waitFor([&] { return value->hasActiveFocus(); }));
    // Selects the old "-1" so that typing replaces it; otherwise the new digits would be added to
    // it.
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type(QStringLiteral("1200.50"));
    // The close reads the value from the state and not from the field, so the text must have
    // arrived there before the button is clicked.
    ASSERT_TRUE(ViewKit::waitFor([&] { return close->property("inventoryValue").toString() == QStringLiteral("1200.50"); }));

    ASSERT_TRUE(kit.click(QStringLiteral("closePeriodButton")));
    // A popup is visible as soon as it starts to open, but "opened" is true only when its
    // transition has ended, so the click lands on a button that no longer moves.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("confirmClose"))->property("opened").toBool(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("confirmClosePeriod")));
    ASSERT_TRUE(ViewKit::waitFor([&] {
        return kit.database().financialPeriodHelper->getFinancialPeriodById(QStringLiteral("march"))->status == QStringLiteral("closed");
    }));
    const FinancialPeriod closed = *kit.database().financialPeriodHelper->getFinancialPeriodById(QStringLiteral("march"));
    EXPECT_DOUBLE_EQ(closed.totalRevenue, 250);
    // 1200.5 is exact in binary, so plain equality is enough.
    EXPECT_EQ(closed.endingInventoryValue, 1200.5);
    EXPECT_EQ(closed.closedBy, provider.user()->id);
    // Checked last, so a QML warning from any step of the flow fails the test and is printed.
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PeriodPagesView, ::testing::Values("en", "ar"));

// scripts/screens periods: both period tabs and the details, in Arabic and in English.
TEST(Screens, RenderPeriodScreens) {
    // Without an output directory the test skips itself, so an ordinary run renders nothing.
    const QString outDir = screensDir(QStringLiteral("periods"));
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens periods renders the period pages";
    for (const char* language : {"ar", "en"}) {
        // Everything is built anew for each language, with the provider before the router that
        // reads it.
        ViewKit kit{QString::fromLatin1(language), 1400, 1000};
        RouteTable routes = everyRouteHasAPage();
        AppProvider provider;
        MessageBarModel bar;
        Router router{[&provider]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
        seedPeriods(kit, provider, router, routes, bar);
        const auto shoot = [&](const char* name) {
            // The wait keeps the event loop running, so page transitions and late figures settle
            // before the window is grabbed. The name joins page and language, as in
            // periods-previous-ar.png.
            QTest::qWait(700);
            EXPECT_TRUE(kit.view().grabWindow().save(
                QDir(outDir).filePath(QStringLiteral("periods-%1-%2.png").arg(QString::fromLatin1(name), QString::fromLatin1(language)))));
        };
        ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/FinanceScreen.qml"))));
        kit.click(QStringLiteral("navRow_1"));
        shoot("previous");
        kit.click(QStringLiteral("periodCard_march"));
        shoot("details");
        kit.click(QStringLiteral("detailsClosePeriod"));
        // Waits for the figures, so the balance rows are there when they are unfolded for the
        // picture.
        ViewKit::waitFor([&] { return kit.object(QStringLiteral("closePeriodState")) &&
                                      !kit.object(QStringLiteral("closePeriodState"))->property("computing").toBool(); }, 15000);
        kit.click(QStringLiteral("balancesToggle"));
        shoot("close");
        // Detached at the end of each round, before this round's objects go out of scope.
        TitleBarSession::instance().attach(nullptr, nullptr);
    }
}

}  // namespace
}  // namespace korvi::test
