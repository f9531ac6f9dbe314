/*
 * Checks the rules of the register's sell tabs: creating, closing, switching and naming them,
 * spreading a discount over the cart, binding a table and following the VAT rate. Tests act on the
 * active tab through SellTabsProvider, then read the result back from the SellTab objects and,
 * where notification matters, count the changed signal. The navigator key supplies the language
 * for default names and has to be attached before a tab can be created. Discounts live on the
 * lines as amounts per unit, so most discount checks compare a line's share with the invoice
 * amount it came from.
 */
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/utils/navigator_key.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

namespace korvi {
namespace {

// The item id doubles as the name, so the lists from itemsOfActive can be compared with the ids
// passed here. The discount is an amount for one unit, not for the line: 5 on a quantity of 2
// takes off 10.
SellItem line(const QString& item, double price, double qty, double tax = 15, double discount = 0) {
    SellItem l;
    l.item = item;
    l.name = item;
    l.price = price;
    l.qty = qty;
    l.tax = tax;
    l.discount = discount;
    return l;
}

class SellTabsTest : public ::testing::Test {
protected:
    // createTab throws while no context is attached, so this has to run before any test opens a
    // tab. The fixed "en" makes the default name "Sell".
    void SetUp() override {
        NavigatorKey::Context context;
        context.localeCode = [] { return QStringLiteral("en"); };
        navigatorKey().attach(context);
    }
    // The navigator key outlives the fixture, so its context is dropped here and the next test
    // starts from its own. Tests that detach by themselves pass through this a second time.
    void TearDown() override { navigatorKey().detach(); }

    // A new tab becomes the active one, so after open(3) the active index is 2.
    void open(int n) {
        for (int i = 0; i < n; ++i) tabs.createTab();
    }
    QStringList names() const {
        QStringList out;
        for (const SellTab& t : tabs.tabs()) out << t.name();
        return out;
    }
    // activeTab() is null when no tab is open, so a test has to open one before calling this.
    QStringList itemsOfActive() const {
        QStringList out;
        for (const SellItem& l : tabs.activeTab()->sellItems()) out << l.item;
        return out;
    }

    // Declared before tabs, so it already has its value when the provider is built with a callback
    // that reads it. The callback looks at this field at call time, which lets a test change the
    // rate under open tabs.
    double rate = 15;
    SellTabsProvider tabs{[this] { return rate; }};
};

TEST_F(SellTabsTest, TenTabsAtMostAndNoTabBeforeTheRootView) {
    open(10);
    // Caught by hand rather than with EXPECT_THROW because the text of the exception is checked
    // too.
    try {
        tabs.createTab();
        FAIL() << "an eleventh tab was made";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Maximum number of tabs (10) reached");
    }
    EXPECT_EQ(tabs.count(), 10);
    EXPECT_EQ(tabs.activeTabIndex(), 9);
    EXPECT_TRUE(tabs.tabs()[9].id().endsWith(QStringLiteral("_9")));
    EXPECT_EQ(tabs.tabs()[0].name(), QStringLiteral("Sell"));

    // Building a provider without a context works; it is createTab that throws, and it leaves no
    // half-made tab behind.
    navigatorKey().detach();
    SellTabsProvider fresh;
    EXPECT_THROW(fresh.createTab(), std::runtime_error);
    EXPECT_EQ(fresh.count(), 0);
}

// A language change renames the tabs still under the register's own name; a tab the cashier
// named, or one bound to a table, keeps its name.
TEST_F(SellTabsTest, TabsUnderTheDefaultNameTakeItInTheNewLanguage) {
    // Static, so the lambda without captures can read it. Assigning a new code changes the
    // language without attaching another context.
    static QString code;
    code = QStringLiteral("ar");
    navigatorKey().detach();
    navigatorKey().attach({.localeCode = [] { return code; }, .overlay = nullptr});
    installSLogicTextLookup();
    open(3);
    ASSERT_TRUE(tabs.renameTab(1, QStringLiteral("Front")));
    RestaurantTable table;
    table.id = QStringLiteral("t9");
    table.name = QStringLiteral("T4");
    tabs.switchToTab(2);
    tabs.bindActiveTabToTable(table, std::nullopt);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("بيع"), QStringLiteral("Front"), QStringLiteral("T4")}));
    code = QStringLiteral("en");
    QSignalSpy changed(&tabs, &SellTabsProvider::changed);
    tabs.retranslateDefaultNames();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Sell"), QStringLiteral("Front"), QStringLiteral("T4")}));
    EXPECT_EQ(changed.count(), 1);
    tabs.retranslateDefaultNames();  // nothing left to rename, nothing said
    EXPECT_EQ(changed.count(), 1);

    // The table's order paid: the tab takes the register's name again, numbered beside the first
    // one, and keeps its number when the language changes.
    tabs.restartActiveTab({});
    // The first tab already holds "Sell", so the restarted one gets the next free number.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Sell"), QStringLiteral("Front"), QStringLiteral("Sell (1)")}));
    code = QStringLiteral("bn");
    tabs.retranslateDefaultNames();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("বিক্রয়"), QStringLiteral("Front"), QStringLiteral("বিক্রয় (1)")}));
    // This looks like a numbered default name, but what stands before the number is not the
    // register's own name, so the language change must leave it alone.
    ASSERT_TRUE(tabs.renameTab(1, QStringLiteral("Front (2)")));
    code = QStringLiteral("tr");
    tabs.retranslateDefaultNames();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Satış"), QStringLiteral("Front (2)"), QStringLiteral("Satış (1)")}))
        << "a numbered name the cashier gave stays";
    // The lookup is also held outside the fixture, so it is taken out here and later tests do not
    // inherit it.
    setLogicTextLookup(nullptr);
}

TEST_F(SellTabsTest, ClosingMovesTheActiveTabAsTheCashierExpects) {
    struct Case {
        int active, closed, expectedActive;
        const char* survivorName;  // the tab active afterwards, by its original position
    } cases[] = {
        {2, 2, 1, "t1"},  // closing the active last tab makes the one before active
        {2, 0, 1, "t2"},  // closing a tab before it keeps the same tab active
        {0, 2, 0, "t0"},  // closing one after it changes nothing
        {1, 1, 1, "t2"},  // the tab that moves into the place becomes active
    };
    // A fresh provider per case keeps the indexes of one closing from shifting the next. The names
    // t0 to t2 record the original positions, which tells a tab that kept its place from one that
    // moved into it.
    for (const Case& c : cases) {
        SellTabsProvider t;
        for (int i = 0; i < 3; ++i) {
            t.createTab();
            t.renameTab(i, QStringLiteral("t%1").arg(i));
        }
        t.switchToTab(c.active);
        ASSERT_TRUE(t.closeTab(c.closed));
        EXPECT_EQ(t.activeTabIndex(), c.expectedActive) << c.active << "/" << c.closed;
        EXPECT_EQ(t.activeTab()->name(), QLatin1String(c.survivorName));
        // The isActive flags are stored on the tabs beside the active index, so both must move
        // together: exactly one flag may be set after a close.
        int activeFlags = 0;
        for (const SellTab& tab : t.tabs()) activeFlags += tab.isActive ? 1 : 0;
        EXPECT_EQ(activeFlags, 1);
    }
    open(1);
    // Closing the only tab is allowed and leaves the provider empty: index -1, a null active tab,
    // and dine-in as the order type to fall back on. After that even index 0 is refused.
    EXPECT_TRUE(tabs.closeTab(0));
    EXPECT_EQ(tabs.activeTabIndex(), -1);
    EXPECT_EQ(tabs.activeTab(), nullptr);
    EXPECT_EQ(tabs.activeOrderType(), QStringLiteral("dineIn"));
    for (int bad : {-1, 0, 1}) EXPECT_FALSE(tabs.closeTab(bad));
}

TEST_F(SellTabsTest, SwitchingAnswersForValidIndexesOnlyAndNotifiesOnChange) {
    open(2);
    QSignalSpy changed(&tabs, &SellTabsProvider::changed);
    EXPECT_FALSE(tabs.switchToTab(-1));
    EXPECT_FALSE(tabs.switchToTab(2));
    EXPECT_TRUE(tabs.switchToTab(1));  // already active
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(tabs.switchToTab(0));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(tabs.tabs()[0].isActive);
    EXPECT_FALSE(tabs.tabs()[1].isActive);
}

TEST_F(SellTabsTest, NamesStayUniqueWithoutRegardToCase) {
    open(3);
    EXPECT_TRUE(tabs.renameTab(0, QStringLiteral("Table 5")));
    // The name is trimmed first and then compared without case, so "table 5" collides with "Table
    // 5" and becomes "table 5 (1)". The third finds both forms taken and gets (2). The typed
    // capitals are kept.
    EXPECT_TRUE(tabs.renameTab(1, QStringLiteral("  table 5 ")));
    EXPECT_TRUE(tabs.renameTab(2, QStringLiteral("TABLE 5")));
    EXPECT_EQ(names(), (QStringList{"Table 5", "table 5 (1)", "TABLE 5 (2)"}));
    EXPECT_TRUE(tabs.renameTab(0, QStringLiteral("Table 5")));  // its own name is free for it
    EXPECT_EQ(names()[0], QStringLiteral("Table 5"));
    EXPECT_FALSE(tabs.renameTab(0, QStringLiteral("   ")));
    EXPECT_FALSE(tabs.renameTab(3, QStringLiteral("x")));
    // A blank name or a bad index returns false, but a name of 51 characters throws.
    EXPECT_THROW(tabs.renameTab(0, QString(51, QLatin1Char('n'))), std::invalid_argument);
}

TEST_F(SellTabsTest, TheDiscountSpreadsOverPriceTimesQuantity) {
    struct Case {
        const char* text;
        double first, second;
    } cases[] = {
        {"10", 6, 2},
        // Never more than the lines' net.
        {"1,000", 30, 10},
        {" 1 000 ", 30, 10},
        {"", 0, 0},
        {"abc", 0, 0},
    };
    open(1);
    for (const Case& c : cases) {
        // The lines' net is 30 × 1 + 10 × 2 = 50. A discount of 10 is a fifth of it, so the units
        // lose 6 and 2, and 6 × 1 + 2 × 2 gives 10 back. An amount of 1000 is capped at 50, which
        // takes the full price off both lines.
        tabs.updateActiveTabItems({line("a", 30, 1), line("b", 10, 2)});
        tabs.updateActiveTabDiscount(QString::fromUtf8(c.text));
        const auto& lines = tabs.activeTab()->sellItems();
        EXPECT_NEAR(lines[0].discount, c.first, 1e-9) << c.text;
        EXPECT_NEAR(lines[1].discount, c.second, 1e-9) << c.text;
        // The text stays as typed, even where it was capped or could not be read as a number.
        EXPECT_EQ(tabs.activeTab()->discountText(), QString::fromUtf8(c.text));
    }
}

TEST_F(SellTabsTest, TheDiscountTextIsTheNetDiscountAndSurvivesASecondSpread) {
    open(1);
    tabs.updateActiveTabItems({line("a", 100, 1)});
    tabs.updateActiveTabDiscount(QStringLiteral("10"));
    EXPECT_NEAR(tabs.activeTab()->sellItems()[0].discount, 10, 1e-9);

    // The register writes the lines back after an edit: the text is Σ discount × qty, VAT left out.
    tabs.updateActiveTabItems(tabs.activeTab()->sellItems());
    EXPECT_EQ(tabs.activeTab()->discountText(), QStringLiteral("10.00"));

    // A second unit shares the same invoice discount: it does not double.
    std::vector<SellItem> doubled = tabs.activeTab()->sellItems();
    // The line still carries 10 per unit here, which would make 20 in all. The provider spreads
    // the invoice's 10 over the new net of 200 instead, leaving 5 per unit.
    doubled[0].qty = 2;
    tabs.updateActiveTabItems(doubled);
    EXPECT_EQ(tabs.activeTab()->discountText(), QStringLiteral("10.00"));
    EXPECT_NEAR(tabs.activeTab()->sellItems()[0].discount, 5, 1e-9);
    // Saving the discount dialog unchanged spreads the same amount again.
    tabs.updateActiveTabDiscount(tabs.activeTab()->discountText());
    EXPECT_NEAR(tabs.activeTab()->sellItems()[0].discount, 5, 1e-9);
}

TEST_F(SellTabsTest, AnInvoiceDiscountWithVatStaysAsTheCartChanges) {
    open(1);
    const auto [price, vat] = SellItem::splitVatInclusive(6.00, 15);
    tabs.updateActiveTabItems({line("milk", price, 1, vat)});
    // This amount includes VAT, unlike the net one of updateActiveTabDiscount, so the total drops
    // by exactly 50 cents: 600 - 50 = 550.
    tabs.applyTaxIncludedDiscount(0.50);
    EXPECT_EQ(tabs.activeTab()->cents().total, 550);
    // The register scans milk again twice: the line's quantity grows, the discount does not.
    for (const qint64 expected : {1150, 1750}) {
        std::vector<SellItem> lines = tabs.activeTab()->sellItems();
        lines[0].qty += 1;
        tabs.updateActiveTabItems(lines);
        EXPECT_EQ(tabs.activeTab()->cents().total, expected);
    }
    // A line discount typed by hand afterwards is the line's own.
    tabs.keepLineDiscounts();
    std::vector<SellItem> lines = tabs.activeTab()->sellItems();
    lines[0].discount = 1;
    tabs.updateActiveTabItems(lines);
    EXPECT_NEAR(tabs.activeTab()->sellItems()[0].discount, 1, 1e-9);
    EXPECT_FALSE(tabs.activeTab()->invoiceDiscount());
}

TEST_F(SellTabsTest, BindingATableShowsItsOpenOrderNewestFirst) {
    open(2);
    // Takes the table's name in other capitals, so that binding has to number it.
    tabs.renameTab(0, QStringLiteral("Table 5"));
    tabs.switchToTab(1);
    tabs.updateActiveTabItems({line("x", 5, 1)});
    RestaurantTable table;
    table.id = QStringLiteral("t5");
    table.name = QStringLiteral("table 5");
    Sell open;
    open.id = QStringLiteral("sale-1");
    open.orderType = QStringLiteral("parcel");
    open.items = {line("A", 1, 1), line("B", 2, 1), line("C", 3, 1)};
    QSignalSpy changed(&tabs, &SellTabsProvider::changed);
    tabs.bindActiveTabToTable(table, open);
    // Binding, renaming included, is one change.
    EXPECT_EQ(changed.count(), 1);
    // The order's lines replace the "x" in the cart and are turned round, since the sale lists
    // them oldest first.
    EXPECT_EQ(itemsOfActive(), (QStringList{"C", "B", "A"}));
    const SellTab& tab = *tabs.activeTab();
    EXPECT_EQ(tab.name(), QStringLiteral("table 5 (1)"));
    EXPECT_EQ(tab.tableId, std::optional<QString>(QStringLiteral("t5")));
    EXPECT_EQ(tab.openSaleId, std::optional<QString>(QStringLiteral("sale-1")));
    EXPECT_EQ(tabs.activeOrderType(), QStringLiteral("parcel"));

    // A free table keeps the cart and takes the dine-in type; a refused order changes nothing.
    tabs.bindActiveTabToTable(table, std::nullopt);
    EXPECT_EQ(itemsOfActive(), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(tabs.activeOrderType(), QStringLiteral("dineIn"));
    EXPECT_FALSE(tabs.activeTab()->openSaleId.has_value());
    Sell broken = open;
    // A quantity of 0 makes the order invalid. It is refused before the cart is touched, so the
    // lines from the earlier binding remain.
    broken.items[1].qty = 0;
    EXPECT_THROW(tabs.bindActiveTabToTable(table, broken), std::invalid_argument);
    EXPECT_EQ(itemsOfActive(), (QStringList{"C", "B", "A"}));

    tabs.unbindActiveTable();
    EXPECT_FALSE(tabs.activeTab()->tableId.has_value());
    EXPECT_EQ(itemsOfActive().size(), 3);
}

TEST_F(SellTabsTest, ClearingKeepsTheTableAndOrderType) {
    open(1);
    RestaurantTable table;
    table.id = QStringLiteral("t1");
    table.name = QStringLiteral("T1");
    tabs.bindActiveTabToTable(table, std::nullopt);
    // Set after binding, because binding a free table resets the order type to dine-in.
    tabs.setActiveOrderType(QStringLiteral("delivery"));
    tabs.updateActiveTabItems({line("a", 10, 1, 15, 1)});
    Account customer;
    customer.id = QStringLiteral("c1");
    tabs.updateActiveTabCustomer(customer);
    EXPECT_TRUE(tabs.activeTab()->customer().has_value());
    tabs.clearActiveTab();
    const SellTab& tab = *tabs.activeTab();
    EXPECT_TRUE(tab.sellItems().empty());
    EXPECT_FALSE(tab.customer().has_value());
    EXPECT_EQ(tab.discountText(), QStringLiteral("0.00"));
    EXPECT_EQ(tab.tableId, std::optional<QString>(QStringLiteral("t1")));
    EXPECT_EQ(tab.orderType, QStringLiteral("delivery"));
}

TEST_F(SellTabsTest, TabsFollowTheDevicesVatRate) {
    // Set before the tabs are opened, since a tab takes the rate when it is created.
    rate = 5;
    open(2);
    EXPECT_EQ(tabs.tabs()[0].vatRate(), 5);
    rate = 15;
    QSignalSpy changed(&tabs, &SellTabsProvider::changed);
    // Both open tabs take the new rate under a single signal.
    tabs.refreshVatRate();
    EXPECT_EQ(changed.count(), 1);
    for (const SellTab& t : tabs.tabs()) EXPECT_EQ(t.vatRate(), 15);
    tabs.refreshVatRate();
    EXPECT_EQ(changed.count(), 1);  // nothing moved, nothing said
    // Without a rate callback the provider falls back to 15.
    SellTabsProvider withoutDevice;
    withoutDevice.createTab();
    EXPECT_EQ(withoutDevice.tabs()[0].vatRate(), 15);
}

}  // namespace
}  // namespace korvi
