// Documents dated inside a closed period: a purchase the user backdated there is refused whole,
// saying why in the user's language; a sale that arrives late is kept and booked in the open
// period with its own date in the entry's note.
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/ledger/financial_period_database.h"
#include "tests/purchases/purchase_fixture.h"
#include "tests/support/interface_language.h"

namespace korvi::test {
namespace {

class ClosedPeriodDocuments : public PurchaseFixture {
protected:
    // Builds a closed period by moving the helper's clock: the default period is created as if
    // three days into the month two months back, then closed as if two days past its end. The real
    // clock goes back last, so the tests run against today.
    void SetUp() override {
        PurchaseFixture::SetUp();
        Device d = *service->deviceHelper->getDevice();
        d.closeEvery = 1;
        service->deviceHelper->updateDevice(d);
        db().execute("DELETE FROM financial_periods");
        FinancialPeriodHelper& periods = *service->financialPeriodHelper;
        const DateTime today = DateTime::now().toLocal();
        // Months are counted from year 0 so that stepping back two can cross a year's end: January
        // 2026 gives 24310, which is 2025 and month 11, November.
        const int m = today.year() * 12 + today.month() - 1 - 2;
        const DateTime start = DateTime::fromCivil(m / 12, m % 12 + 1, 1);
        periods.setClock([start] { return start.addDays(3); });
        const FinancialPeriod first = periods.createDefaultFinancialPeriod();
        openDay = FinancialPeriodDatabase::endExclusive(first.endDate);
        periods.setClock([this] { return openDay.addDays(2); });
        periods.closePeriod(*first.id, QStringLiteral("admin"), {});
        periods.setClock([] { return DateTime::now(); });
        inClosed = first.startDate.addDays(9).addMicros(11 * 3600000000LL);
    }
    // openDay is the first instant after the closed period; inClosed lies nine days and eleven
    // hours after that period's start.
    DateTime openDay, inClosed;
};

// The stock of 30 must still be 30 after the refusal. The same document then passes with only its
// date changed, so the date alone caused the refusal.
TEST_F(ClosedPeriodDocuments, ABackdatedPurchaseIsRefusedWhole) {
    const InterfaceLanguage arabic(QStringLiteral("ar"));
    addItem("tea", "Tea", 30);
    Buy doc = purchase({buyLine("tea", "tea-u", 10, 6)}, 60);
    doc.createdAt = inClosed;
    EXPECT_FALSE(purchases().createPurchase(doc));
    EXPECT_EQ(count("purchases"), 0);
    EXPECT_EQ(count("journal_entries"), 0);
    EXPECT_DOUBLE_EQ(itemQty("tea"), 30);
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_TRUE(alerts->shown.back().message.contains(QStringLiteral("الفترة المغلقة"))) << alerts->shown.back().message.toStdString();

    doc.createdAt = DateTime::now();
    EXPECT_TRUE(purchases().createPurchase(doc)) << "the same purchase dated today goes through";
}

TEST_F(ClosedPeriodDocuments, ALateSaleIsBookedInTheOpenPeriod) {
    addItem("tea", "Tea", 30);
    Sell sale = cashSale({line("tea", "tea-u", 2, 5)}, 10);
    sale.createdAt = inClosed;
    const auto stored = create(sale);
    ASSERT_TRUE(stored);
    const auto entry = db().queryOne("SELECT date, note FROM journal_entries WHERE sourceId = ?", Json::array({stored->id->toStdString()}));
    ASSERT_TRUE(entry) << "the sale keeps its entry";
    // The entry takes the first day after the closed period, not the sale's own day and not today.
    EXPECT_TRUE(DateTime::parse((*entry)["date"].get<std::string>())->sameAs(openDay));
    const QString note = qstr((*entry)["note"]);
    EXPECT_TRUE(note.contains(QString::fromStdString(inClosed.toLocal().toIso().substr(0, 10)))) << note.toStdString();
    EXPECT_TRUE(note.contains(stored->invoiceNo)) << note.toStdString();
}

}  // namespace
}  // namespace korvi::test
