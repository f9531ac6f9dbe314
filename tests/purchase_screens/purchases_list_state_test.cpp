// The purchases list and the purchase return without a window: the query (search, type, range,
// order, page), the rows, the document it renders, and the return's figures, limits and store.
#include "korvi_pos/screens/dialogs/purchase_return_state.h"
#include "korvi_pos/screens/documents/purchases_list_state.h"
#include "korvi_shared/device/pos_printer.h"
#include "tests/documents/pdf_probe.h"
#include "tests/purchase_screens/purchase_fixture.h"
#include "tests/zatca/zatca_test_support.h"
#include "tests/support/interface_language.h"

#include "tests/support/view_kit.h"

#include <QFile>
#include <QTest>
#include <QThread>

#include <memory>

namespace korvi::test {
namespace {

class PurchasesListTest : public PurchaseScreensFixture {
protected:
    // A stored purchase of `qty` units of Water at `price` without VAT plus 15 % VAT, less `discount`.
    Buy buy(double qty, double price, double discount = 0, const QString& type = QStringLiteral("Cash"),
            const QString& supplierName = QStringLiteral("Al Noor Trading")) {
        BuyItem l;
        l.item = "w";
        l.name = "Water";
        l.unit = "w-u";
        l.unitName = "w-u";
        l.qty = qty;
        l.price = price;
        l.tax = price * 0.15;
        Buy b;
        b.type = type;
        b.supplier = supplierId;
        b.supplierName = supplierName;
        b.user = "user-1";
        b.userName = "Cashier";
        const double net = qty * price;
        b.discount = discount;
        b.tax = (net - discount) * 0.15;
        b.total = net - discount + b.tax;
        b.cash = type == "Cash" ? b.total : type == "Dual" ? b.total / 2 : 0;
        b.ePayment = type == "Dual" ? b.total / 2 : 0;
        b.createdAt = DateTime::now();
        b.items = {l};
        auto stored = service->purchaseHelper->createPurchase(b);
        EXPECT_TRUE(stored);
        QThread::msleep(2);  // ids order by their millisecond only: "newest first" follows the order made
        return *stored;
    }
    // The count and the page come from a worker: the list is read once the newest answer is shown.
    static const PurchasesListState& settled(const PurchasesListState& s) {
        EXPECT_TRUE(ViewKit::waitFor([&] { return !s.loading(); }, 10000));
        return s;
    }
    QStringList numbers(const PurchasesListState& s) {
        QStringList out;
        for (const QVariant& r : settled(s).rows()) out << r.toMap().value("invoiceNo").toString();
        return out;
    }
};

TEST_F(PurchasesListTest, QueryPiecesBindEverySearchValue) {
    const Json filter = PurchasesListState::buildFilter("50%_x", "return", std::nullopt, std::nullopt);
    ASSERT_EQ(filter.size(), 1u);
    EXPECT_EQ(filter.begin().key(),
              "(invoiceNo LIKE ? ESCAPE '\\' OR supplierName LIKE ? ESCAPE '\\' OR userName LIKE ? ESCAPE '\\') AND type = ?");
    EXPECT_EQ(filter.begin().value(), Json::array({"%50\\%\\_x%", "%50\\%\\_x%", "%50\\%\\_x%", "Return"}));
    EXPECT_EQ(PurchasesListState::buildFilter("", "dual", std::nullopt, std::nullopt), Json({{"type = ?", {"Dual"}}}));
    EXPECT_EQ(PurchasesListState::buildFilter("", "all", std::nullopt, std::nullopt), Json::object());
    EXPECT_EQ(PurchasesListState::buildFilter("", "all", QDate(2025, 3, 1), QDate(2025, 3, 2)).size(), 1u);

    PosPrinter a4;
    a4.type = "A4";
    a4.marginTopMm = 10;
    const QMarginsF m = PurchasesListState::purchaseMargins(a4);
    EXPECT_NEAR(m.top(), 10 * 72 / 25.4, 1e-6);
    EXPECT_EQ(m.left(), 30);
    EXPECT_EQ(m.right(), 30);
    EXPECT_EQ(m.bottom(), 30);
}

TEST_F(PurchasesListTest, PagesSearchesFiltersAndRanges) {
    PurchasesListState state(provider);
    state.loadData();
    EXPECT_TRUE(settled(state).rows().isEmpty());
    EXPECT_FALSE(state.showPaginator());
    std::vector<Buy> stored;
    for (int i = 0; i < 24; ++i) stored.push_back(buy(1, 10 + i));
    stored.push_back(buy(1, 500, 0, "Dual", "Gulf Foods"));
    state.loadData();
    EXPECT_EQ(settled(state).total(), 25);
    EXPECT_EQ(state.pageCount(), 3);
    EXPECT_EQ(state.order(), "id DESC");
    EXPECT_EQ(state.orderOptions().first().toMap().value("label"), "Newest First");
    EXPECT_EQ(numbers(state).first(), stored.back().invoiceNo);
    state.choosePage(3);
    EXPECT_EQ(numbers(state), QStringList{stored.front().invoiceNo});
    state.chooseOrder("id ASC");
    EXPECT_EQ(state.page(), 1);
    EXPECT_EQ(numbers(state).first(), stored.front().invoiceNo);
    state.chooseOrder("name ASC");  // not a purchase order
    EXPECT_EQ(state.order(), "id ASC");

    state.setSearch("Gulf");
    EXPECT_EQ(numbers(state), QStringList{stored.back().invoiceNo});
    state.setTypeFilter("cash");
    EXPECT_TRUE(settled(state).rows().isEmpty());
    state.setTypeFilter("dual");
    EXPECT_EQ(settled(state).total(), 1);
    const QVariantMap row = settled(state).rows().first().toMap();
    EXPECT_EQ(row.value("typeLabelKey"), "dual");
    EXPECT_FALSE(row.value("hasDiscount").toBool());
    state.setSearch("");
    state.setTypeFilter("all");

    // Whole days: today's purchases are in a range ending today, none in one ending yesterday.
    const QDate today = QDate::currentDate();
    state.setRangeDays(today.year(), today.month(), today.day(), today.year(), today.month(), today.day());
    EXPECT_EQ(settled(state).total(), 25);
    const QDate before = today.addDays(-1);
    state.setRangeDays(before.year(), before.month(), before.day(), before.year(), before.month(), before.day());
    EXPECT_EQ(settled(state).total(), 0);
    EXPECT_TRUE(state.hasRange());
    state.clearRange();
    EXPECT_EQ(settled(state).total(), 25);
}

TEST_F(PurchasesListTest, TheCountAndThePageArriveFromAWorkerAfterTheLoadStarts) {
    for (int i = 0; i < 13; ++i) buy(1, 10 + i);
    PurchasesListState state(provider);
    state.componentComplete();  // returns before the table is read: the window draws meanwhile
    EXPECT_TRUE(state.loading());
    EXPECT_TRUE(state.rows().isEmpty());
    EXPECT_FALSE(state.showPaginator());
    EXPECT_EQ(settled(state).total(), 13);
    EXPECT_EQ(state.rows().size(), 12);
    // A newer load while the first is on its way: only its answer is shown.
    state.choosePage(2);
    state.setTypeFilter("dual");
    EXPECT_TRUE(settled(state).rows().isEmpty());
    QTest::qWait(200);
    EXPECT_TRUE(state.rows().isEmpty());
    EXPECT_EQ(state.total(), 0);
    // A list left before its answer came is never touched by it.
    auto left = std::make_unique<PurchasesListState>(provider);
    left->loadData();
    left.reset();
    QTest::qWait(200);
}

TEST_F(PurchasesListTest, AColumnSortOrdersEveryPurchase) {
    std::vector<Buy> stored;
    for (int i = 0; i < 25; ++i) stored.push_back(buy(1, 100 - i));  // the newest is the cheapest
    PurchasesListState state(provider);
    state.loadData();
    state.choosePage(2);
    state.sortBy("total", false);
    EXPECT_EQ(state.page(), 1);
    EXPECT_EQ(numbers(state).first(), stored.front().invoiceNo);
    state.sortBy("total", true);
    EXPECT_EQ(numbers(state).first(), stored.back().invoiceNo);
    state.sortBy("supplier); DELETE FROM purchases; --", true);
    EXPECT_EQ(settled(state).total(), 25);
    EXPECT_EQ(numbers(state).first(), stored.back().invoiceNo);
}

// A row the list cannot read is left out and counted; the others still show.
TEST_F(PurchasesListTest, AnUnreadableRowIsSkippedAndCounted) {
    const Buy first = buy(1, 10);
    const Buy second = buy(2, 10);
    db().execute("UPDATE purchases SET supplier = NULL WHERE id = ?", Json::array({second.id->toStdString()}));
    PurchasesListState state(provider);
    QStringList messages;
    QObject::connect(&state, &PurchasesListState::messageShown, [&] { messages << state.message(); });
    state.loadData();
    EXPECT_TRUE(messages.isEmpty());  // said once the page has come
    EXPECT_EQ(numbers(state), QStringList{first.invoiceNo});
    EXPECT_EQ(messages, QStringList{QStringLiteral("Rows that could not be read and are not shown: 1")});
    EXPECT_TRUE(state.loadError().isEmpty());
}

TEST_F(PurchasesListTest, AFailedLoadSaysErrorLoading) {
    PurchasesListState state(provider);
    db().execute("ALTER TABLE purchases RENAME TO purchases_gone");
    state.loadData();
    settled(state);
    EXPECT_FALSE(state.loadError().isEmpty());
    EXPECT_EQ(state.message(), state.loadError());
    EXPECT_FALSE(state.loading());
    db().execute("ALTER TABLE purchases_gone RENAME TO purchases");
}

TEST_F(PurchasesListTest, RendersThe80mmDocumentWithoutAPrimaryPrinter) {
    const Buy b = buy(2, 100);
    PurchasesListState state(provider);
    const QString file = state.renderInvoice(*b.id);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(state.renderInvoice("missing").isEmpty());
    EXPECT_TRUE(state.message().startsWith("Error generating"));
}

TEST_F(PurchasesListTest, ReturnFiguresProrateTaxAndDiscount) {
    // Lines worth 1000, discount 100, tax 135, total 1035; returning 200 worth.
    const Buy b = buy(10, 100, 100);
    ASSERT_DOUBLE_EQ(b.total, 1035);
    PurchaseReturnState ret;
    ret.setProviderObject(&provider);
    ret.setPurchaseId(*b.id);
    EXPECT_FALSE(ret.canConfirm());
    EXPECT_EQ(ret.setQuantityText("w-u", "2"), "2.0");
    const auto f = ret.figures();
    EXPECT_NEAR(f.subtotal, 200, 1e-9);
    EXPECT_NEAR(f.tax, 27, 1e-9);
    EXPECT_NEAR(f.discount, 20, 1e-9);
    EXPECT_NEAR(f.total, 207, 1e-9);
    EXPECT_EQ(ret.totalText(), "207.00 SAR");
    {
        const test::InterfaceLanguage arabic(QStringLiteral("ar"));
        EXPECT_EQ(ret.totalText(), QStringLiteral("\u2066207.00\u2069 ر.س"));
    }
    ret.confirm();
    EXPECT_FALSE(ret.messageIsError()) << ret.message().toStdString();
    const std::vector<Buy> returns = service->purchaseHelper->getTransactionsByOriginalPurchase(*b.id);
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_NEAR(returns[0].total, -207, 1e-9);
    EXPECT_NEAR(returns[0].discount, -20, 1e-9);
    EXPECT_NEAR(returns[0].tax, -27, 1e-9);
    ASSERT_EQ(returns[0].items.size(), 1u);
    EXPECT_DOUBLE_EQ(returns[0].items[0].tax, 15);  // per unit
    ret.confirm();                                    // one return per opening
    EXPECT_EQ(service->purchaseHelper->getTransactionsByOriginalPurchase(*b.id).size(), 1u);

    // The return's document opened from the list scans as its page prints it: positive figures.
    if (!canReadQr()) return;
    PurchasesListState list(provider);
    const QString file = list.renderInvoice(*returns[0].id);
    ASSERT_FALSE(file.isEmpty());
    const auto fields = ztest::decodeQr(readQr(file).toStdString());
    EXPECT_EQ(fields.at(4), "207.00");
    EXPECT_EQ(fields.at(5), "27.00");
}

TEST_F(PurchasesListTest, RemainingLimitsTheQuantityAndAFullReturnTakesWhatIsLeft) {
    const Buy b = buy(10, 10);
    {
        PurchaseReturnState first;
        first.setProviderObject(&provider);
        first.setPurchaseId(*b.id);
        first.setQuantityText("w-u", "3");
        first.confirm();
    }
    PurchaseReturnState ret;
    ret.setProviderObject(&provider);
    ret.setPurchaseId(*b.id);
    EXPECT_EQ(ret.lineFigures().value("w-u").toMap().value("remainingText"), "7.0");
    EXPECT_EQ(ret.lines().first().toMap().value("boughtText"), "10.0");
    EXPECT_EQ(ret.setQuantityText("w-u", "9"), "7.0");
    EXPECT_FALSE(ret.lineFigures().value("w-u").toMap().value("canPlus").toBool());
    // Three decimals as typed; a fourth is refused and said, the quantity staying.
    EXPECT_EQ(ret.setQuantityText("w-u", "1.235"), "1.235");
    EXPECT_EQ(ret.setQuantityText("w-u", "1.2356"), "1.235");
    EXPECT_TRUE(ret.messageIsError());
    EXPECT_EQ(ret.message(), "Please enter a valid quantity");
    ret.setQuantityText("w-u", "abc");
    EXPECT_DOUBLE_EQ(ret.selected("w-u"), 0);
    ret.confirm();  // partial with nothing chosen
    EXPECT_EQ(ret.message(), "Please fill in all required fields");

    ret.setFullReturn(true);
    EXPECT_NEAR(ret.figures().subtotal, 70, 1e-9);
    ret.confirm();
    EXPECT_FALSE(ret.messageIsError()) << ret.message().toStdString();
    const std::vector<Buy> returns = service->purchaseHelper->getTransactionsByOriginalPurchase(*b.id);
    ASSERT_EQ(returns.size(), 2u);
    double returned = 0;
    for (const Buy& r : returns) returned += r.items.at(0).qty;
    EXPECT_DOUBLE_EQ(returned, 10);

    PurchaseReturnState after;
    after.setProviderObject(&provider);
    after.setPurchaseId(*b.id);
    EXPECT_TRUE(after.nothingLeft());
    after.setFullReturn(true);
    after.confirm();
    EXPECT_EQ(after.message(), "Invoice Fully Returned");
    EXPECT_EQ(service->purchaseHelper->getTransactionsByOriginalPurchase(*b.id).size(), 2u);
}

TEST_F(PurchasesListTest, TheStoresReasonIsShownWhenItRefuses) {
    const Buy b = buy(4, 10);
    PurchaseReturnState first;
    first.setProviderObject(&provider);
    first.setPurchaseId(*b.id);
    first.setQuantityText("w-u", "1");
    first.confirm();
    const Buy ret = service->purchaseHelper->getTransactionsByOriginalPurchase(*b.id).at(0);

    // A return opened from its own row stores nothing and says why.
    PurchaseReturnState onReturn;
    onReturn.setProviderObject(&provider);
    onReturn.setPurchaseId(*ret.id);
    onReturn.setQuantityText("w-u", "1");
    onReturn.confirm();
    EXPECT_TRUE(onReturn.messageIsError());
    EXPECT_TRUE(onReturn.message().startsWith("Error saving data: ")) << onReturn.message().toStdString();
    EXPECT_GT(onReturn.message().size(), QString("Error saving data: ").size());
    EXPECT_FALSE(onReturn.message().contains("Exception"));

    // Past the return window.
    db().execute("UPDATE purchases SET createdAt = ? WHERE id = ?",
                 Json::array({DateTime::now().addDays(-100).toIso(), b.id->toStdString()}));
    PurchaseReturnState late;
    late.setProviderObject(&provider);
    late.setPurchaseId(*b.id);
    late.setQuantityText("w-u", "1");
    late.confirm();
    EXPECT_EQ(late.message(), "Error saving data: Return period expired (90 days limit)");
}

}  // namespace
}  // namespace korvi::test
