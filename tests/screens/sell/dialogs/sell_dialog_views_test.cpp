// Each register dialog opened as the running program opens it (the presenter through the dialog
// service) and driven by keys and clicks on the window.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/sell/dialog_sell_presenter.h"
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "tests/screens/sell/dialogs/add_on_items.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// A dialog's answer, awaited in the background while the test drives the window.
template <typename T>
class Asking {
public:
    // The coroutine started here keeps using this object to store its answer, so an Asking must
    // stay where it was built until the dialog has answered.
    explicit Asking(QCoro::Task<T> task) : _task(run(std::move(task))) {}
    bool done() const { return _answer.has_value(); }
    // Waits for the answer and returns a reference into this object, valid as long as the Asking
    // lives. On a timeout the test is marked as failed and an empty T is returned, so the caller's
    // own ASSERT_TRUE can end the test instead of reading an answer that never came.
    const T& answer() {
        if (!ViewKit::waitFor([this] { return done(); })) {
            ADD_FAILURE() << "the dialog did not answer";
            static const T none{};
            return none;
        }
        return *_answer;
    }

private:
    QCoro::Task<> run(QCoro::Task<T> task) { _answer = co_await std::move(task); }
    // Where T is itself an optional, the outer one tells whether the dialog has closed and the
    // inner one whether it was confirmed. Declared before _task because run may write to it while
    // _task is still being initialised; in the reverse order that answer would be wiped out.
    std::optional<T> _answer;
    QCoro::Task<> _task;
};

// Gives each test its own window, database, dialog service and presenter. The tests start a dialog
// through the presenter, find its parts by object name, act on the window, and read the answer
// through Asking.
class SellDialogViewsTest : public ::testing::Test {
protected:
    // The order matters: the UI kit must be registered before QML is loaded, and the service needs
    // the root item that loading creates. If the assertion fails, GoogleTest skips the test body
    // but still runs TearDown.
    void SetUp() override {
        installUiKit(kit.view().engine());
        ASSERT_TRUE(kit.loadQml("Item { width: 1280; height: 800 }"));
        service = std::make_unique<DialogService>(kit.view().engine(), kit.root());
        DialogService::setRoot(service.get());
        app.init(kit.database(), kit.settings());
        presenter = std::make_unique<DialogSellPresenter>(app);
    }
    void TearDown() override {
        // Clears the static pointer while the service it refers to still exists; the service goes
        // when the test object is destroyed.
        DialogService::setRoot(nullptr);
        // A dialog that failed to load says why in the log.
        const QByteArray log = readAll(kit.env().file(QStringLiteral("app_log.txt")));
        // Anything written to the log fails the test, even when the checks on the dialog itself
        // passed.
        EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    }

    // Waits until the dialog named `name` is open.
    QObject* opened(const char* name) {
        QObject* found = nullptr;
        // The object existing is not enough: "opened" turns true once the popup's entry transition
        // is over. The check is non-fatal because a fatal one cannot be used in a function that
        // returns a value, so the result is null if no such object was found.
        EXPECT_TRUE(ViewKit::waitFor([&] {
            found = kit.object(QString::fromLatin1(name));
            return found && found->property("opened").toBool();
        })) << name << " did not open";
        // Clicks aim at where things are drawn: let the opened dialog lay itself out first.
        QTest::qWait(100);
        return found;
    }
    // Returns an empty item after recording the failure, so that a chain such as
    // must(...)->property(...) can go on without a null pointer. That item is created once and
    // shared by later calls.
    QQuickItem* must(const char* name) {
        QQuickItem* found = kit.item(QString::fromLatin1(name));
        if (!found) ADD_FAILURE() << name << " is missing";
        static auto* stand = new QQuickItem;
        return found ? found : stand;
    }
    QString text(const char* name) {
        QObject* o = kit.object(QString::fromLatin1(name));
        EXPECT_TRUE(o) << name;
        return o ? o->property("text").toString() : QString();
    }
    void click(const char* name) { EXPECT_TRUE(kit.click(QString::fromLatin1(name))) << name; }
    // Clicks in the order given, which for the keypad is the order of the digits.
    void clickAll(std::initializer_list<const char*> names) {
        for (const char* n : names) click(n);
    }

    // English is fixed here because the tests compare visible texts. As the first member the kit
    // is destroyed last, after the service and presenter that work with its window.
    ViewKit kit{QStringLiteral("en")};
    AppProvider app;
    // Held by pointer because it can be built only after SetUp has loaded the root item.
    std::unique_ptr<DialogService> service;
    std::unique_ptr<DialogSellPresenter> presenter;
};

// The entry opens with the total, and the first keypad digit replaces it instead of adding to it.
// 200 - 115 leaves 85.00 in change, drawn in green. The primary button asks for printing; the
// answer keeps the money handed over (200) apart from the amount due (115).
TEST_F(SellDialogViewsTest, TenderCashByKeypadThenPrint) {
    Asking<std::optional<TransactionResult>> asking(presenter->tender(QStringLiteral("Cash"), 115));
    QObject* dialog = opened("tenderDialog");
    EXPECT_TRUE(dialog->property("subtitle").toString().isEmpty());  // a cash tender has no e-payment part
    EXPECT_EQ(text("tender.total"), QStringLiteral("115.00"));
    EXPECT_EQ(text("tender.entry"), QStringLiteral("115.00"));
    clickAll({"keypad.2", "keypad.0", "keypad.0"});
    EXPECT_EQ(text("tender.entry"), QStringLiteral("200"));
    EXPECT_EQ(text("tender.figure"), QStringLiteral("85.00"));
    EXPECT_EQ(must("tender.figure")->property("color").value<QColor>(), QColor("#16A34A"));
    click("sellDialogShell.primary");
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->print);
    EXPECT_DOUBLE_EQ(*result->tendered, 200);
    EXPECT_DOUBLE_EQ(result->amount, 115);
}

// The total opens selected: typing replaces it. Short of the total, Print and Save are inert
// and the shortfall is shown; Ctrl+A selects the entry again and a full amount prints.
TEST_F(SellDialogViewsTest, AShortCashTenderCannotBeTakenAndAFullOneIs) {
    Asking<std::optional<TransactionResult>> asking(presenter->tender(QStringLiteral("Cash"), 25.03));
    opened("tenderDialog");
    EXPECT_TRUE(must("tender.entry")->hasActiveFocus());
    EXPECT_EQ(must("tender.entry")->property("selectedText").toString(), QStringLiteral("25.03"));
    // 0.50 - 25.03 = -24.53. The figure carries the sign, while the sentence below it gives the
    // same shortfall without one.
    kit.type(QStringLiteral("0.50"));
    EXPECT_EQ(text("tender.entry"), QStringLiteral("0.50"));
    EXPECT_EQ(text("tender.figure"), QStringLiteral("-24.53"));
    EXPECT_TRUE(must("tender.short")->isVisible());
    EXPECT_EQ(text("tender.short"), QStringLiteral("The amount handed over is 24.53 short of the total"));
    EXPECT_FALSE(must("sellDialogShell.primary")->isEnabled());
    EXPECT_FALSE(must("sellDialogShell.secondary")->isEnabled());
    // Both the mouse and the Enter key are tried, since a disabled button alone would not prove
    // that the key is blocked too.
    click("sellDialogShell.primary");
    kit.key(Qt::Key_Return);
    EXPECT_FALSE(asking.done());

    // After typing, the entry is no longer selected, so without Ctrl+A the 50 would be added to
    // "0.50". 50 - 25.03 then gives 24.97 in change.
    kit.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(must("tender.entry")->property("selectedText").toString(), QStringLiteral("0.50"));
    kit.type(QStringLiteral("50"));
    EXPECT_EQ(text("tender.entry"), QStringLiteral("50"));
    EXPECT_EQ(text("tender.figure"), QStringLiteral("24.97"));
    EXPECT_FALSE(must("tender.short")->isVisible());
    EXPECT_TRUE(must("sellDialogShell.primary")->isEnabled());
    click("sellDialogShell.primary");
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->print);
    EXPECT_DOUBLE_EQ(*result->tendered, 50);
}

TEST_F(SellDialogViewsTest, TenderCashByKeyboardEnterSavesAndEscapeAnswersNothing) {
    {
        // The block ends the first dialog's Asking before the second dialog is started. Enter
        // takes the tender without printing, unlike the primary button.
        Asking<std::optional<TransactionResult>> asking(presenter->tender(QStringLiteral("Cash"), 115));
        opened("tenderDialog");
        kit.type(QStringLiteral("120.5"));
        EXPECT_EQ(text("tender.entry"), QStringLiteral("120.5"));
        kit.key(Qt::Key_Return);
        const auto& result = asking.answer();
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->print);
        EXPECT_DOUBLE_EQ(*result->tendered, 120.5);
    }
    Asking<std::optional<TransactionResult>> asking(presenter->tender(QStringLiteral("Cash"), 115));
    opened("tenderDialog");
    EXPECT_TRUE(must("tender.entry")->hasActiveFocus());
    // The policy is a set of flags, so the Tab bit is tested by itself: the close button may take
    // focus in other ways, but Tab must not lead to it.
    EXPECT_FALSE(must("sellDialogShell.close")->property("focusPolicy").toInt() & Qt::TabFocus);
    kit.key(Qt::Key_Escape);
    // An empty answer means the dialog closed without a tender. A dialog that failed to close
    // would return the same empty value, but answer() would have recorded a failure first.
    EXPECT_FALSE(asking.answer());
}

// In a dual tender the entry is the e-payment part, and the figure shows what remains of the
// total. Entering the whole 115 leaves nothing for the other part and is refused; 15 leaves
// 100.00.
TEST_F(SellDialogViewsTest, DualRefusesTheWholeTotalAndTakesAPart) {
    Asking<std::optional<TransactionResult>> asking(presenter->tender(QStringLiteral("Dual"), 115));
    EXPECT_EQ(opened("tenderDialog")->property("subtitle").toString(), kit.locale().s().ePayment());
    click("sellDialogShell.secondary");
    EXPECT_EQ(text("tender.error"), QStringLiteral("Incorrect amount"));
    EXPECT_FALSE(asking.done());
    // The refused total is replaced by this input, not extended, as the figure of 100.00 shows.
    kit.type(QStringLiteral("15"));
    EXPECT_EQ(text("tender.figure"), QStringLiteral("100.00"));
    click("sellDialogShell.secondary");
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(*result->tendered, 15);
    EXPECT_FALSE(result->print);
}

// The test setup has no printer, and the status line says so in orange. The print option stays
// enabled all the same: the status informs but does not block. The shell's footer is hidden
// because the choices themselves close the dialog.
TEST_F(SellDialogViewsTest, PrintChoiceSaveOnlyWithoutAPrinter) {
    Asking<std::optional<TransactionResult>> asking(presenter->printChoice());
    opened("printChoiceDialog");
    EXPECT_EQ(text("printChoice.status"), QStringLiteral("No printer configured"));
    EXPECT_EQ(must("printChoice.status")->property("color").value<QColor>(), QColor("#EA580C"));
    EXPECT_TRUE(must("printChoice.printOnly")->isEnabled());
    EXPECT_FALSE(kit.object(QStringLiteral("sellDialogShell.footer"))->property("visible").toBool());
    click("printChoice.saveOnly");
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->print);
}

// 115 with 15% VAT is 100.00 without, which is over the allowed 50. The warning appears but does
// not stop the primary button, so the caller receives the full amount and has to deal with the
// limit.
TEST_F(SellDialogViewsTest, InvoiceDiscountTypedWithVat) {
    Asking<std::optional<DialogSellPresenter::InvoiceDiscount>> asking(presenter->invoiceDiscount(0, 15, 50));
    opened("invoiceDiscountDialog");
    click("invoiceDiscount.included");
    kit.type(QStringLiteral("115"));  // as written
    EXPECT_EQ(text("invoiceDiscount.included"), QStringLiteral("115"));
    EXPECT_EQ(text("invoiceDiscount.excluded"), QStringLiteral("100.00"));
    EXPECT_TRUE(must("invoiceDiscount.warning")->isVisible());
    EXPECT_EQ(text("invoiceDiscount.warning"), QStringLiteral("Allowed discount: 50.00"));
    click("sellDialogShell.primary");
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    // The amount is returned as it was typed, and withTax says which field it came from. Reading
    // 115 without the flag would take it for a net amount.
    EXPECT_TRUE(result->withTax) << "typed with VAT: that amount comes off the total";
    EXPECT_NEAR(result->amount, 115, 1e-9);
}

// A discount is typed as written and takes no minus: "-20" is twenty.
TEST_F(SellDialogViewsTest, AnInvoiceDiscountIsTypedAsWrittenWithoutAMinus) {
    Asking<std::optional<DialogSellPresenter::InvoiceDiscount>> asking(presenter->invoiceDiscount(0, 15, 50));
    opened("invoiceDiscountDialog");
    // Typed without a click first, so it also shows that the field without VAT has the focus on
    // opening. 20 × 1.15 gives the 23.00 in the other field.
    kit.type(QStringLiteral("-20"));
    EXPECT_EQ(text("invoiceDiscount.excluded"), QStringLiteral("20"));
    EXPECT_EQ(text("invoiceDiscount.included"), QStringLiteral("23.00"));
    // The secondary button leaves without a discount, and what was typed is dropped.
    click("sellDialogShell.secondary");
    EXPECT_FALSE(asking.answer());
}

// 10% of the 115 unit price is 11.50, within the 15 that the minimum price of 100 leaves. For two
// units that is 23.00 off 230.00, so 207.00 remains. The answer is the discount per unit with VAT,
// not the 23.00 of the line.
TEST_F(SellDialogViewsTest, ItemDiscountByTheTenPercentButton) {
    SellItem line;
    line.price = 100;
    line.tax = 15;
    line.qty = 2;
    ItemUnit unit;
    unit.price = 115;
    unit.minSellPrice = 100;
    Asking<std::optional<double>> asking(presenter->itemDiscount(line, unit));
    opened("itemDiscountDialog");
    click("itemDiscount.quick10");
    EXPECT_EQ(text("itemDiscount.field"), QStringLiteral("11.50"));
    EXPECT_EQ(text("itemDiscount.total"), QStringLiteral("23.00 Currency"));
    EXPECT_EQ(text("itemDiscount.final"), QStringLiteral("207.00 Currency"));
    click("sellDialogShell.primary");
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    EXPECT_NEAR(*result, 11.5, 1e-9);
}

TEST_F(SellDialogViewsTest, FeesTickedAndDone) {
    for (const char* name : {"Service", "Delivery"}) {
        FeeDefinition f;
        f.name = QString::fromLatin1(name);
        f.calcMode = QStringLiteral("percentOfGross");
        f.percent = 10;
        f.taxable = true;
        ASSERT_TRUE(kit.database().feeHelper->createFee(f));
    }
    Asking<std::optional<std::vector<FeeDefinition>>> asking(presenter->fees({}));
    QObject* sheet = opened("feesSheet");
    // Two waits, because the model finishes loading before the cards are guaranteed to be built
    // from it. Card 1 is the second fee, so its presence means the list is complete.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !sheet->property("model").value<QObject*>()->property("loading").toBool(); }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("feesSheet.card1")) != nullptr; }));
    EXPECT_EQ(text("feesSheet.description0"), QStringLiteral("10.00% × Sales (gross)"));
    click("feesSheet.card1");
    EXPECT_EQ(text("feesSheet.count"), QStringLiteral("1 Selected"));
    click("feesSheet.done");
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 1u);
    EXPECT_EQ(result->front().name, QStringLiteral("Service"));  // loaded by name: Delivery, Service
}

// The two rows are written straight to the database, with the unit lists left out as in the stored
// form. Before the search both items are listed; "co" matches Coca Cola alone.
TEST_F(SellDialogViewsTest, SearchByTypingAndEnterThenACardPicked) {
    for (const char* name : {"Coca Cola", "Water"}) {
        Item item;
        // Comparing with a std::string compares the characters. Two const char pointers would be
        // compared by address.
        item.id = name == std::string("Water") ? QStringLiteral("a2") : QStringLiteral("a1");
        item.name = QString::fromLatin1(name);
        item.type = QStringLiteral("item");
        item.unit = QStringLiteral("u");
        Json row = item.toMap();
        row.erase("units");
        kit.database().database().insertRow("items", row);
    }
    Asking<std::optional<Item>> asking(presenter->searchItem());
    opened("searchDialog");
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("search.card1")) != nullptr; }));  // newest first
    kit.type(QStringLiteral("co"));
    kit.key(Qt::Key_Return);
    // The second card going away is the sign that the new results have arrived. Clicking card 0
    // earlier could pick from the old list, where Water comes first.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("search.card1")) == nullptr; }));
    // The highlight keeps the spelling of the name: the query "co" marks "Co".
    EXPECT_TRUE(text("search.name0").contains(QStringLiteral("Co</span>")));
    click("search.card0");
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->id, QStringLiteral("a1"));
}

// The sheet reports each change at once through the two callbacks, so the order of calls is what
// gets checked and the end of the dialog carries no selection.
TEST_F(SellDialogViewsTest, AddOnsTickedSearchedClearedAndDone) {
    SellItem line;
    line.name = QStringLiteral("Burger");
    QStringList calls;
    auto on = [&](QString id) { calls << "+" + id; };
    auto off = [&](QString id) { calls << "-" + id; };
    std::vector<Item> adds = {addOnItem("c", QStringLiteral("Cheese"), 3), addOnItem("o", QStringLiteral("Olives"), 2)};
    // Gives the awaited call a bool result, because Asking needs a value to store. A coroutine
    // lambda with captures reads them through the lambda object, so `sheet` and what it refers to
    // must outlive the coroutine; declaring them before `asking` ensures that.
    auto sheet = [&]() -> QCoro::Task<bool> {
        co_await presenter->additives(line, adds, on, off);
        co_return true;
    };
    Asking<bool> asking(sheet());
    opened("addsPicker");
    click("adds.card.c");
    EXPECT_EQ(text("adds.summaryText"), QStringLiteral("3.00"));
    click("adds.searchToggle");
    click("adds.search");
    // Capitals on purpose: "OLI" has to find "Olives". The Cheese card goes away while Cheese
    // stays selected.
    kit.type(QStringLiteral("OLI"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("adds.card.c")) == nullptr; }));
    click("adds.card.o");
    // Clears the hidden Cheese as well as the visible Olives, in the order they were ticked. With
    // nothing selected the summary disappears.
    click("adds.clearAll");
    EXPECT_FALSE(must("adds.summary")->isVisible());
    click("adds.done");
    asking.answer();
    EXPECT_EQ(calls, (QStringList{"+c", "+o", "-c", "-o"}));
}

// The three units share one price, so the id in the answer is what tells them apart.
TEST_F(SellDialogViewsTest, AUnitCardTappedAndConfirmed) {
    Item item;
    item.name = QStringLiteral("Water");
    for (const char* id : {"piece", "pack", "box"}) {
        ItemUnit u;
        u.id = QString::fromLatin1(id);
        u.name = QString::fromLatin1(id);
        u.price = 1234.5;
        item.units.push_back(u);
    }
    {
        Asking<std::optional<ItemUnit>> asking(presenter->chooseUnit(item));
        opened("unitDialog");
        EXPECT_EQ(text("unit.price0"), QStringLiteral("1,234.50"));
        click("unit.card1");
        click("sellDialogShell.primary");
        const auto& result = asking.answer();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->id, QStringLiteral("pack"));
    }
    // Without the mouse: the arrows move the choice and Enter confirms it.
    Asking<std::optional<ItemUnit>> asking(presenter->chooseUnit(item));
    opened("unitDialog");
    // One press leads from "piece", chosen on opening, to "box", the third unit, passing over
    // "pack". Down therefore does not simply step to the next unit in the list.
    kit.key(Qt::Key_Down);
    kit.key(Qt::Key_Return);
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->id, QStringLiteral("box"));
}

// Unlike the tender entry, the quantity is not replaced by the first digit: 5 is added to "1.0"
// and gives "1.05". The keypad and the Enter key work together in one entry.
TEST_F(SellDialogViewsTest, QuantityByKeypad) {
    Asking<std::optional<double>> asking(presenter->changeQuantity(1));
    opened("quantityDialog");
    EXPECT_EQ(text("quantity.entry"), QStringLiteral("1.0"));
    click("keypad.5");
    EXPECT_EQ(text("quantity.entry"), QStringLiteral("1.05"));
    kit.key(Qt::Key_Return);
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(*result, 1.05);
}

// The 115 passed in includes 15% VAT, so the excluding field opens at 100.00.
TEST_F(SellDialogViewsTest, PriceTypedExcludingVat) {
    Asking<std::optional<std::pair<double, double>>> asking(presenter->changePrice(115, 15));
    opened("priceDialog");
    EXPECT_EQ(text("price.excluding"), QStringLiteral("100.00"));
    click("price.excluding");
    // A click only places the cursor in the field; the old text has to be selected for the new one
    // to replace it.
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type(QStringLiteral("10.01"));
    EXPECT_EQ(text("price.including"), QStringLiteral("11.51"));
    kit.key(Qt::Key_Return);
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    // 10.01 × 1.15 is shown rounded as 11.51, and the answer follows that shown price: about
    // 10.0087 net and 1.5013 tax.
    EXPECT_NEAR(result->first, 11.51 / 1.15, 1e-9);
    EXPECT_NEAR(result->second, 0.15 * 11.51 / 1.15, 1e-9);
}

TEST_F(SellDialogViewsTest, AddressCompletedAndSaved) {
    Asking<std::optional<QString>> asking(presenter->address(QString()));
    opened("addressDialog");
    // The building number has the focus on opening, so no click is needed. Three digits are
    // accepted while typing and refused on saving, and the dialog stays open.
    kit.type(QStringLiteral("123"));
    click("sellDialogShell.primary");
    EXPECT_EQ(text("address.buildingNo.error"), QStringLiteral("Must be 4 digits"));
    EXPECT_FALSE(asking.done());
    click("address.buildingNo");
    // The click puts the cursor wherever it lands. End makes sure the 4 goes behind "123" and not
    // into the middle of it.
    kit.key(Qt::Key_End);
    kit.type(QStringLiteral("4"));
    const char* rest[][2] = {{"address.streetName", "King Fahd"}, {"address.district", "Olaya"}, {"address.city", "Riyadh"},
                             {"address.postalCode", "12211"}};
    for (const auto& [field, value] : rest) {
        click(field);
        kit.type(QString::fromLatin1(value));
    }
    kit.key(Qt::Key_Return);
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    // The fields are joined in a fixed order with ", ", and the country SA is added although it
    // was not entered.
    EXPECT_EQ(*result, QStringLiteral("1234, King Fahd, Olaya, Riyadh, 12211, SA"));
}

// A refused line leaves the form open with the text still in it, so the user can correct it. Enter
// and the save button lead to the same check.
TEST_F(SellDialogViewsTest, ContactAddedAndACommaRefused) {
    Asking<std::optional<QString>> asking(DialogSellPresenter::askContactLine());
    opened("contactForm");
    kit.key(Qt::Key_Return);  // empty: nothing happens
    EXPECT_FALSE(asking.done());
    kit.type(QStringLiteral("055, 056"));
    click("contactForm.save");
    EXPECT_EQ(text("contactForm.error"), QStringLiteral("A contact line cannot contain a comma"));
    EXPECT_FALSE(asking.done());
    click("contactForm.entry");
    // Selects the refused text so that the new number replaces it; otherwise the comma would stay
    // and the line would be refused again.
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type(QStringLiteral("0551234567"));
    kit.key(Qt::Key_Return);
    const auto& result = asking.answer();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QStringLiteral("0551234567"));
}

}  // namespace
}  // namespace korvi::test
