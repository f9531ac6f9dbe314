// The item form over a real database: what the banner lists, and the save as one transaction.
#include "korvi_pos/screens/catalog/item_form_state.h"
#include "tests/catalog_screens/catalog_screen_fixture.h"
#include "tests/support/interface_language.h"

namespace korvi::test {
namespace {

// Drives the form's state object without a window: a test fills it through its setters, calls
// save(), and reads the stored items, movements and journal entries back from the database. The
// helpers prepare a form that would save as it stands, so that each test changes just the part it
// is about.
class ItemFormTest : public CatalogScreenFixture {
protected:
    // A new form with a name, the category and a price on its one row.
    void fillNew(ItemFormState& form, const QString& name, const QString& price = QStringLiteral("11.50")) {
        // Opening with an empty id starts a new item and clears what was there, so it has to come
        // before the setters. It also lets a test call fillNew again on the same form after a
        // refusal.
        form.open(QString());
        form.setName(name);
        form.selectCategory(drinks.id.value());
        // Sets the price in the mode the row is in, which for a new row is with tax. 11.50 at 15
        // percent is 10 before tax.
        form.variations().front()->setActivePrice(price);
    }
    // Takes the banner's messages in their order, so a test can compare the whole list and notice
    // an error too many as well as one missing.
    QStringList bannerMessages(const ItemFormState& form) {
        QStringList list;
        for (const QVariant& e : form.bannerErrors()) list << e.toMap().value(QStringLiteral("message")).toString();
        return list;
    }
    // A new item's save with one piece row priced `price`, costing `cost`.
    ItemFormSave oneRowItem(const QString& name, const QString& type, double qty, double price, double cost) {
        // Builds the save directly, for tests of what the helper stores without the form's own
        // checks in between. The last member is empty for a new item; the tests that save a stored
        // item pass a quantity there.
        Item item;
        item.name = name;
        item.type = type;
        item.qty = qty;
        // The item's unit and the row's id must be the same for the row to be the primary. The id
        // is made from the name, so two items in one test need different names.
        item.unit = name + QStringLiteral("-u");
        ItemUnit unit;
        unit.id = item.unit;
        unit.unitId = piece.id.value();
        unit.name = piece.name;
        unit.price = price;
        unit.purchasePrice = cost;
        unit.qty = 1;
        return {item, {unit}, {}, std::nullopt};
    }
    // The callers pass the item's id and it is matched with the itemUnit column, which is what
    // these movements carry. Ordering by rowid gives them in the order they were written.
    std::vector<Json> movements(const QString& itemId) {
        return db().query("SELECT type, quantity, notes FROM stock_movements WHERE itemUnit = ? ORDER BY rowid",
                          Json::array({itemId.toStdString()}));
    }
};

TEST_F(ItemFormTest, NewFormStartsWithTheDeviceTaxAndOnePrimaryRowOfTheFirstUnit) {
    ItemFormState form(provider);
    form.open(QString());
    EXPECT_FALSE(form.loading());
    // The form shows the tax with one decimal and the stock as a whole number. These are texts, so
    // the checks compare the exact form and not just the value.
    EXPECT_EQ(form.taxText(), "15.0");
    EXPECT_EQ(form.stockText(), "0");
    EXPECT_EQ(form.thresholdText(), "10");
    ASSERT_EQ(form.variations().size(), 1u);
    const UnitVariationData& row = *form.variations().front();
    EXPECT_TRUE(row.isPrim());
    // With two units stored, the first one in the list is taken for the primary row without a
    // choice by the user.
    EXPECT_EQ(row.unitId(), piece.id.value());
    EXPECT_EQ(row.conversion(), "1.0");
    EXPECT_EQ(row.price(), "0.00");
    EXPECT_EQ(form.categories().size(), 1);
    EXPECT_EQ(form.units().size(), 2);
}

// A row names its unit as the unit list beside it does: by its English name in English.
TEST_F(ItemFormTest, ARowsUnitIsNamedInTheInterfacesLanguage) {
    for (const auto& [language, shown] : {std::pair{"en", "Piece"}, std::pair{"ar", "حبة"}}) {
        SCOPED_TRACE(language);
        // A named object, so that it lives until the end of the pass. An unnamed one would be gone
        // before the form is opened.
        const InterfaceLanguage interface(QString::fromLatin1(language));
        ItemFormState form(provider);
        form.open(QString());
        ASSERT_EQ(form.variations().size(), 1u);
        EXPECT_EQ(form.variations().front()->unitName(), QString::fromUtf8(shown));
    }
}

// Saves three incomplete forms one after another on the same state. Each fillNew starts afresh, so
// a message left over from the case before would make the list longer than expected.
TEST_F(ItemFormTest, BannerListsWhatTheFieldChecksFoundInArabic) {
    speak(QStringLiteral("ar"));
    ItemFormState form(provider);

    // A name of three spaces counts as no name.
    fillNew(form, QStringLiteral("   "));
    EXPECT_FALSE(form.save());
    EXPECT_EQ(bannerMessages(form), QStringList{QStringLiteral("اسم المنتج مطلوب")});

    fillNew(form, QStringLiteral("شاي"));
    // Selecting an empty id takes the category away again, leaving it as the one thing missing.
    form.selectCategory(QString());
    EXPECT_FALSE(form.save());
    EXPECT_EQ(bannerMessages(form), QStringList{QStringLiteral("يجب اختيار الفئة")});

    // Two rows without a unit at the default price.
    fillNew(form, QStringLiteral("شاي"), QStringLiteral("0.00"));
    // Takes the unit from the first row; the row added next is given neither a unit nor a price.
    form.setRowUnit(0, QString());
    form.addVariation();
    EXPECT_FALSE(form.save());
    // The dash stands where the unit's name would be. The two rows give the same line twice, so
    // errors are listed per row and not merged, and the missing unit adds no line of its own.
    const QString zero = QStringLiteral("سعر البيع يجب أن يكون أكبر من صفر: —");
    EXPECT_EQ(bannerMessages(form), (QStringList{zero, zero}));

    EXPECT_EQ(count("SELECT COUNT(*) FROM items"), 0);
}

TEST_F(ItemFormTest, SevenErrorsGiveTheCountedTitleAndFiveLines) {
    speak(QStringLiteral("ar"));
    ItemFormState form(provider);
    fillNew(form, QString(), QStringLiteral("0.00"));
    form.selectCategory(QString());
    // With the primary row this makes five rows, each still at a price of zero.
    for (int i = 0; i < 4; ++i) form.addVariation();
    EXPECT_FALSE(form.save());
    // Name, category and five rows at zero.
    EXPECT_EQ(form.bannerErrors().size(), 7);
    EXPECT_EQ(form.bannerTitle(), QStringLiteral("توجد 7 أخطاء تحتاج إلى المراجعة"));  // 3 to 10 take the plural
    // The title counts all seven errors while the lines shown stop at five, so the two lists must
    // not be used for one another.
    EXPECT_EQ(form.bannerLines().size(), 5);
}

TEST_F(ItemFormTest, AMinimumAboveThePriceFailsOnlyItsOwnField) {
    ItemFormState form(provider);
    fillNew(form, QStringLiteral("Tea"), QStringLiteral("10.00"));
    form.variations().front()->setMinSellPrice(QStringLiteral("10.00"));
    // The limit itself is allowed: a minimum of 10.00 passes at a price of 10.00, and 10.01 is the
    // first to fail.
    EXPECT_TRUE(form.variations().front()->check());
    form.variations().front()->setMinSellPrice(QStringLiteral("10.01"));
    EXPECT_FALSE(form.save());
    // The save is refused though the banner is empty. An empty banner therefore does not mean that
    // the form is valid; this error is kept in the row's own errors.
    EXPECT_TRUE(form.bannerErrors().isEmpty());
    EXPECT_EQ(form.variations().front()->errors().value(QStringLiteral("minSellPrice")).toString(), "Cannot exceed sell price");
    EXPECT_EQ(count("SELECT COUNT(*) FROM items"), 0);
}

TEST_F(ItemFormTest, FieldFiltersKeepTheLeadingDecimalPart) {
    ItemFormState form(provider);
    form.open(QString());
    form.setTaxText(QStringLiteral("15.257"));
    // The extra digit is cut and not rounded: 15.257 becomes 15.25, where rounding would give
    // 15.26.
    EXPECT_EQ(form.taxText(), "15.25");
    form.setTaxText(QStringLiteral("abc"));
    EXPECT_EQ(form.taxText(), "");
    form.setThresholdText(QStringLiteral("1a2"));
    // A letter in the middle is dropped and the digits around it are joined, so the field can hold
    // digits alone.
    EXPECT_EQ(form.thresholdText(), "12");
}

TEST_F(ItemFormTest, APriceTypedWithoutTaxIsStoredWithTax) {
    ItemFormState form(provider);
    fillNew(form, QStringLiteral("Tea"));
    UnitVariationData& row = *form.variations().front();
    // Turns the row to prices without tax, so the 10 typed next is the net amount. At 15 percent
    // it becomes 10 × 1.15 = 11.50, which is the figure that is stored.
    row.flipMode();
    row.setActivePrice(QStringLiteral("10"));
    EXPECT_EQ(row.price(), "11.50");
    ASSERT_TRUE(form.save());
    const auto item = service->itemHelper->findItemById(form.savedItemId());
    ASSERT_TRUE(item);
    ASSERT_EQ(item->units.size(), 1u);
    EXPECT_DOUBLE_EQ(item->units.front().price, 11.5);
    // The item points to its primary by the id of the unit row, which is not the id of the unit of
    // measure chosen in that row.
    EXPECT_EQ(item->unit, item->units.front().id.value());
    EXPECT_EQ(item->categoryName.value_or(QString()), drinks.name);
}

TEST_F(ItemFormTest, ANewItemWithStockWritesOneOpeningMovement) {
    ItemFormState form(provider);
    fillNew(form, QStringLiteral("Tea"));
    form.setStockText(QStringLiteral("5"));
    QString closedWith;
    // The lambda runs during save(), as both sides are on one thread, so closedWith is filled by
    // the time save() returns.
    QObject::connect(&form, &ItemFormState::closed, [&](const QString& id) { closedWith = id; });
    ASSERT_TRUE(form.save());
    EXPECT_EQ(closedWith, form.savedItemId());
    EXPECT_DOUBLE_EQ(storedQty(closedWith), 5);
    // The item's id taken from the signal is used for the lookups, which also shows that it names
    // the stored item.
    const auto moves = movements(closedWith);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]["type"], "IN");
    EXPECT_DOUBLE_EQ(moves[0]["quantity"].get<double>(), 5);
    EXPECT_EQ(moves[0]["notes"], "Initial stock on item creation");
}

// The stock entry's note is written in the interface's language, naming the item as it reads there.
TEST_F(ItemFormTest, TheStockEntrysNoteIsInTheInterfacesLanguage) {
    struct Case {
        const char* language;
        const char* name;
        const char* nameEn;
        const char* note;
    };
    // Each case has both names, so the wrong one in the note would be noticed: the Arabic note
    // must carry the Arabic name and the English note the English one.
    const Case cases[] = {
        {"ar", "شاي", "Tea", "رصيد أول المدة من شاي بالتكلفة"},
        {"en", "قهوة", "Coffee", "Opening stock of Coffee at cost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const InterfaceLanguage language(QString::fromLatin1(c.language));
        ItemFormState form(provider);
        fillNew(form, QString::fromUtf8(c.name));
        form.setNameEn(QString::fromLatin1(c.nameEn));
        // A cost is needed to get a journal entry at all. Stock without one is recorded as a
        // movement only, and the query below would find nothing.
        form.variations().front()->setPurchasePrice(QStringLiteral("2"));
        form.setStockText(QStringLiteral("3"));
        ASSERT_TRUE(form.save());
        const Json note = db().queryValue("SELECT note FROM journal_entries WHERE sourceId = ?",
                                          Json::array({form.savedItemId().toStdString()}));
        EXPECT_EQ(qstr(note), QString::fromUtf8(c.note));
    }
}

// Stock typed into the form is carried into inventory at the primary unit's cost, debited to 124
// against 32, once per change: saving again posts nothing, a later change posts the difference,
// and what is sold afterwards leaves inventory at the cost of what is left.
TEST_F(ItemFormTest, StockTypedInTheFormIsPostedToInventoryAtCostOnce) {
    // In the order of writing, so back() is the entry made by the latest save.
    auto entriesOf = [&](const QString& itemId) {
        return db().query("SELECT id, type, sourceType FROM journal_entries WHERE sourceId = ? ORDER BY rowid",
                          Json::array({itemId.toStdString()}));
    };
    // Turns an entry's lines into short texts of account, debit and credit, such as 124 42.5/0.
    // Whole numbers appear without decimals, so the expected texts are written in the same way.
    auto linesOf = [&](const Json& entry) {
        QStringList out;
        for (const Json& l : db().query("SELECT accountNo, debit, credit FROM journal_entry_lines WHERE journalEntryId = ? ORDER BY rowid",
                                        Json::array({entry["id"]})))
            out << QStringLiteral("%1 %2/%3").arg(qstr(l["accountNo"])).arg(l["debit"].get<double>()).arg(l["credit"].get<double>());
        return out;
    };
    auto inventory = [&] { return service->accounts.findByNo(QStringLiteral("124"))->balance; };
    // Read from the table, beside inventory(), which asks the accounts service. Comparing both
    // shows that the balance held by the service agrees with the stored one.
    auto storedInventory = [&] { return db().queryValue("SELECT balance FROM accounts WHERE accountNo = '124'").get<double>(); };

    ItemFormState form(provider);
    fillNew(form, QStringLiteral("Tea"));
    form.variations().front()->setPurchasePrice(QStringLiteral("4.25"));
    form.setStockText(QStringLiteral("10"));
    ASSERT_TRUE(form.save());
    const QString id = form.savedItemId();
    auto entries = entriesOf(id);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["type"], "opening");
    EXPECT_EQ(entries[0]["sourceType"], "Item");
    // 10 pieces at 4.25 are 42.5, debited to inventory and credited to the opening account.
    EXPECT_EQ(linesOf(entries[0]), (QStringList{QStringLiteral("124 42.5/0"), QStringLiteral("3201 0/42.5")}));
    EXPECT_DOUBLE_EQ(inventory(), 42.5);
    EXPECT_DOUBLE_EQ(storedInventory(), 42.5);

    // Each edit starts from the result of the one before, so their order matters. From 10 to 12
    // posts 2 × 4.25 = 8.5 and brings inventory to 51; from 12 to 9 posts 3 × 4.25 = 12.75 with
    // the sides exchanged and leaves 38.25. The unchanged save must still have one entry.
    struct Edit {
        const char* name;
        const char* stock;  // typed into the opened form; nullptr: saved unchanged
        size_t entries;
        QStringList lastLines;
        double inventory;
    } edits[] = {
        {"saved again unchanged", nullptr, 1, {QStringLiteral("124 42.5/0"), QStringLiteral("3201 0/42.5")}, 42.5},
        {"raised to 12", "12", 2, {QStringLiteral("124 8.5/0"), QStringLiteral("3201 0/8.5")}, 51},
        {"lowered to 9", "9", 3, {QStringLiteral("3201 12.75/0"), QStringLiteral("124 0/12.75")}, 38.25},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        // A new form for each edit, opened on the stored item, so that the change is measured from
        // the stock as it is now.
        ItemFormState edit(provider);
        edit.open(id);
        if (e.stock) edit.setStockText(QString::fromLatin1(e.stock));
        ASSERT_TRUE(edit.save());
        entries = entriesOf(id);
        ASSERT_EQ(entries.size(), e.entries);
        EXPECT_EQ(linesOf(entries.back()), e.lastLines);
        EXPECT_DOUBLE_EQ(inventory(), e.inventory);
    }

    // Selling 4 takes their cost out of the valued stock: inventory holds the 5 left at cost.
    User cashier = makeUser(QStringLiteral("cashier"), QStringLiteral("Cashier"));
    cashier.id = QStringLiteral("user-1");
    cashier.roles = {QStringLiteral("sell")};
    service->user = cashier;
    const auto item = service->itemHelper->findItemById(id);
    // The price of 10 plays no part in the inventory: 9 less 4 leaves 5 in stock, held at 4.25
    // each, which is 21.25.
    ASSERT_TRUE(create(cashSale({line(id, item->unit, 4, 10)}, 40)));
    EXPECT_DOUBLE_EQ(storedQty(id), 5);
    EXPECT_DOUBLE_EQ(storedInventory(), 5 * 4.25);

    // Without a cost there is nothing to value: the movement, no entry.
    ItemFormState free(provider);
    fillNew(free, QStringLiteral("Water"));
    free.setStockText(QStringLiteral("3"));
    ASSERT_TRUE(free.save());
    EXPECT_EQ(movements(free.savedItemId()).size(), 1u);
    EXPECT_TRUE(entriesOf(free.savedItemId()).empty());
}

TEST_F(ItemFormTest, ACostTypedWithStockOnHandRevaluesIt) {
    auto storedInventory = [&] { return db().queryValue("SELECT balance FROM accounts WHERE accountNo = '124'").get<double>(); };
    ItemFormState form(provider);
    fillNew(form, QStringLiteral("Tea"));
    form.variations().front()->setPurchasePrice(QStringLiteral("7.25"));
    form.setStockText(QStringLiteral("15"));
    ASSERT_TRUE(form.save());
    const QString id = form.savedItemId();
    // 15 pieces at 7.25.
    EXPECT_DOUBLE_EQ(storedInventory(), 108.75);

    // The edits build on one another. The second first brings the 15 pieces from 135 down to 120
    // and then adds 5 × 8 = 40. The third leaves 20 pieces in stock with a value of nothing.
    const struct {
        const char* name;
        const char* cost;
        const char* stock;  // nullptr: left as loaded
        double inventory;
    } edits[] = {
        {"cost raised", "9.00", nullptr, 135},         // 15 × 9.00: 26.25 more
        {"cost and stock at once", "8", "20", 160},    // 15 revalued to 8, then 5 more at 8
        {"cost lowered to nothing", "0", nullptr, 0},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        ItemFormState edit(provider);
        edit.open(id);
        edit.variations().front()->setPurchasePrice(QString::fromLatin1(e.cost));
        if (e.stock) edit.setStockText(QString::fromLatin1(e.stock));
        ASSERT_TRUE(edit.save());
        // Several postings have been added up by now, so the sum is compared with a small
        // tolerance.
        EXPECT_NEAR(storedInventory(), e.inventory, 1e-9);
        // The rule behind the figures in the table: the inventory balance is the stored quantity
        // times the stored cost of the primary unit. It is worked out from the database and so
        // does not depend on the expected values above.
        EXPECT_NEAR(storedInventory(), storedQty(id) * service->itemHelper->findItemById(id)->units.front().purchasePrice, 1e-9);
    }
    // Takes the earliest adjustment that has a line on account 124, which is the one from raising
    // the cost: 15 × (9.00 - 7.25) = 26.25. The later edits post further entries, hence the order
    // and the limit.
    const Json revaluation = *db().queryOne(
        "SELECT l.debit AS debit FROM journal_entry_lines l JOIN journal_entries e ON e.id = l.journalEntryId"
        " WHERE e.sourceId = ? AND e.type = 'adjustment' AND l.accountNo = '124' ORDER BY e.rowid LIMIT 1",
        Json::array({id.toStdString()}));
    EXPECT_DOUBLE_EQ(revaluation["debit"].get<double>(), 26.25);
}

TEST_F(ItemFormTest, AFormSavedWithoutChangesWritesTheStoredFiguresBack) {
    ItemFormState create(provider);
    fillNew(create, QStringLiteral("Saffron"));
    // A second row with its own unit and price, so that the conversion of a row other than the
    // primary is covered too.
    create.addVariation();
    create.setRowUnit(1, box.id.value());
    create.variations()[1]->setActivePrice(QStringLiteral("40"));
    ASSERT_TRUE(create.save());
    const QString id = create.savedItemId();
    auto before = service->itemHelper->findItemById(id);
    ASSERT_EQ(before->units.size(), 2u);
    // Figures finer than the form shows, as purchases and imports leave them.
    db().execute("UPDATE item_units SET purchasePrice = 9.6251234, price = 19.6491, minSellPrice = 12.3456 WHERE id = ?",
                 Json::array({before->units[0].id->toStdString()}));
    // The form shows conversions with two decimals, so 0.125 cannot survive if the shown text is
    // what gets stored.
    db().execute("UPDATE item_units SET qty = 0.125 WHERE id = ?", Json::array({before->units[1].id->toStdString()}));
    db().execute("UPDATE items SET qty = 1000 WHERE id = ?", Json::array({id.toStdString()}));
    // Read again because the figures were changed behind the helper's back; the first copy still
    // holds the old ones.
    before = service->itemHelper->findItemById(id);
    const qint64 entries = count("SELECT COUNT(*) FROM journal_entries");

    ItemFormState edit(provider);
    edit.open(id);
    edit.setName(QStringLiteral("Saffron (Iran)"));
    ASSERT_TRUE(edit.save());
    const auto after = service->itemHelper->findItemById(id);
    ASSERT_EQ(after->units.size(), 2u);
    // Compared for exact equality on purpose. A figure read back from its field would come out
    // rounded, such as 9.63 for 9.6251234, and a tolerance could hide that.
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after->units[i].purchasePrice, before->units[i].purchasePrice);
        EXPECT_EQ(after->units[i].price, before->units[i].price);
        EXPECT_EQ(after->units[i].minSellPrice, before->units[i].minSellPrice);
        EXPECT_EQ(after->units[i].qty, before->units[i].qty);
    }
    EXPECT_EQ(after->name, QStringLiteral("Saffron (Iran)"));
    // With 1000 in stock, rounding the cost to 9.63 would change the inventory value by about 4.88
    // and post an entry for a mere change of name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), entries) << "a rename posts nothing";

    // What the user changes is written as typed.
    ItemFormState priced(provider);
    priced.open(id);
    priced.variations()[0]->setActivePrice(QStringLiteral("21"));
    ASSERT_TRUE(priced.save());
    EXPECT_DOUBLE_EQ(service->itemHelper->findItemById(id)->units[0].price, 21);
    // Changing one figure must not send its neighbours through their rounded texts: the cost keeps
    // its full precision while the price becomes 21.
    EXPECT_EQ(service->itemHelper->findItemById(id)->units[0].purchasePrice, before->units[0].purchasePrice);
}

TEST_F(ItemFormTest, AServiceSavedWithAQuantityHoldsNoStock) {
    auto storedInventory = [&] { return db().queryValue("SELECT balance FROM accounts WHERE accountNo = '124'").get<double>(); };
    // As goods, 5 pieces at a cost of 30 would put 150 into inventory. As a service, both the
    // quantity and the value must stay at zero.
    const ItemFormSave form = oneRowItem(QStringLiteral("Delivery"), QStringLiteral("service"), 5, 40, 30);
    // The underscore keeps the name from hiding the fixture's service, which the next line uses.
    const Item& service_ = form.item;
    const auto created = service->itemHelper->saveItemForm(form);
    ASSERT_TRUE(created.item);
    EXPECT_DOUBLE_EQ(storedQty(*created.item->id), 0);
    EXPECT_DOUBLE_EQ(storedInventory(), 0);

    // A stored service that holds stock from before gives it up on its next save, value and all.
    db().execute("UPDATE items SET qty = 5 WHERE id = ?", Json::array({created.item->id->toStdString()}));
    Item again = *created.item;
    again.qty = 5;
    // The form asks for 5 and gives 0 as its last member, while the database holds 5. The stock
    // must end at 0 whichever of these figures is looked at.
    const auto saved = service->itemHelper->saveItemForm({again, created.item->units, {}, 0.0});
    ASSERT_TRUE(saved.item);
    EXPECT_DOUBLE_EQ(storedQty(*created.item->id), 0);
    // The direct create road, as an import takes it.
    Item imported = service_;
    // The copy needs another name, since a name can be used once, and no id, so that it is created
    // as a new item.
    imported.name = QStringLiteral("Wrapping");
    imported.id.reset();
    const auto direct = service->itemHelper->createItem(imported);
    ASSERT_TRUE(direct);
    EXPECT_DOUBLE_EQ(storedQty(*direct->id), 0);
}

// An item with stock turned into a service takes its stock out of inventory at the cost it was
// held at, whatever cost the form now carries.
TEST_F(ItemFormTest, GoodsTurnedIntoAServiceLeaveInventoryAtTheirCost) {
    auto storedInventory = [&] { return db().queryValue("SELECT balance FROM accounts WHERE accountNo = '124'").get<double>(); };
    // 10 pieces at a cost of 5, so inventory starts at 50.
    const auto created = service->itemHelper->saveItemForm(oneRowItem(QStringLiteral("Boxes"), QStringLiteral("item"), 10, 9, 5));
    ASSERT_TRUE(created.item);
    ASSERT_DOUBLE_EQ(storedInventory(), 50);
    Item asService = *created.item;
    asService.type = QStringLiteral("service");
    std::vector<ItemUnit> units = created.item->units;
    // The new cost arrives in the same save as the change of type. Taking the goods out at 8 would
    // remove 80 and leave inventory at -30; at the old cost of 5 it comes to exactly 0.
    units[0].purchasePrice = 8;
    ASSERT_TRUE(service->itemHelper->saveItemForm({asService, units, {}, 10.0}).item);
    EXPECT_DOUBLE_EQ(storedQty(*created.item->id), 0);
    EXPECT_DOUBLE_EQ(storedInventory(), 0);
}

TEST_F(ItemFormTest, AStockEditKeepsSalesMadeWhileTheFormWasOpen) {
    ItemFormState create(provider);
    fillNew(create, QStringLiteral("Tea"));
    create.setStockText(QStringLiteral("10"));
    ASSERT_TRUE(create.save());
    const QString id = create.savedItemId();

    ItemFormState edit(provider);
    edit.open(id);
    // The stock as it was when the form was opened. The save measures the user's change from this
    // figure.
    EXPECT_EQ(edit.stockText(), "10.0");
    db().execute("UPDATE items SET qty = qty - 2 WHERE id = ?", Json::array({id.toStdString()}));  // a sale of 2
    // From 10 to 12 is a change of +2. Applied to the 8 now stored it gives 10; writing the typed
    // 12 would bring back the two that were sold.
    edit.setStockText(QStringLiteral("12"));
    ASSERT_TRUE(edit.save());
    EXPECT_DOUBLE_EQ(storedQty(id), 10);
    const auto moves = movements(id);
    // The opening stock and this edit. The sale was played by a direct update, which leaves no
    // movement of its own.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1]["type"], "IN");
    EXPECT_DOUBLE_EQ(moves[1]["quantity"].get<double>(), 2);
    EXPECT_EQ(moves[1]["notes"], "Qty edit from item form");

    // Saved again without a stock change: no movement.
    ItemFormState again(provider);
    again.open(id);
    ASSERT_TRUE(again.save());
    EXPECT_EQ(movements(id).size(), 2u);
}

TEST_F(ItemFormTest, RefusalsWriteNothingAndSayWhy) {
    // An item with the name and the barcode that two of the cases run into.
    addItem(QStringLiteral("old"), QStringLiteral("Coffee"), 0, {{QStringLiteral("old-u"), 1, QStringLiteral("6281234567890")}});
    const qint64 itemsBefore = count("SELECT COUNT(*) FROM items");
    const qint64 unitsBefore = count("SELECT COUNT(*) FROM item_units");
    // One form serves all the cases. Each arrange function begins with fillNew, which opens it
    // anew and so removes the banner and the rows of the case before.
    ItemFormState form(provider);

    // The setup is kept as a function and runs inside the loop, just before its own save, so the
    // cases do not disturb each other on the shared form.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString reason;
    } cases[] = {
        {"taken name", [&] { fillNew(form, QStringLiteral("Coffee")); }, QStringLiteral("An item with this name already exists")},
        {"barcode twice in the form",
         [&] {
             fillNew(form, QStringLiteral("Tea"));
             form.variations().front()->setSerialNo(QStringLiteral("111"));
             form.addVariation();
             form.setRowUnit(1, box.id.value());
             form.variations()[1]->setSerialNo(QStringLiteral("111"));
             // The second row gets a unit and a price so that the repeated barcode is the only
             // thing left to refuse.
             form.variations()[1]->setActivePrice(QStringLiteral("20"));
         },
         QStringLiteral("Barcode 111 is given to two units")},
        {"barcode of another item",
         [&] {
             fillNew(form, QStringLiteral("Tea"));
             form.variations().front()->setSerialNo(QStringLiteral("6281234567890"));
         },
         QStringLiteral("Barcode 6281234567890 belongs to another unit")},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_FALSE(form.save());
        // Exactly one error: the save must give the reason of this case and nothing besides.
        ASSERT_EQ(form.bannerErrors().size(), 1);
        EXPECT_EQ(form.bannerErrors().front().toMap().value(QStringLiteral("message")).toString(), c.reason);
        // A refusal has to release the saving flag, or the form could not be saved again after a
        // correction.
        EXPECT_FALSE(form.saving());
        // The unit rows are counted as well as the items, since a save that stopped halfway could
        // leave rows in either table.
        EXPECT_EQ(count("SELECT COUNT(*) FROM items"), itemsBefore);
        EXPECT_EQ(count("SELECT COUNT(*) FROM item_units"), unitsBefore);
    }
}

TEST_F(ItemFormTest, EditingKeepsScaleSettingsAndDeletesRemovedRows) {
    ItemFormState create(provider);
    fillNew(create, QStringLiteral("Cheese"));
    create.addVariation();
    create.setRowUnit(1, box.id.value());
    create.variations()[1]->setActivePrice(QStringLiteral("40"));
    create.variations()[1]->setConversion(QStringLiteral("12"));
    ASSERT_TRUE(create.save());
    const QString id = create.savedItemId();
    auto item = service->itemHelper->findItemById(id);
    ASSERT_EQ(item->units.size(), 2u);
    // The scale settings are written straight to the unit, not through the form, so the form has
    // to carry them through a save without being told of them.
    ItemUnit primary = item->units.front();
    primary.isScaleItem = true;
    primary.pluCode = QStringLiteral("00042");
    service->itemHelper->updateItemUnit(primary);

    ItemFormState edit(provider);
    edit.open(id);
    ASSERT_EQ(edit.variations().size(), 2u);
    EXPECT_EQ(edit.variations()[1]->conversion(), "12.00");
    // Removing the primary is ignored without an error, so the index of the second row is still 1
    // on the line after next.
    edit.removeVariation(0);  // the primary row stays
    EXPECT_EQ(edit.variations().size(), 2u);
    edit.removeVariation(1);
    // A price is changed as well, so the primary is really written by this save and could lose its
    // scale settings there.
    edit.variations()[0]->setActivePrice(QStringLiteral("12"));
    ASSERT_TRUE(edit.save());
    item = service->itemHelper->findItemById(id);
    ASSERT_EQ(item->units.size(), 1u);
    EXPECT_TRUE(item->units.front().isScaleItem);
    EXPECT_EQ(item->units.front().pluCode.value_or(QString()), "00042");
    EXPECT_DOUBLE_EQ(item->units.front().price, 12);
}

TEST_F(ItemFormTest, LoadedRowsShowTheirFiguresAndFindTheirPrimary) {
    addItem(QStringLiteral("i1"), QStringLiteral("Rice"), 3, {{QStringLiteral("u-a"), 1}, {QStringLiteral("u-b"), 0.333}});
    db().execute("UPDATE item_units SET price = 1234.5 WHERE id = 'u-b'");
    // The item's unit names the unit of measure of its second row (older data).
    db().execute("UPDATE items SET unit = 'uom-u-b', taxPerc = 15 WHERE id = 'i1'");
    ItemFormState form(provider);
    form.open(QStringLiteral("i1"));
    ASSERT_EQ(form.variations().size(), 2u);
    const UnitVariationData& row = *form.variations()[1];
    // The item's unit matches no row's id here, so the primary has to be found by the row's unit
    // of measure. Falling back to the first row would mark the wrong one.
    EXPECT_TRUE(row.isPrim());
    EXPECT_FALSE(form.variations()[0]->isPrim());
    // The stored 0.333 is shown with two decimals.
    EXPECT_EQ(row.conversion(), "0.33");
    EXPECT_EQ(row.price(), "1,234.50");
    // 1234.5 / 1.15 is 1073.478, shown as 1073.48. This text has no thousands separator, unlike
    // the price with tax above it.
    EXPECT_EQ(row.priceExTax(), "1073.48");
    // An empty tax counts as zero, and the row follows at once: the price without tax becomes the
    // full price.
    form.setTaxText(QString());
    EXPECT_EQ(row.priceExTax(), "1234.50");
}

TEST_F(ItemFormTest, MultiEntryClearsTheFormForTheNextItem) {
    ItemFormState form(provider);
    fillNew(form, QStringLiteral("Tea"));
    form.setMultiEntry(true);
    form.setStockText(QStringLiteral("3"));
    // Stays false if the signal is not sent. With multi-entry on, a successful save must leave the
    // form open.
    bool closed = false;
    QObject::connect(&form, &ItemFormState::closed, [&] { closed = true; });
    ASSERT_TRUE(form.save());
    EXPECT_FALSE(closed);
    EXPECT_EQ(form.name(), "");
    EXPECT_EQ(form.stockText(), "0");
    EXPECT_EQ(form.thresholdText(), "10");
    EXPECT_EQ(form.categoryId(), "");
    // The tax goes back to the device's rate and not to an empty text, as in a newly opened form.
    EXPECT_EQ(form.taxText(), "15.0");
    ASSERT_EQ(form.variations().size(), 1u);
    EXPECT_EQ(form.variations().front()->unitId(), piece.id.value());
    // The category and the price are given again because the clearing removed them. Two stored
    // items show that the second save creates a new item and does not overwrite the first.
    form.setName(QStringLiteral("Coffee"));
    form.selectCategory(drinks.id.value());
    form.variations().front()->setActivePrice(QStringLiteral("5"));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(count("SELECT COUNT(*) FROM items"), 2);
}

TEST_F(ItemFormTest, AFormOpenedForANewItemAfterAnEditStartsEmpty) {
    // Loading a stored item first fills the fields, so the checks after the second opening prove a
    // real reset and not just the defaults of a new object.
    addItem(QStringLiteral("i1"), QStringLiteral("Rice"), 3);
    ItemFormState form(provider);
    form.open(QStringLiteral("i1"));
    EXPECT_EQ(form.name(), "Rice");
    form.open(QString());
    EXPECT_FALSE(form.editing());
    EXPECT_EQ(form.name(), "");
    EXPECT_EQ(form.stockText(), "0");
    EXPECT_EQ(form.thresholdText(), "10");
    EXPECT_EQ(form.categoryId(), "");
}

TEST_F(ItemFormTest, AFormWhoseItemIsGoneSaysSoAndSavesNothing) {
    // Loading must come to an end when the item is not found, otherwise the form would wait for
    // ever. The failed state then refuses the save, so no new item is made from an empty form.
    ItemFormState form(provider);
    form.open(QStringLiteral("no-such-item"));
    EXPECT_TRUE(form.loadFailed());
    EXPECT_FALSE(form.loading());
    EXPECT_FALSE(form.save());
}

TEST_F(ItemFormTest, QuickAddsPutTheNewRecordFirst) {
    ItemFormState form(provider);
    form.open(QString());
    Category c;
    c.name = QStringLiteral("Snacks");
    c.type = QStringLiteral("sellAndPurchase");
    const auto snacks = service->categoryHelper->createCategory(c);
    // The form is told only the id. It has to fetch its list again to know the new category, which
    // it then also selects.
    form.categoryAdded(snacks->id.value());
    EXPECT_EQ(form.categoryId(), snacks->id.value());
    EXPECT_EQ(form.categories().front().toMap().value(QStringLiteral("id")).toString(), snacks->id.value());
    const Unit kg = storeUnit(QStringLiteral("كيلو"), QStringLiteral("Kg"));
    form.unitAdded(kg.id.value());
    EXPECT_EQ(form.units().front().toMap().value(QStringLiteral("id")).toString(), kg.id.value());
    // The new unit heads the list, but the row keeps the one it had. Adding a unit to the list and
    // giving it to a row are separate steps.
    EXPECT_EQ(form.variations().front()->unitId(), piece.id.value());
}

}  // namespace
}  // namespace korvi::test
