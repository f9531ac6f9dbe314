// Printing the finance documents for real on a CUPS PDF queue of the test's own: a
// voucher saved with "Save & Print", an entry printed from its view, and a failing printer
// reported while the entry stays stored.
#include "korvi_pos/screens/finance/journal_entry_view_state.h"
#include "korvi_pos/screens/finance/voucher_entry_state.h"
#include "tests/finance_screens/finance_fixture.h"
#include "tests/print_relay/relay_support.h"
#include "tests/support/view_kit.h"

#include <QDir>
#include <QPrinterInfo>

namespace korvi::test {
namespace {

// Sends finance documents through CUPS to a PDF queue that lives as long as the test, and checks
// both the paper side and what the user is told. A transfer is saved through the voucher state,
// optionally printing in the same step, and the stored entry can then be printed again from the
// entry view. The two report differently: the voucher through the alert stack, the view through
// its message signal and the result of print(). Each test sets service->printers before it saves,
// as that list decides where the job goes.
class FinancePrintTest : public FinanceFixture {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so the bodies can use the queue
        // without checking it.
        if (!canMakePdfQueues()) GTEST_SKIP() << "CUPS PDF queues cannot be made on this machine";
        queue = std::make_unique<TestQueue>(TestQueue::kPdfQueue);
        ASSERT_TRUE(queue->ok());
        FinanceFixture::SetUp();
        logIn();
        // The voucher was built before the provider had data, so it is refreshed after the base
        // SetUp and the login.
        voucher.refresh();
    }
    // The address is the name of the CUPS queue. Marked primary, this printer is the one the
    // documents go to.
    PosPrinter printer(const QString& address) {
        PosPrinter p;
        p.id = QStringLiteral("p1");
        p.address = address;
        p.isPrimary = true;
        p.type = QStringLiteral("A4");
        return p;
    }
    std::optional<JournalEntry> saveTransfer(bool print) {
        voucher.chooseFrom(*byNo("12101").id);
        voucher.chooseTo(*byNo("12201").id);
        voucher.typeAmount(QStringLiteral("2500"));
        // save() is a coroutine; the test blocks here until it has finished, printing included
        // when asked for.
        return awaitBlocking(voucher.save(print));
    }
    std::unique_ptr<TestQueue> queue;
    VoucherEntryState voucher{&provider};
};

TEST_F(FinancePrintTest, SaveAndPrintGoesToThePrimaryPrinter) {
    service->printers = {printer(queue->name())};
    const auto saved = saveTransfer(true);
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(alerts->shown.empty());
    // CUPS finishes the job in its own time after the save has returned, hence the long wait.
    EXPECT_TRUE(ViewKit::waitFor([&] { return queue->printed().size() == 1; }, 15000));

    JournalEntryViewState view;
    view.setProviderObject(&provider);
    QStringList messages;
    QObject::connect(&view, &JournalEntryViewState::message, [&](const QString& m, const QString&) { messages << m; });
    view.show(*saved, QStringLiteral("Transfer"), QStringLiteral("#5C6880"));
    EXPECT_TRUE(awaitBlocking(view.print()));
    EXPECT_EQ(messages, QStringList{QStringLiteral("تم الإرسال للطابعة")});
}

TEST_F(FinancePrintTest, ClosingTheViewWhilePrintingIsSafe) {
    service->printers = {printer(queue->name())};
    const auto saved = saveTransfer(false);
    ASSERT_TRUE(saved.has_value());
    // On the heap, so that it can be destroyed while its coroutine is still running.
    auto* view = new JournalEntryViewState;
    view->setProviderObject(&provider);
    view->show(*saved, QStringLiteral("Transfer"), QStringLiteral("#5C6880"));
    // A QCoro task starts at once and runs to its first suspension, so printing is under way
    // before the view is deleted. What follows the suspension must not touch the view, and the
    // result must still arrive.
    QCoro::Task<bool> printing = view->print();
    delete view;  // the dialog closed while print_relay runs
    EXPECT_TRUE(awaitBlocking(std::move(printing)));
}

TEST_F(FinancePrintTest, AFailingPrinterIsReportedAndTheEntryStays) {
    service->printers = {printer(QStringLiteral("NoSuchPrinter"))};
    const auto saved = saveTransfer(true);
    // The entry is stored before printing is tried, so the save succeeds even when the printer
    // does not.
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 1);
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_EQ(alerts->shown.back().message, QStringLiteral("Printing failed on printer NoSuchPrinter"));

    JournalEntryViewState view;
    view.setProviderObject(&provider);
    QStringList messages;
    QObject::connect(&view, &JournalEntryViewState::message, [&](const QString& m, const QString&) { messages << m; });
    view.show(*saved, QStringLiteral("Transfer"), QStringLiteral("#5C6880"));
    EXPECT_FALSE(awaitBlocking(view.print()));
    ASSERT_EQ(messages.size(), 1);
    // Only the fixed start is compared; the reason after it comes from the failed print.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("فشل الطباعة: ")));
    EXPECT_FALSE(messages.contains(QStringLiteral("تم الإرسال للطابعة")));
}

}  // namespace
}  // namespace korvi::test
