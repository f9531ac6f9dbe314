// The e-invoice road on one machine with the real processes: the local cloud links a shop with
// "e-invoicing (sandbox)" and makes its credentials (the seller's address and registration number
// among them), the device pulls them, and the local gateway checks the hash, the signature, the
// chain and the authority's rules of every document, across a restart of the program's services.
#include "tests/sales/after_sale_fixture.h"

#include "korvi_shared/sync/socket_io_client.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "tests/sync/push_peer.h"
#include "tests/zatca/gateway_double.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace korvi::test {
namespace {

class ZatcaSandboxRoad : public AfterSaleFixture {
protected:
    void SetUp() override {
        AfterSaleFixture::SetUp();
        if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v openssl >/dev/null")}) != 0)
            GTEST_SKIP() << "no openssl";
        // With the authority's rules when they can run, as scripts/run starts it.
        ASSERT_TRUE(gateway.start({}, ztest::rulesDir())) << "the local gateway did not start (node missing?)";
        peer = std::make_unique<CloudPeer>(store.path(), QStringList{QStringLiteral("--gateway"), gateway.host()});
        ASSERT_TRUE(peer->isUp());
    }
    void TearDown() override {
        if (service) {
            service->syncService().setZatcaRetry(nullptr);
            service->syncService().closeSockets();
        }
        AfterSaleFixture::TearDown();
    }
    // The program's services on the stored folder, reporting to the local gateway.
    void useGateway() {
        service->syncService().setCloudAddress(peer->url());
        service->useZatcaGateway(gateway.host());
        retry = std::make_unique<ZatcaRetryService>(*service);
        service->syncService().setZatcaRetry(retry.get());
    }
    Sell sell(bool b2b) {
        Sell s = cashSale({line("i2", "i2-u", 1, 10)}, 10);
        if (b2b) {
            s.customerTaxNo = QStringLiteral("311111111100003");
            s.customerName = QStringLiteral("شركة الاختبار");
        }
        auto stored = awaitBlocking(service->salesHelper->createSale(s));
        EXPECT_TRUE(stored);
        return *stored;
    }
    QString status(const Sell& s) {
        const Json v = db().queryValue("SELECT zatcaStatus FROM sales WHERE id = ?", Json::array({s.id->toStdString()}));
        return v.is_null() ? QString() : QString::fromStdString(v.get<std::string>());
    }

    QTemporaryDir store;
    ztest::GatewayDouble gateway;
    std::unique_ptr<CloudPeer> peer;
    std::unique_ptr<ZatcaRetryService> retry;
};

}  // namespace

TEST_F(ZatcaSandboxRoad, TwentySalesAndARestartPassTheLocalGatewaysChecks) {
    // The owner links a waiting installation with the sandbox ticked.
    SocketIoClient waiting({peer->url(), QStringLiteral("/recover")});
    waiting.open();
    ASSERT_TRUE(waitUntil([&] { return waiting.connected(); }));
    int code = 0;
    // The national address part by part and the registration number, checked as a buyer's address
    // is: e-invoicing takes all of them.
    const QList<QPair<QString, QString>> form{
        {"code", "6f1c2d3e-4b5a-4c6d-8e7f-001122334455"}, {"shopName", "Rose Shop"}, {"taxNo", "300000000000003"},
        {"building", "1234"}, {"street", "King Fahd Road"}, {"district", "Al Olaya"}, {"city", "Riyadh"},
        {"postalCode", "12214"}, {"additionalNo", "5678"}, {"crn", "1010010000"}, {"sandbox", "1"}};
    const struct {
        const char* field;
        const char* value;
        const char* refusal;
    } refused[] = {
        {"building", "1234 King Fahd Road", "The building number has 4 digits."},
        {"district", "", "Type the district."},
        {"postalCode", "1221", "The postal code has 5 digits."},
        {"additionalNo", "56", "The additional number has 4 digits."},
        {"crn", "", "The commercial registration number has 10 digits."},
    };
    for (const auto& r : refused) {
        QList<QPair<QString, QString>> wrong = form;
        for (auto& [k, v] : wrong)
            if (k == QLatin1String(r.field)) v = QString::fromUtf8(r.value);
        const QString answer = postLinkForm(peer->url(), wrong, &code);
        EXPECT_EQ(code, 400) << r.field;
        EXPECT_TRUE(answer.contains(QLatin1String(r.refusal))) << answer.toStdString();
    }
    const QString page = postLinkForm(peer->url(), form, &code);
    ASSERT_EQ(code, 200) << page.toStdString();

    useGateway();
    awaitBlocking(service->syncService().pullAndApplyZatca());
    ASSERT_TRUE(service->device && service->device->zatcaCertificate && !service->device->zatcaCertificate->isEmpty());
    EXPECT_EQ(service->device->zatcaTaxNo, QStringLiteral("300000000000003"));
    // The seller's address and registration number as the link page took them.
    EXPECT_EQ(service->device->zatcaCrn, QStringLiteral("1010010000"));
    EXPECT_EQ(service->device->zatcaBuilding, QStringLiteral("1234"));
    EXPECT_EQ(service->device->zatcaStreet, QStringLiteral("King Fahd Road"));
    EXPECT_EQ(service->device->zatcaDistrict, QStringLiteral("Al Olaya"));
    EXPECT_EQ(service->device->zatcaCity, QStringLiteral("Riyadh"));
    EXPECT_EQ(service->device->zatcaPostalCode, QStringLiteral("12214"));
    EXPECT_EQ(service->device->zatcaAdditionalNo, QStringLiteral("5678"));

    std::vector<Sell> made;
    for (int i = 0; i < 20; ++i) made.push_back(sell(i == 9));
    ASSERT_TRUE(waitUntil([&] { return gateway.log().size() >= 20; }, 30000));

    // A restart: new services on the same folder continue the chain. The program ends with its
    // services; here the sweep's pass in flight ends first, then the services go.
    ASSERT_TRUE(waitUntil([&] { return !retry->running(); }, 30000));
    const User cashier = *service->user;
    sales.reset();
    fees.reset();
    stock.reset();
    items.reset();
    service->syncService().setZatcaRetry(nullptr);
    service->syncService().closeSockets();
    retry.reset();
    service.reset();
    service = std::make_unique<DatabaseService>(*shared);
    service->open();
    service->initDevice();
    service->user = cashier;
    useGateway();
    made.push_back(sell(false));
    ASSERT_TRUE(waitUntil([&] { return gateway.log().size() >= 21; }, 30000));
    // The gateway's rule check answers a moment after the document came.
    ASSERT_TRUE(waitUntil([&] { return !status(made.back()).isEmpty(); }, 30000));
    awaitBlocking(retry->runOnce());

    const Json log = gateway.log();
    ASSERT_EQ(log.size(), 21u);
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i]["icv"].get<int>(), int(i) + 1);
        EXPECT_TRUE(log[i]["hashOk"].get<bool>()) << i;
        EXPECT_TRUE(log[i]["signatureOk"].get<bool>()) << i;
        EXPECT_TRUE(log[i]["chainOk"].get<bool>()) << i;
    }
    EXPECT_EQ(log[9]["path"], "/e-invoicing/core/invoices/clearance/single");
    // Nothing the rules refuse, and nothing missing of the seller's address or registration.
    const std::set<std::string> sellerFaults{"BR-KSA-37", "BR-KSA-66", "BR-KSA-F-06-C4", "BR-KSA-F-06-C7",
                                             "BR-KSA-F-06-C9", "BR-KSA-08"};
    for (const Json& entry : log) {
        if (!entry["rulesChecked"].get<bool>()) continue;
        EXPECT_TRUE(entry["ruleErrors"].empty()) << entry["ruleErrors"].dump();
        for (const Json& code : entry["ruleWarnings"]) EXPECT_EQ(sellerFaults.count(code.get<std::string>()), 0u) << code;
    }
    const std::string sent = service->zatcaInvoices().find(*made[0].id)->signedXml.toStdString();
    const std::string seller = ztest::between(sent, "<cac:AccountingSupplierParty>", "</cac:AccountingSupplierParty>");
    for (const char* part : {"<cbc:StreetName>King Fahd Road</cbc:StreetName>", "<cbc:BuildingNumber>1234</cbc:BuildingNumber>",
                             "<cbc:CitySubdivisionName>Al Olaya</cbc:CitySubdivisionName>",
                             "<cbc:CityName>Riyadh</cbc:CityName>", "<cbc:PostalZone>12214</cbc:PostalZone>",
                             "<cbc:PlotIdentification>5678</cbc:PlotIdentification>",
                             ">1010010000</cbc:ID>"})
        EXPECT_NE(seller.find(part), std::string::npos) << part;
    // Accepted; the warnings the rules may give on a buyer are the gateway's to tell.
    for (const Sell& s : made) EXPECT_TRUE(status(s) == "PASS" || status(s) == "WARNING") << s.invoiceNo.toStdString();
    // The cleared one keeps the gateway's copy and prints its QR.
    EXPECT_TRUE(service->zatcaInvoices().find(*made[9].id)->cleared());
}

}  // namespace korvi::test
