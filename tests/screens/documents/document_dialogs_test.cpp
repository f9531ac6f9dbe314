// The return and note dialogs' rules without a window: their arithmetic as one table of cases,
// the quantity field's clamping, and what the store makes of a confirmation (its refusal text,
// the bound of credit notes, one document however often Enter is pressed).
#include "korvi_pos/screens/dialogs/price_note_state.h"
#include "korvi_pos/screens/dialogs/sale_return_state.h"
#include "tests/screens/documents/documents_fixture.h"
#include "tests/support/interface_language.h"
#include "tests/support/view_kit.h"

#include <QSignalSpy>

namespace korvi::test {
namespace {

// Returns and notes are rows of the sales table, told apart by type, so counting a type shows
// whether a confirmation stored a document.
class DocumentDialogsTest : public DocumentsFixture {
protected:
    qint64 documents(const char* type) {
        return db().queryValue("SELECT COUNT(*) FROM sales WHERE type = ?", Json::array({type})).get<qint64>();
    }
};

TEST_F(DocumentDialogsTest, TheFiguresOfReturnsAndNotes) {
    // A discounted line: 2 × (100, VAT 15 before the discount, discount 10); VAT after it 13.5.
    const Sell sale = sold({line("i1", "i1-u", 2, 100, 15, 10), line("i2", "i2-u", 1, 0, 0)});

    SaleReturnState ret;
    // The provider comes before the sale id, because setSaleId already reads the sale through it.
    ret.setProvider(&provider);
    ret.setSaleId(*sale.id);
    // 2 × (100 - 10) = 180 plus 2 × 13.5 VAT = 207; returning one piece gives half of it, 103.50.
    EXPECT_EQ(ret.lines().first().toMap()["lineTotal"].toString(), "207.00");
    ret.setQuantityText("i1-u", "1");
    EXPECT_EQ(ret.lineFigures()["i1-u"].toMap()["returnAmount"].toString(), "103.50");

    PriceNoteState credit;
    credit.setProvider(&provider);
    credit.setSaleId(*sale.id);
    // The field takes the new price, not the reduction: 100 - 90 = 10 for each of 2 pieces is 20,
    // and VAT at the line's 15% adds 3.
    credit.setPriceText("i1-u", "90");
    PriceNoteState debit;
    // Without setKind the state makes a credit note; the kind is set before the sale is loaded.
    debit.setKind("debit");
    debit.setProvider(&provider);
    debit.setSaleId(*sale.id);
    // 10 more on 2 pieces is 20 with 3 VAT; the 5 on the free line below brings the subtotal to 25
    // and the total to 28.
    debit.setPriceText("i1-u", "110");
    debit.setPriceText("i2-u", "5");  // a price of 0 has no VAT rate: the difference carries none

    // Notes have no discount figure of their own, so their rows pass a literal 0 in that column.
    const struct {
        const char* name;
        double subtotal, tax, discount, total;
        double expSubtotal, expTax, expDiscount, expTotal;
    } cases[] = {
        {"return one", ret.returnSubtotal(), ret.returnTax(), ret.returnDiscount(), ret.returnTotal(), 100, 13.5, 10, 103.5},
        {"credit at 90", credit.noteSubtotal(), credit.noteTax(), 0, credit.noteTotal(), 20, 3, 0, 23},
        {"debit at 110 and 5", debit.noteSubtotal(), debit.noteTax(), 0, debit.noteTotal(), 25, 3, 0, 28},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.subtotal, c.expSubtotal, 1e-9) << c.name;
        EXPECT_NEAR(c.tax, c.expTax, 1e-9) << c.name;
        EXPECT_NEAR(c.discount, c.expDiscount, 1e-9) << c.name;
        EXPECT_NEAR(c.total, c.expTotal, 1e-9) << c.name;
    }
    EXPECT_NEAR(debit.newTotal(), sale.total + 28, 1e-9);
    // The chip shows the credit before VAT: 20.00, not 23.00.
    EXPECT_EQ(credit.lineFigures()["i1-u"].toMap()["chip"].toString(), "20.00");
    // No price was entered for i2, and its original price of 0 leaves nothing to lower. The error
    // stays on that line and the other line still makes a note.
    EXPECT_EQ(credit.lineFigures()["i2-u"].toMap()["error"].toString(), "Must be less than original");
    EXPECT_EQ(debit.lineFigures()["i1-u"].toMap()["error"].toString(), "");

    // A note line carries the price difference for the line's full quantity: 2 × (10 + 1.5) = 23,
    // the total above. The unchanged line is left out.
    const std::vector<SellItem> noteLines = credit.noteLines();
    ASSERT_EQ(noteLines.size(), 1u);
    EXPECT_EQ(noteLines[0].qty, 2);
    EXPECT_NEAR(noteLines[0].price, 10, 1e-9);
    EXPECT_NEAR(noteLines[0].tax, 1.5, 1e-9);
    EXPECT_EQ(noteLines[0].discount, 0);
    EXPECT_EQ(noteLines[0].name, "i1 (Price Adjustment)");
    // The sale line has no English name, so the plain name is used with the same suffix.
    EXPECT_EQ(noteLines[0].nameEn.value_or(""), "i1 (Price Adjustment)");

    // Full return: the sale's own totals while nothing was returned before.
    ret.setFullReturn(true);
    EXPECT_NEAR(ret.returnTotal(), sale.total, 1e-9);
    // Switching to a full return clears the "1" typed earlier, so the field no longer shows a
    // partial quantity.
    EXPECT_TRUE(ret.lineFigures()["i1-u"].toMap()["text"].toString().isEmpty());
}

TEST_F(DocumentDialogsTest, TheQuantityFieldKeepsWithinWhatRemains) {
    const Sell sale = sold({line("i1", "i1-u", 3, 10), line("i2", "i2-u", 2.5, 10)});
    // Leaves 3 - 1 = 2 of i1 and 2.5 - 1 = 1.5 of i2, the upper bounds for the cases below.
    ASSERT_TRUE(giveBack(sale, {line("i1", "i1-u", 1, 10), line("i2", "i2-u", 1, 10)}));
    SaleReturnState state;
    state.setProvider(&provider);
    state.setSaleId(*sale.id);
    EXPECT_EQ(state.remaining("i1-u"), 2);
    // Input outside the range is replaced by the nearest bound: "5" becomes "2", "4" becomes
    // "1.50" and "-1" becomes "0". Text within the range stays as typed, and text that is no
    // number also stays but selects 0.
    const struct {
        const char* unit;
        const char* typed;
        const char* shown;
        double selected;
    } cases[] = {{"i1-u", "5", "2", 2},     {"i1-u", "-1", "0", 0},  {"i1-u", "1.5", "1.5", 1.5},
                 {"i2-u", "4", "1.50", 1.5}, {"i1-u", "abc", "abc", 0}, {"i1-u", "", "", 0}};
    for (const auto& c : cases) {
        // Set first, then read selected: each case overwrites the quantity left by the one before.
        EXPECT_EQ(state.setQuantityText(c.unit, c.typed), c.shown) << c.typed;
        EXPECT_EQ(state.selected(c.unit), c.selected) << c.typed;
    }
}

TEST_F(DocumentDialogsTest, APartialReturnIsStoredAndAFullOneThenTakesWhatRemains) {
    const Sell sale = sold({line("i1", "i1-u", 2, 100, 15, 10)});
    SaleReturnState state;
    state.setProvider(&provider);
    state.setSaleId(*sale.id);
    QSignalSpy stored(&state, &DocumentDialogBase::stored);
    state.setQuantityText("i1-u", "1");
    state.confirm();
    state.confirm();  // Enter pressed again while it is stored: one return
    // confirm only starts the work, so the test has to wait for the stored signal before it counts
    // documents.
    ASSERT_TRUE(ViewKit::waitFor([&] { return stored.count() == 1; }));
    EXPECT_EQ(documents("Return"), 1);
    EXPECT_EQ(state.message(), "Return processed successfully. Refund amount: 103.50");
    EXPECT_FALSE(state.messageIsError());

    // Setting the same sale again reloads it, so the return just stored now counts against what
    // remains.
    state.setSaleId(*sale.id);
    EXPECT_EQ(state.remaining("i1-u"), 1);
    state.setFullReturn(true);
    // A full return covers only the piece still out: 90 + 13.5 = 103.5, not the sale's 207.
    EXPECT_NEAR(state.returnTotal(), 103.5, 1e-9);
    // Awaiting processReturn directly runs the same storing step without the signal wait.
    awaitBlocking(state.processReturn());
    EXPECT_EQ(documents("Return"), 2);
    EXPECT_EQ(state.message(), "Return processed successfully. Refund amount: 103.50");

    state.setSaleId(*sale.id);
    EXPECT_TRUE(state.allReturned());
    EXPECT_FALSE(state.canConfirm());
}

TEST_F(DocumentDialogsTest, AReturnTheStoreRefusesSaysWhy) {
    const Sell sale = sold({line("i1", "i1-u", 2, 10)});
    // 31 days in seconds, one day past the 30-day limit.
    ageSale(sale, 31 * 86400);
    SaleReturnState state;
    state.setProvider(&provider);
    state.setSaleId(*sale.id);
    state.setQuantityText("i1-u", "1");
    awaitBlocking(state.processReturn());
    // The store's own reason is appended to the dialog's text, so the cashier sees which rule
    // refused the return.
    EXPECT_EQ(state.message(), "Failed to process return: Return period expired (30 days limit)");
    EXPECT_TRUE(state.messageIsError());
    // A refusal must end the processing state, or the dialog could not be used again.
    EXPECT_FALSE(state.processing());
    EXPECT_EQ(documents("Return"), 0);

    service->user.reset();
    awaitBlocking(state.processReturn());
    // The sale is still too old, yet this message appears: the missing user is noticed before the
    // store is asked.
    EXPECT_EQ(state.message(), "User not found");
}

TEST_F(DocumentDialogsTest, AnUnreadableSaleKeepsTheDialogLoadingAndSaysWhy) {
    const Sell sale = sold({line("i1", "i1-u", 2, 10)});
    // Renaming the table makes reading the sale's lines fail while the sale's own row stays
    // readable.
    db().execute("ALTER TABLE sales_items RENAME TO sales_items_away");
    SaleReturnState state;
    state.setProvider(&provider);
    state.setSaleId(*sale.id);
    // The table is back before the checks, but the state keeps the failed load until a sale is set
    // again.
    db().execute("ALTER TABLE sales_items_away RENAME TO sales_items");
    // Staying in the loading state keeps confirmation blocked, so no document can be made from a
    // sale that was not read.
    EXPECT_TRUE(state.loading());
    EXPECT_FALSE(state.canConfirm());
    EXPECT_EQ(state.message(), "Error loading data");
    EXPECT_TRUE(appLog().contains("documentDialog.load"));
}

TEST_F(DocumentDialogsTest, CreditNotesAreBoundedTogetherWithEarlierCredits) {
    const Sell sale = sold({line("i1", "i1-u", 1, 100, 15)});  // 115
    PriceNoteState first;
    first.setProvider(&provider);
    first.setSaleId(*sale.id);
    // With no earlier credits the limit is the whole sale including VAT.
    EXPECT_NEAR(first.creditLimit(), 115, 1e-9);
    first.setReason("price fix");
    first.setPriceText("i1-u", "80");  // 20 + 3 VAT
    awaitBlocking(first.processNote());
    EXPECT_EQ(first.message(), "Credit note created successfully. Total: 23.00");

    PriceNoteState second;
    second.setProvider(&provider);
    second.setSaleId(*sale.id);
    // The first note took 23, so 115 - 23 = 92 is left.
    EXPECT_NEAR(second.creditLimit(), 92, 1e-9);
    second.setReason(second.reasonChoices().first());
    // Works back from the wanted credit: 100 / 1.15 = 86.9565 off the price, which VAT brings to
    // 100, above the 92 left. Ten decimals keep rounding from blurring the comparison.
    second.setPriceText("i1-u", QString::number(100 - 100 / 1.15, 'f', 10));  // a credit of 100
    awaitBlocking(second.processNote());
    EXPECT_EQ(second.message(), "Credit amount cannot exceed original sale total");
    EXPECT_EQ(documents("CreditNote"), 1);
    // 92 / 1.15 = 80 off the price plus 12 VAT is exactly 92, so a credit equal to the limit is
    // accepted.
    second.setPriceText("i1-u", QString::number(100 - 92 / 1.15, 'f', 10));  // 92: what is left
    awaitBlocking(second.processNote());
    EXPECT_EQ(second.message(), "Credit note created successfully. Total: 92.00");
    EXPECT_EQ(documents("CreditNote"), 2);

    // A new price below 0 is refused under its field and makes no line.
    PriceNoteState third;
    third.setProvider(&provider);
    third.setSaleId(*sale.id);
    third.setPriceText("i1-u", "-5");
    EXPECT_EQ(third.lineFigures()["i1-u"].toMap()["error"].toString(), "Price cannot be below 0");
    EXPECT_TRUE(third.noteLines().empty());
    EXPECT_FALSE(third.canConfirm());
}

TEST_F(DocumentDialogsTest, TheReturnDialogRefundsWhatCreditNotesLeft) {
    const Sell sale = sold({line("i1", "i1-u", 1, 100, 15)});  // 115
    ASSERT_TRUE(awaitBlocking(service->salesHelper->createCreditNote({line("i1", "i1-u", 1, 20, 3)}, *sale.id, "fix", "user-1",
                                                                      "Cashier")));
    SaleReturnState state;
    state.setProvider(&provider);
    state.setSaleId(*sale.id);
    // The credit note took 20 + 3 = 23 of the 115, so at most 92 can still be refunded.
    EXPECT_NEAR(state.refundLimit(), 92, 1e-9);
    state.setFullReturn(true);
    EXPECT_NEAR(state.returnTotal(), 92, 1e-9);
    // The refund keeps the sale's VAT share: 92 / 115 = 0.8, and 0.8 × 15 = 12.
    EXPECT_NEAR(state.returnTax(), 12, 1e-9);
    awaitBlocking(state.processReturn());
    EXPECT_EQ(state.message(), "Return processed successfully. Refund amount: 92.00");
}

// In the English interface the return and note dialogs name a line by its English item and
// unit names.
TEST_F(DocumentDialogsTest, TheDialogsNameTheLinesInTheInterfaceLanguage) {
    SellItem tea = line("i1", "i1-u", 1, 10, 1.5);
    tea.name = QStringLiteral("شاي");
    tea.nameEn = QStringLiteral("Tea");
    tea.unitName = QStringLiteral("كوب");
    tea.unitNameEn = QStringLiteral("Cup");
    const Sell sale = sold({tea});
    for (const char* code : {"en", "ar"}) {
        const QString language = QString::fromLatin1(code);
        // Must come before the states and last through the pass, so that they read their lines in
        // this language.
        const InterfaceLanguage speaking(language);
        SaleReturnState ret;
        ret.setProvider(&provider);
        ret.setSaleId(*sale.id);
        PriceNoteState credit;
        credit.setProvider(&provider);
        credit.setSaleId(*sale.id);
        const bool english = language == QLatin1String("en");
        // The same stored sale serves both passes, so a change of names can come only from the
        // language.
        for (const QVariant& row : {ret.lines().first(), credit.lines().first()}) {
            EXPECT_EQ(row.toMap()["name"].toString(), english ? "Tea" : "شاي") << code;
            EXPECT_EQ(row.toMap()["unitName"].toString(), english ? "Cup" : "كوب") << code;
        }
    }
}

TEST_F(DocumentDialogsTest, ADebitNoteHasNoUpperBound) {
    const Sell sale = sold({line("i1", "i1-u", 2, 100, 15)});
    PriceNoteState state;
    state.setKind("debit");
    state.setProvider(&provider);
    state.setSaleId(*sale.id);
    EXPECT_EQ(state.reasonChoices(), QStringList{"Additional charges"});
    awaitBlocking(state.processNote());
    // There is no reason yet either, but the unchanged prices are reported first.
    EXPECT_EQ(state.message(), "Please adjust item prices to create a debit");
    state.setPriceText("i1-u", "1000");
    // The reason is the cashier's to give: none, or only blanks, stores nothing.
    for (const char* blank : {"", "   "}) {
        state.setReason(blank);
        EXPECT_FALSE(state.canConfirm());
        awaitBlocking(state.processNote());
        EXPECT_EQ(state.message(), "Type the reason for the note or pick one");
    }
    EXPECT_EQ(documents("DebitNote"), 0);
    state.setReason(" toner back ");
    // Attached after the refused attempts, so the count covers just the one that succeeds.
    QSignalSpy stored(&state, &DocumentDialogBase::stored);
    awaitBlocking(state.processNote());
    EXPECT_EQ(stored.count(), 1);
    // 1000 - 100 = 900 more on each of 2 pieces is 1,800, and 15% VAT adds 270. A credit note on
    // this sale could not go above its total of 230.
    EXPECT_EQ(state.message(), "Debit note created successfully. Additional amount: 2,070.00");
    // The stored signal's first argument is the new document's id, under which its lines are kept.
    const Json row = db().query("SELECT * FROM sales_items WHERE invoiceId = ?", Json::array({stored.first().first().toString().toStdString()})).front();
    EXPECT_EQ(row["name"].get<std::string>(), "i1 (Price Adjustment)");
    // The reason is trimmed and stored in the line's extras.
    EXPECT_EQ(row["extras"].get<std::string>(), "toner back");
    // The stored price is the difference, not the new price of 1000.
    EXPECT_NEAR(row["price"].get<double>(), 900, 1e-9);
}

}  // namespace
}  // namespace korvi::test

namespace korvi::test {
namespace {

class CreditLeftOnLines : public DocumentsFixture {};

TEST_F(CreditLeftOnLines, TheCreditDialogShowsWhatEachLineHasLeft) {
    // 2 × (100, VAT 15, discount 10): net 180, VAT 27; one piece returned leaves 90 and 13.50.
    const Sell sale = sold({line("i1", "i1-u", 2, 100, 15, 10), line("i2", "i2-u", 3, 10)});
    // The return has to be stored before the dialog loads the sale, since the figures are worked
    // out from the documents found then.
    ASSERT_TRUE(giveBack(sale, {line("i1", "i1-u", 1, 100, 15, 10)}));
    PriceNoteState credit;
    credit.setProvider(&provider);
    credit.setSaleId(*sale.id);
    // i2 has no return and no VAT, so all 3 × 10 = 30.00 is left; its VAT still shows as 0.00 and
    // not as an empty text.
    const struct {
        const char* unit;
        const char* left;
        const char* leftVat;
    } cases[] = {{"i1-u", "90.00", "13.50"}, {"i2-u", "30.00", "0.00"}};
    for (const auto& c : cases) {
        // No price has been typed yet: the figures are there as soon as the sale is loaded.
        const QVariantMap figures = credit.lineFigures()[c.unit].toMap();
        EXPECT_EQ(figures["left"].toString(), c.left) << c.unit;
        EXPECT_EQ(figures["leftVat"].toString(), c.leftVat) << c.unit;
    }
}

}  // namespace
}  // namespace korvi::test
