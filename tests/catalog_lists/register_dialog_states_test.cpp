// The add-service arithmetic and the quotation save and list over a real database.
#include "korvi_pos/screens/sell/dialogs/add_service_state.h"
#include "korvi_pos/screens/sell/dialogs/quotation_states.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/sales/price_preview_helper.h"
#include "tests/catalog_screens/catalog_screen_fixture.h"

#include <QDate>
#include <QFile>
#include <QTest>

namespace korvi::test {
namespace {

// Exercises the add-service state on its own, and the quotation save and list states over the
// fixture's database. The service tests feed typed text, key presses and focus changes into an
// AddServiceState built from an in-memory Item, then read back its texts and the line it produced.
// The quotation tests write through QuotationSaveState or straight through the preview helper.
// Both ways fill the one price_previews table, which QuotationListState pages, searches and
// deletes from. The expected totals and preview numbers hold only because each test starts with no
// stored quotation.
Item serviceWith(double rate, const QString& name = QStringLiteral("غسيل"), const QString& nameEn = QStringLiteral("Wash")) {
    Item s;
    s.id = QStringLiteral("svc-1");
    s.name = name;
    s.nameEn = nameEn;
    s.type = QStringLiteral("service");
    s.taxPerc = rate;
    s.category = QStringLiteral("cat-s");
    s.categoryName = QStringLiteral("الخدمات");
    return s;
}

// The typed price includes the tax, while the line keeps the net price and the tax of one unit.
// For 23 at 15 %, 23 / 1.15 gives 20 net and 3 tax; a quantity of 0.5 then shows 10.00 + 1.50 =
// 11.50.
TEST(AddServiceStateTest, TheSummaryAndTheLineSplitThePriceByTheRate) {
    struct Case {
        double rate;
        QString price;
        QString qty;
        QString unit, subtotal, tax, total;
        bool taxRows;
        double linePrice, lineTax, lineQty;
    };
    // The last row also covers the thousands separator: 1050 / 1.05 = 1000 net and 50 tax, which
    // times 3 gives 3,000.00 and 150.00.
    const Case cases[] = {
        {15, "115", "1", "115.00", "100.00", "15.00", "115.00", true, 100, 15, 1},
        {0, "50", "2", "50.00", "100.00", "0.00", "100.00", false, 50, 0, 2},
        {15, "23", "0.5", "23.00", "10.00", "1.50", "11.50", true, 20, 3, 0.5},
        {5, "1050", "3", "1,050.00", "3,000.00", "150.00", "3,150.00", true, 1000, 50, 3},
    };
    for (const Case& c : cases) {
        AddServiceState state(serviceWith(c.rate));
        state.setPrice(c.price);
        state.setQtyText(c.qty);
        const std::string at = c.price.toStdString();
        EXPECT_EQ(state.unitPriceText(), c.unit) << at;
        EXPECT_EQ(state.showTaxRows(), c.taxRows) << at;
        // A zero rate hides the tax rows, so that case's subtotal and tax columns are not
        // compared.
        if (c.taxRows) {
            EXPECT_EQ(state.subtotalText(), c.subtotal) << at;
            EXPECT_EQ(state.taxText(), c.tax) << at;
        }
        EXPECT_EQ(state.totalText(), c.total) << at;
        // Has to stop the test on failure, as the line is dereferenced next.
        ASSERT_TRUE(state.addService()) << at;
        const SellItem line = *state.line();
        // Dividing by 1.15 is not exact in binary, hence a tolerance for price and tax; the
        // quantity comes straight from the text and can be compared more tightly.
        EXPECT_NEAR(line.price, c.linePrice, 1e-9) << at;
        EXPECT_NEAR(line.tax, c.lineTax, 1e-9) << at;
        EXPECT_DOUBLE_EQ(line.qty, c.lineQty) << at;
        EXPECT_EQ(line.item, "svc-1");
        EXPECT_EQ(line.category, "cat-s");
        EXPECT_EQ(line.name, QStringLiteral("غسيل"));
        EXPECT_DOUBLE_EQ(line.discount, 0);
        EXPECT_TRUE(line.extras.isEmpty());
        EXPECT_FALSE(line.id.has_value());
    }
}

TEST(AddServiceStateTest, PricesThatCannotBeAddedAndTheKeypad) {
    // A new state for each text keeps one refused price from influencing the next. addService()
    // has to refuse by itself, even when the caller has not asked canAdd().
    for (const char* price : {"", "0", "0.00", ".", "abc"}) {
        AddServiceState state(serviceWith(15));
        state.setPrice(QString::fromLatin1(price));
        EXPECT_FALSE(state.canAdd()) << price;
        EXPECT_FALSE(state.addService()) << price;
    }
    AddServiceState state(serviceWith(15));
    state.keyBackspace();  // nothing to remove
    EXPECT_EQ(state.price(), "");
    state.keyDigit(QStringLiteral("1"));
    state.keyPoint();
    // The second point is ignored, so the next digit makes 1.5 and not 1..5.
    state.keyPoint();
    state.keyDigit(QStringLiteral("5"));
    EXPECT_EQ(state.price(), "1.5");
    EXPECT_TRUE(state.canAdd());
    state.keyDigit(QStringLiteral("5"));
    state.keyDigit(QStringLiteral("5"));
    EXPECT_EQ(state.price(), "1.555");  // the keys are not filtered
    // The third decimal is cut off, not rounded up to 1.56.
    state.setPrice(QStringLiteral("1.555"));
    EXPECT_EQ(state.price(), "1.55");  // typing is
    state.keyClear();
    EXPECT_EQ(state.price(), "");

    // Quantity: minus only above 1; a typed non-positive keeps the last quantity.
    EXPECT_FALSE(state.canDecrease());
    // A fraction below 1 is a valid quantity, and increase() adds a whole 1 to it without
    // rounding: 0.5 becomes 1.5.
    state.setQtyText(QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(state.qty(), 0.5);
    state.increase();
    EXPECT_DOUBLE_EQ(state.qty(), 1.5);
    EXPECT_EQ(state.qtyText(), "1.5");
    state.setQtyText(QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(state.qty(), 1.5);
    // Counts on from the kept 1.5, not from the typed 0, and writes the result back into the text.
    state.increase();
    EXPECT_EQ(state.qtyText(), "2.5");
    // 2.5 goes to 1.5 and then to 0.5. The second step is allowed because it starts above 1,
    // although it ends below; from 0.5 there is no further step.
    state.decrease();
    state.decrease();
    EXPECT_DOUBLE_EQ(state.qty(), 0.5);
    EXPECT_FALSE(state.canDecrease());
}

// A service is optional by its English name, matched with its capital letter: both states below
// share the Arabic name and differ only in "Optional" and "optional". An optional one starts with
// an empty name and cannot be added, even with a good price, until a name that is more than spaces
// is typed.
TEST(AddServiceStateTest, TheOptionalServiceTakesATypedName) {
    AddServiceState state(serviceWith(15, QStringLiteral("إختياري"), QStringLiteral("Optional")));
    EXPECT_TRUE(state.optional());
    EXPECT_TRUE(state.name().isEmpty());
    state.setPrice(QStringLiteral("10"));
    EXPECT_FALSE(state.canAdd());
    state.setName(QStringLiteral("   "));
    EXPECT_FALSE(state.canAdd());
    state.setName(QStringLiteral("  Ironing "));
    ASSERT_TRUE(state.addService());
    // The typed name is trimmed and replaces both names on the line.
    EXPECT_EQ(state.line()->name, "Ironing");
    EXPECT_EQ(state.line()->nameEn.value_or(QString()), "Ironing");

    AddServiceState notOptional(serviceWith(15, QStringLiteral("إختياري"), QStringLiteral("optional")));
    EXPECT_FALSE(notOptional.optional());
    EXPECT_EQ(notOptional.name(), QStringLiteral("إختياري"));
    // The rule against blank names holds for ordinary services too.
    AddServiceState blank(serviceWith(15, QStringLiteral("  ")));
    blank.setPrice(QStringLiteral("10"));
    EXPECT_FALSE(blank.canAdd());
}

TEST(AddServiceStateTest, TheKeypadStaysTwoSecondsAfterThePriceLostTheFocus) {
    AddServiceState state(serviceWith(15));
    EXPECT_FALSE(state.keypadVisible());
    state.priceFocusChanged(true);
    EXPECT_TRUE(state.keypadVisible());
    state.priceFocusChanged(false);
    QTest::qWait(300);
    // Regaining the focus has to cancel the running countdown. The wait below outlasts the full
    // linger time, so a countdown still alive from the first loss would hide the keypad and fail
    // the check.
    state.priceFocusChanged(true);  // back within 2 s
    QTest::qWait(AddServiceState::kKeypadLingerMs + 200);
    EXPECT_TRUE(state.keypadVisible());
    state.priceFocusChanged(false);
    EXPECT_TRUE(state.keypadVisible());
    // Polls with a second to spare, so a slow machine does not fail the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.keypadVisible(); }, AddServiceState::kKeypadLingerMs + 1000));
    state.priceFocusChanged(true);
    // Enter hides the keypad at once, even while the price has the focus.
    state.keyEnter();
    EXPECT_FALSE(state.keypadVisible());
}

// Adds a signed-in cashier with a fixed id to the catalog fixture, so that the user stored on a
// quotation can be compared, and builders for cart lines, customers and bare quotations.
class QuotationTest : public CatalogScreenFixture {
protected:
    void SetUp() override {
        CatalogScreenFixture::SetUp();
        User cashier = makeUser(QStringLiteral("cashier"), QStringLiteral("Cashier"));
        cashier.id = QStringLiteral("user-1");
        service->user = cashier;
    }
    // The tax is per unit: two of "a" at 100 with 15 each belong to a quotation tax of 30. Every
    // line gets a discount of 1 so that its copying can be checked.
    static SellItem line(const QString& name, double qty, double price, double tax) {
        SellItem l;
        l.item = QStringLiteral("it-") + name;
        l.name = name;
        l.nameEn = name + QStringLiteral(" en");
        l.unit = QStringLiteral("u1");
        l.unitName = QStringLiteral("حبة");
        l.qty = qty;
        l.price = price;
        l.tax = tax;
        l.discount = 1;
        l.extras = {QStringLiteral("add-1")};
        return l;
    }
    // The id follows from the account number, which lets a test choose "acc-125002" without
    // keeping the result. If storing fails, the failure is recorded and the unsaved account is
    // returned, so nothing empty is dereferenced.
    Account customer(const QString& no, const QString& name, const QString& parent = QStringLiteral("125")) {
        Account a;
        a.id = QStringLiteral("acc-") + no;
        a.accountNo = no;
        a.name = name;
        a.parentNo = parent;
        a.type = QStringLiteral("debtor");
        a.subType = QStringLiteral("budget");
        a.taxNo = QStringLiteral("3000");
        const auto stored = service->accountHelper->createAccount(a);
        EXPECT_TRUE(stored);
        return stored.value_or(a);
    }
    // Goes past QuotationSaveState, so the quotation has no lines. The customer name stays unset
    // when none is given.
    PricePreview store(const QString& customerName = {}) {
        PricePreview p;
        p.user = QStringLiteral("user-1");
        p.userName = QStringLiteral("Cashier");
        if (!customerName.isEmpty()) p.customerName = customerName;
        p.total = 10;
        return *service->pricePreviewHelper->createPreview(p);
    }
};

TEST_F(QuotationTest, SavingNumbersTheDayAndCopiesTheCartLines) {
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // The numbers after the lines are tax, discount and total. They are stored as handed in, not
    // worked out again from the lines.
    QuotationSaveState first(provider, {line("a", 2, 100, 15), line("b", 1, 0, 0)}, 30, 2, 258, std::nullopt);
    first.setNotes(QStringLiteral("   "));
    ASSERT_TRUE(first.save());
    const PricePreview stored = *first.stored();
    EXPECT_EQ(stored.previewNo, QStringLiteral("PV-%1-0001").arg(day));
    EXPECT_FALSE(stored.notes.has_value());
    EXPECT_FALSE(stored.customer.has_value());
    EXPECT_EQ(stored.user, "user-1");
    EXPECT_EQ(stored.userName, "Cashier");
    EXPECT_DOUBLE_EQ(stored.total, 258);
    EXPECT_DOUBLE_EQ(stored.tax, 30);
    EXPECT_DOUBLE_EQ(stored.discount, 2);
    ASSERT_EQ(stored.items.size(), 2u);
    struct Expect {
        const char* name;
        double taxPerc;
    };
    // The lines are looked up by name, so their stored order does not matter. The rate is worked
    // back from the amounts: 15 on 100 is 15 %, and a price of 0 gives 0 instead of a division by
    // zero.
    for (const Expect& e : {Expect{"a", 15}, Expect{"b", 0}}) {
        const auto found = std::find_if(stored.items.begin(), stored.items.end(),
                                        [&](const PricePreviewItem& i) { return i.name == QLatin1String(e.name); });
        ASSERT_NE(found, stored.items.end());
        EXPECT_DOUBLE_EQ(found->taxPerc, e.taxPerc) << e.name;
        EXPECT_EQ(found->unit, "u1");
        EXPECT_DOUBLE_EQ(found->discount, 1);
    }
    // A second press answers the same quotation; nothing more is stored.
    EXPECT_TRUE(first.save());
    EXPECT_EQ(count("SELECT COUNT(*) FROM price_previews"), 1);

    const Account buyer = customer(QStringLiteral("125001"), QStringLiteral("Nora Trading"));
    QuotationSaveState second(provider, {line("a", 1, 10, 1.5)}, 1.5, 0, 11.5, buyer);
    second.setNotes(QStringLiteral("  deliver friday "));
    ASSERT_TRUE(second.save());
    // The day's counter moves on by one only, so the repeated save above used up no number.
    EXPECT_EQ(second.stored()->previewNo, QStringLiteral("PV-%1-0002").arg(day));
    EXPECT_EQ(second.stored()->notes.value_or(QString()), "deliver friday");
    EXPECT_EQ(second.stored()->customer.value_or(QString()), buyer.id.value());
    EXPECT_EQ(second.stored()->customerTaxNo.value_or(QString()), "3000");
    EXPECT_FALSE(second.documentPath().isEmpty());
    EXPECT_TRUE(QFile::exists(second.documentPath()));
}

TEST_F(QuotationTest, TheCustomersAreTheChildrenOf125FoundByNameOrNumber) {
    customer(QStringLiteral("125001"), QStringLiteral("Nora Trading"));
    customer(QStringLiteral("125002"), QStringLiteral("Salem"));
    // Shares the word "Nora" but sits under 121, so neither the search nor a choice by id may
    // reach it.
    customer(QStringLiteral("121009"), QStringLiteral("Nora Supplies"), QStringLiteral("121"));
    QuotationSaveState state(provider, {}, 0, 0, 0, std::nullopt);
    auto namesOf = [](const QVariantList& list) {
        QStringList out;
        for (const QVariant& v : list) out << v.toMap().value(QStringLiteral("name")).toString();
        return out;
    };
    EXPECT_EQ(namesOf(state.filterCustomers(QString())), QStringList({"Nora Trading", "Salem"}));
    EXPECT_EQ(namesOf(state.filterCustomers(QStringLiteral("nora"))), QStringList({"Nora Trading"}));
    // Part of the number is enough, also from its middle: 5002 finds 125002.
    EXPECT_EQ(namesOf(state.filterCustomers(QStringLiteral("5002"))), QStringList({"Salem"}));
    state.chooseCustomer(QStringLiteral("acc-121009"));
    EXPECT_TRUE(state.customerName().isEmpty());
    state.chooseCustomer(QStringLiteral("acc-125002"));
    EXPECT_EQ(state.customerName(), "Salem");
    state.clearCustomer();
    EXPECT_TRUE(state.customerName().isEmpty());
}

TEST_F(QuotationTest, TheListPagesByTenSearchesAnyCaseAndDeletesWithTheLines) {
    // Saved first, so it is the oldest and ends up alone on page 2; it is also the only quotation
    // here with a line.
    QuotationSaveState withLines(provider, {line("a", 1, 10, 1.5)}, 1.5, 0, 11.5, std::nullopt);
    ASSERT_TRUE(withLines.save());
    for (int i = 0; i < 9; ++i) store(i == 0 ? QStringLiteral("Nora_Trading") : QString());
    QuotationListState list(provider);
    list.loadData();
    EXPECT_EQ(list.total(), 10);
    EXPECT_EQ(list.pageCount(), 1);
    store();
    list.loadData();
    EXPECT_EQ(list.pageCount(), 2);
    EXPECT_EQ(list.pagerText(), "1 / 2");
    ASSERT_EQ(list.rows().size(), 10);
    list.choosePage(2);
    ASSERT_EQ(list.rows().size(), 1);
    EXPECT_EQ(list.rows()[0].toMap().value("previewNo").toString(), withLines.stored()->previewNo);  // the oldest

    // A new search returns to page 1. All 11 match, since the helper numbers the bare quotations
    // as well.
    list.setSearch(QStringLiteral("pv-"));
    EXPECT_EQ(list.page(), 1);
    EXPECT_EQ(list.total(), 11);
    // The underscore is taken literally. As an SQL LIKE wildcard, the single "_" below would match
    // all 11 rows.
    list.setSearch(QStringLiteral("nora_"));
    EXPECT_EQ(list.total(), 1);
    list.setSearch(QStringLiteral("_"));
    EXPECT_EQ(list.total(), 1);  // only the customer name holds an underscore

    list.setSearch(QString());
    ASSERT_TRUE(list.pick(withLines.stored()->id.value()));
    EXPECT_EQ(list.picked()->items.size(), 1u);
    ASSERT_TRUE(list.deletePreview(withLines.stored()->id.value()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM price_preview_items"), 0);
    // The list has refreshed itself after the deletion, with no loadData() call.
    EXPECT_EQ(list.total(), 10);

    // Deleting the only quotation of the last page steps back to the page before.
    store();
    // Quotations stored behind the list's back show only after a reload; without it there would be
    // no page 2 to choose.
    list.loadData();
    list.choosePage(2);
    const QString lastOnPage = list.rows()[0].toMap().value("id").toString();
    ASSERT_TRUE(list.deletePreview(lastOnPage));
    EXPECT_EQ(list.page(), 1);
    EXPECT_EQ(list.rows().size(), 10);
    for (const QVariant& row : list.rows()) list.deletePreview(row.toMap().value("id").toString());
    EXPECT_EQ(list.total(), 0);
    EXPECT_TRUE(list.rows().isEmpty());
}

}  // namespace
}  // namespace korvi::test
