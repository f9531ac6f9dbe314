/*
 * Drives AppProvider over the sales fixture's database and settings: the choices it remembers, its
 * reaction to device events, the gateway that stores its sales, and printing. Choices are checked
 * through the settings store or a second provider, which shows that they were saved and not just
 * held in memory. Print tests set printers and invoice options first, wait for the coroutine, then
 * look at alerts, the message bar, the order counter and leftover job files. Tests that really
 * print sit in a derived fixture that skips where the CUPS test queue is absent.
 */
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/print_dispatch.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/database/database_listener.h"
#include "tests/sales/sale_road_fixture.h"

#include <QDir>
#include <QPrinterInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class AppProviderTest : public SaleRoadFixture {
protected:
    void SetUp() override {
        SaleRoadFixture::SetUp();
        // The shop is not made ready here. Tests that need a device or accounts call readyToSell
        // themselves, which lets others look at the provider before a device exists.
        provider.init(*service, *shared);
    }
    void TearDown() override {
        // AppProviderPrintTest registers its own member as the root bar. Members are destroyed
        // after TearDown, so clearing the pointer here keeps it from outliving the bar.
        setRootMessageBar(nullptr);
        SaleRoadFixture::TearDown();
    }
    // Reads the counter from the settings and not from the provider, so it shows what was really
    // saved.
    qint64 storedCounter() { return InvoiceOptionsDetails::load(*shared).orderNoCounter; }
    // Matches the names of job files; a file that a test writes itself, such as label.pdf, is not
    // counted.
    QStringList jobFilesLeft() const {
        return QDir(env.path()).entryList({"invoice-*.pdf", "kitchen-*.pdf", "print-*.pdf"}, QDir::Files);
    }

    AppProvider provider;
};

TEST_F(AppProviderTest, StoredChoicesReadBackAsTheDeviceLeftThem) {
    EXPECT_TRUE(provider.posServerEnabled());  // a fresh installation serves the LAN
    // A mode that was never chosen is an empty optional, which is different from being any
    // particular mode.
    EXPECT_FALSE(provider.deviceMode().has_value());
    EXPECT_FALSE(provider.isCategorized());
    EXPECT_TRUE(provider.invoiceOptions().kitchenPrintEnabled);
    EXPECT_FALSE(provider.font().isEmpty());
    EXPECT_TRUE(provider.boldFont().has_value());
    EXPECT_TRUE(provider.currency().startsWith(QStringLiteral("<svg")));

    // Written straight to the settings and read by a second provider, the way a restart would find
    // them.
    shared->setString(QStringLiteral("quicks"), QStringLiteral("50,10,100"));
    shared->setBool(QStringLiteral("isCategorized"), true);
    AppProvider again;
    again.init(*service, *shared);
    // Sorted as numbers; sorted as text, 100 would come before 50.
    EXPECT_EQ(again.quicks(), (QStringList{"10", "50", "100"}));
    EXPECT_TRUE(again.isCategorized());

    // Signals come with real changes alone. Adding the 50 that is already there and removing 100 a
    // second time are silent, which leaves two: one for adding 5 and one for removing 100.
    QSignalSpy changed(&again, &AppProvider::changed);
    again.addQuick(QStringLiteral("50"));
    EXPECT_EQ(changed.count(), 0);
    again.addQuick(QStringLiteral("5"));
    again.removeQuick(QStringLiteral("100"));
    again.removeQuick(QStringLiteral("100"));
    EXPECT_EQ(changed.count(), 2);
    // The stored string keeps the order of entry, with 5 at the end, while quicks() hands out the
    // sorted list.
    EXPECT_EQ(shared->getString(QStringLiteral("quicks")), std::optional<QString>(QStringLiteral("50,10,5")));
    EXPECT_EQ(again.quicks(), (QStringList{"5", "10", "50"}));

    again.setDeviceMode(QStringLiteral("POS"));
    EXPECT_TRUE(again.isPos());
    EXPECT_FALSE(again.isPrimary());
}

TEST_F(AppProviderTest, DeviceUpdatesOnlyRefreshTheScreens) {
    QSignalSpy changed(&provider, &AppProvider::changed);
    // An empty device and an empty command result are enough, since the test counts signals: one
    // for each of the two events.
    Device d;
    DatabaseListener::fire(service->databaseListener().onDeviceUpdated, d);
    DatabaseListener::fire(service->databaseListener().onRemoteCommandsApplied, Json::object());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(AppProviderTest, PosServerSwitchStartsTheServerOnlyOnAPrimary) {
    QStringList calls;
    // The start callback answers with an error text, so this also covers a server that fails to
    // start.
    provider.setPosServerControl({[&] { calls << "start"; return QStringLiteral("port in use"); }, [&] { calls << "stop"; }});
    provider.setPosServerEnabled(true);  // no device mode chosen: not a primary
    provider.setDeviceMode(QStringLiteral("PRIMARY"));
    // Capturing starts just before the call that should start the server, because the failure is
    // written to the console.
    ConsoleCapture console;
    provider.setPosServerEnabled(true);
    provider.setPosServerEnabled(false);
    // No start appears before the device is a primary. The failed start does not keep the last
    // call from stopping the server.
    EXPECT_EQ(calls, (QStringList{"stop", "start", "stop"}));
    EXPECT_TRUE(console.contains(QStringLiteral("[AppProvider] Failed to start primary server: port in use")));
    EXPECT_EQ(shared->getBool(QStringLiteral("posServerEnabled")), std::optional<bool>(false));
}

TEST_F(AppProviderTest, ControlAccountsAndVatRateComeFromTheDatabase) {
    EXPECT_FALSE(provider.customers().has_value());
    // 15 is the answer while there is no device. Later the rate is read from the device's taxPerc,
    // so the change to 5 shows at once without another init.
    EXPECT_EQ(provider.vatRate(), 15);  // no device row yet
    readyToSell();
    // The control accounts are expected after the shop has been set up and the start of the
    // application announced, not directly after init.
    service->applicationStarted();
    ASSERT_TRUE(provider.customers().has_value());
    EXPECT_EQ(provider.customers()->accountNo, QStringLiteral("125"));
    EXPECT_EQ(provider.suppliers()->accountNo, QStringLiteral("211"));
    service->device->taxPerc = 5;
    EXPECT_EQ(provider.vatRate(), 5);
}

TEST_F(AppProviderTest, TheRegisterSavesThroughTheLocalGatewayUnlessTheStartSetAnother) {
    readyToSell();
    addItem(QStringLiteral("i1"), QStringLiteral("Item"), 5);
    // No gateway has been set, so the default one stores the sale in the local database.
    const auto stored = awaitBlocking(provider.sellGateway().createSale(cashSale({line("i1", "i1-u", 1, 10)}, 10)));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(count("sales"), 1);

    // Each method answers with nothing and touches no database, so a second sales row could come
    // from nowhere but the previous gateway.
    struct Refusing final : SellGateway {
        QCoro::Task<std::optional<Sell>> createSale(Sell) override { co_return std::nullopt; }
        QCoro::Task<std::optional<Sell>> payOpenSale(Sell, QString) override { co_return std::nullopt; }
        QCoro::Task<std::optional<Sell>> findStoredSale(QString) override { co_return std::nullopt; }
        QCoro::Task<std::optional<QString>> removeOpenOrder(QString) override { co_return std::nullopt; }
    };
    provider.setSellGateway(std::make_shared<Refusing>());
    EXPECT_FALSE(awaitBlocking(provider.sellGateway().createSale(cashSale({line("i1", "i1-u", 1, 10)}, 10))));
    // Still the one row from the first sale.
    EXPECT_EQ(count("sales"), 1);
}

TEST_F(AppProviderTest, A4MarginsDefaultToEightPoints) {
    PosPrinter a4;
    a4.type = QStringLiteral("A4");
    EXPECT_EQ(AppProvider::saleMargins(a4), QMarginsF(8, 8, 8, 8));
    // Margins are set in millimetres and returned in points: 25.4 mm is one inch, which is 72
    // points.
    a4.marginLeftMm = 25.4;
    EXPECT_NEAR(AppProvider::saleMargins(a4).left(), 72, 1e-9);
}

TEST_F(AppProviderTest, KitchenTicketsGoToThePrintersListingTheirCategories) {
    auto printer = [](const char* address, QStringList categories) {
        PosPrinter p;
        p.address = QString::fromLatin1(address);
        p.categories = std::move(categories);
        return p;
    };
    std::vector<SellItem> lines(4);
    lines[0].item = "burger", lines[0].category = "grill";
    lines[1].item = "juice", lines[1].category = "bar";
    lines[2].item = "steak", lines[2].category = "grill";
    lines[3].item = "bread", lines[3].category = "bakery";
    // K1 is listed twice and its later record wins, so it gets the bakery ticket alone. Juice
    // belongs to bar, which just the replaced record listed, and so ends up in no job. A printer
    // without categories gets none either.
    const auto jobs = AppProvider::kitchenJobs(
        lines, {printer("K1", {"bar", "grill"}), printer("K2", {"soup"}), printer("primary", {}), printer("K1", {"bakery"}),
                printer("K3", {"grill"})});
    ASSERT_EQ(jobs.size(), 2u);  // K1 (its later record) and K3; K2 has nothing to print
    EXPECT_EQ(jobs[0].first, QStringLiteral("K1"));
    ASSERT_EQ(jobs[0].second.size(), 1u);
    EXPECT_EQ(jobs[0].second[0].first, QStringLiteral("bakery"));
    EXPECT_EQ(jobs[1].first, QStringLiteral("K3"));
    // A job pairs a printer's address with its category groups, and a group pairs a category with
    // its lines. The lines keep the order of the sale, burger before steak.
    ASSERT_EQ(jobs[1].second[0].second.size(), 2u);
    EXPECT_EQ(jobs[1].second[0].second[0].item, QStringLiteral("burger"));
    EXPECT_EQ(jobs[1].second[0].second[1].item, QStringLiteral("steak"));
}

TEST_F(AppProviderTest, WithoutAPrimaryPrinterNothingPrintsAndTheCounterStays) {
    readyToSell();
    InvoiceOptionsDetails options;
    options.orderNoEnabled = true;
    options.orderNoCounter = 41;
    provider.setInvoiceOptions(options);
    Sell sale = cashSale({line("i1", "u1", 1, 10)}, 10);
    EXPECT_FALSE(awaitBlocking(provider.printSell(sale, QStringLiteral("dineIn"))));
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_EQ(alerts->shown.back().message, QStringLiteral("No printer configured"));
    // No receipt was made, so number 41 is not used up and remains for the next sale.
    EXPECT_EQ(storedCounter(), 41);
    // With no printer set up, a file and raw PDF bytes are answered with false as well.
    EXPECT_FALSE(awaitBlocking(provider.printFile(env.file(QStringLiteral("nothing.pdf")))));
    EXPECT_FALSE(awaitBlocking(provider.printPdfBytes("%PDF", QStringLiteral("tax-report"))));
}

// Printing for real: the CUPS PDF queue of scripts/setup-test-printer; a printer name CUPS does
// not know is the failing printer.
class AppProviderPrintTest : public AppProviderTest {
protected:
    // GTEST_SKIP returns from here at once, so the base setup and the test body do not run.
    // GoogleTest still calls TearDown after a skip, so whatever is added there must also work when
    // nothing was set up.
    void SetUp() override {
        if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("KorviPDF")))
            GTEST_SKIP() << "no KorviPDF queue on this machine (scripts/setup-test-printer adds it)";
        AppProviderTest::SetUp();
        readyToSell();
        // Kitchen failures are shown on the root bar; registering this one lets the tests read its
        // text and colour.
        setRootMessageBar(&bar);
    }
    // The primary printer gets the receipt, the others get kitchen tickets for the categories they
    // list. With the default empty list a printer gets no kitchen tickets.
    PosPrinter printer(const char* address, bool primary, QStringList categories = {}) {
        PosPrinter p;
        p.id = QString::fromLatin1(address) + QStringLiteral("-id");
        p.address = QString::fromLatin1(address);
        p.isPrimary = primary;
        p.categories = std::move(categories);
        return p;
    }
    // Two lines in two categories, so that two kitchen printers can each get a ticket of their
    // own. The total is 1 × 10 + 2 × 5 = 20.
    Sell kitchenSale() {
        Sell sale = cashSale({line("i1", "u1", 1, 10), line("i2", "u2", 2, 5)}, 20);
        sale.items[0].category = QStringLiteral("grill");
        sale.items[1].category = QStringLiteral("bar");
        sale.invoiceNo = QStringLiteral("000000007");
        return sale;
    }
    // Puts the counter back to 41 on each call, so a case can expect exactly 42 whatever ran
    // before it.
    void orderNumbers(bool kitchen) {
        InvoiceOptionsDetails options;
        options.orderNoEnabled = true;
        options.orderNoCounter = 41;
        options.kitchenPrintEnabled = kitchen;
        provider.setInvoiceOptions(options);
    }
    MessageBarModel bar;
};

TEST_F(AppProviderPrintTest, EveryPrintedSaleTakesOneOrderNumber) {
    for (bool kitchen : {true, false}) {
        orderNumbers(kitchen);
        // Both records lead to the same queue: the first as the primary for the receipt, the
        // second for the tickets of both categories.
        service->printers = {printer("KorviPDF", true), printer("KorviPDF", false, {"grill", "bar"})};
        EXPECT_TRUE(awaitBlocking(provider.printSell(kitchenSale(), QStringLiteral("dineIn")))) << kitchen;
        // The number belongs to the sale and not to each document: the receipt and its kitchen
        // tickets together move the counter from 41 to 42, the same as a receipt alone.
        EXPECT_EQ(storedCounter(), 42) << kitchen;
        EXPECT_EQ(provider.invoiceOptions().orderNoCounter, 42);
        EXPECT_FALSE(bar.isShown());
        EXPECT_TRUE(jobFilesLeft().isEmpty()) << jobFilesLeft().join(' ').toStdString();
    }
}

TEST_F(AppProviderPrintTest, AMissingKitchenPrinterIsReportedAndTheOtherPrints) {
    orderNumbers(true);
    service->printers = {printer("KorviPDF", true), printer("KorviPDF", false, {"grill"}),
                         printer("NoSuchKitchenPrinter", false, {"bar"})};
    // The result speaks for the receipt: it is true although the bar ticket could not be printed.
    EXPECT_TRUE(awaitBlocking(provider.printSell(kitchenSale(), QStringLiteral("parcel"))));
    ASSERT_TRUE(bar.isShown());
    // A kitchen failure goes to the message bar, in both languages, and the figure counts the
    // printers that failed. The grill ticket went through, so it is 1.
    EXPECT_EQ(bar.text(), QStringLiteral("تعذر الطباعة على 1 طابعة مطبخ. تحقق من الاتصال.\n"
                                         "Kitchen print failed on 1 printer(s). Check connection."));
    EXPECT_EQ(bar.background(), QColor(0xEF, 0x6C, 0x00));
    EXPECT_EQ(storedCounter(), 42);
    EXPECT_TRUE(jobFilesLeft().isEmpty());
}

TEST_F(AppProviderPrintTest, AFailedPrintIsShownNamingThePrinterAndTheSaleStays) {
    // With kitchen tickets off, the receipt is the one print that can fail here.
    orderNumbers(false);
    service->printers = {printer("NoSuchPrinter", true)};
    Sell sale = kitchenSale();
    EXPECT_FALSE(awaitBlocking(provider.printSell(sale, QStringLiteral("dineIn"))));
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_EQ(alerts->shown.back().message, QStringLiteral("Printing failed on printer NoSuchPrinter"));
    EXPECT_TRUE(alerts->errors.back());
    EXPECT_EQ(storedCounter(), 42);  // the receipt carried 41 whatever the printer did
    EXPECT_TRUE(appLog().contains(QStringLiteral("NoSuchPrinter")));
    EXPECT_TRUE(jobFilesLeft().isEmpty());
}

TEST_F(AppProviderPrintTest, LabelsAndTestPagesAnswerByTheExitCode) {
    const QString pdf = env.file(QStringLiteral("label.pdf"));
    // The file is a real PDF and is sent to both queues unchanged, so the different answers come
    // from the printer name.
    writeAll(pdf, testPagePdf(QStringLiteral("label")));
    EXPECT_TRUE(awaitBlocking(provider.printBarcodeFile(pdf, QStringLiteral("KorviPDF"))));
    EXPECT_FALSE(awaitBlocking(provider.printBarcodeFile(pdf, QStringLiteral("NoSuchLabelPrinter"))));
    EXPECT_TRUE(awaitBlocking(provider.testPrinter(QStringLiteral("KorviPDF"))));
    EXPECT_FALSE(awaitBlocking(provider.testPrinter(QStringLiteral("NoSuchPrinter"))));
    EXPECT_TRUE(QFile::exists(pdf));  // the caller's file is left alone
    EXPECT_TRUE(jobFilesLeft().isEmpty());
}

}  // namespace
}  // namespace korvi::test
