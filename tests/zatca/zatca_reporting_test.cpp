// Reporting and clearance against a local stand-in of the tax gateway (beside the local cloud): the request,
// the answers' mapping, one e-invoice per document and the unbroken chain.
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "korvi_shared/zatca/zatca_reporting_service.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "korvi_shared/zatca/zatca_signing_pool.h"
#include "tests/zatca/gateway_double.h"
#include "tests/zatca/zatca_test_support.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

using namespace korvi;

namespace {

using ztest::GatewayDouble;
using ztest::kSecret;
using ztest::gatewayDevice;

using ztest::documentNo;

class ZatcaReporting : public ::testing::Test {
protected:
    void SetUp() override {
        if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
        if (QProcess::execute(QStringLiteral("node"), {QStringLiteral("--version")}) != 0) GTEST_SKIP() << "no node";
        ASSERT_TRUE(gateway.start(*gatewayDevice().zatcaSecurityToken));
        db = std::make_unique<SqliteDatabase>(dir.filePath(QStringLiteral("k.db")));
        db->execute("CREATE TABLE sales (id TEXT, zatcaHash TEXT, createdAt TEXT)");
        store = std::make_unique<ZatcaEInvoiceStore>(*db);
    }
    ZatcaReportResult report(const Sell& sale, const Device& device = gatewayDevice(),
                             std::chrono::milliseconds timeout = ZatcaReportingService::kTimeout) {
        ZatcaReportingService service(*store, gateway.host(), timeout);
        return QCoro::waitFor(service.reportSale(sale, device, std::nullopt, std::nullopt));
    }

    GatewayDouble gateway;
    QTemporaryDir dir;
    std::unique_ptr<SqliteDatabase> db;
    std::unique_ptr<ZatcaEInvoiceStore> store;
};

}  // namespace

TEST_F(ZatcaReporting, SimplifiedIsReportedAndStandardIsClearedWithTheRequiredHeaders) {
    const auto r = report(documentNo(1));
    EXPECT_EQ(r.status, "PASS") << r.errors.join(QStringLiteral("; ")).toStdString();
    Sell standard = documentNo(2);
    standard.customerTaxNo = QStringLiteral("300000000000003");
    standard.customerName = QStringLiteral("شركة");
    const auto c = report(standard);
    EXPECT_EQ(c.status, "PASS") << c.errors.join(QStringLiteral("; ")).toStdString();
    const Json log = gateway.log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["path"], "/e-invoicing/core/invoices/reporting/single");
    EXPECT_TRUE(log[0]["clearanceStatus"].is_null());
    EXPECT_EQ(log[1]["path"], "/e-invoicing/core/invoices/clearance/single");
    EXPECT_EQ(log[1]["clearanceStatus"], "0");
    for (const auto& e : log) {
        EXPECT_TRUE(e["hashOk"].get<bool>());
        EXPECT_TRUE(e["signatureOk"].get<bool>());
        EXPECT_TRUE(e["chainOk"].get<bool>());
    }
    EXPECT_EQ(r.uuid.toStdString(), log[0]["uuid"].get<std::string>());
}

static Sell standardSale(int n) {
    Sell s = documentNo(n);
    s.customerTaxNo = QStringLiteral("300000000000003");
    s.customerName = QStringLiteral("شركة");
    return s;
}

TEST_F(ZatcaReporting, AClearedInvoiceKeepsTheGatewaysStampedCopyWithAQrOfTheNineTags) {
    const Sell standard = standardSale(1);
    const auto r = report(standard);
    ASSERT_EQ(r.status, "PASS") << r.warnings.join(QStringLiteral("; ")).toStdString();
    const ZatcaEInvoice e = *store->find(QStringLiteral("sale-1"));
    ASSERT_TRUE(e.cleared());
    EXPECT_NE(e.clearedXml, e.signedXml);  // kept beside what was sent
    EXPECT_EQ(e.recordXml(), e.clearedXml);
    EXPECT_EQ(ZatcaReportingService::qrOfInvoice(e.clearedXml), e.qr);
    EXPECT_NE(ZatcaReportingService::qrOfInvoice(e.signedXml), e.qr);

    const std::string cleared = e.clearedXml.toStdString();
    auto tags = ztest::decodeQr(e.qr.toStdString());
    for (int tag = 1; tag <= 9; ++tag) EXPECT_FALSE(tags.count(tag) == 0 || tags.at(tag).empty()) << "tag " << tag;
    EXPECT_EQ(tags[1], "متجر");
    EXPECT_EQ(tags[2], "399999999900003");
    EXPECT_EQ(tags[3], "2024-03-05T10:11:12");
    EXPECT_EQ(tags[4], "115.00");
    EXPECT_EQ(tags[5], "15.00");
    EXPECT_EQ(tags[6], e.invoiceHash.toStdString());
    // Stamped with the gateway's own certificate in place of the device's; the invoice itself
    // is the one sent, its hash unchanged.
    const std::string certificate = ztest::between(cleared, "<ds:X509Certificate>", "</ds:X509Certificate>");
    EXPECT_NE(certificate, gatewayDevice().zatcaCertificate->toStdString());
    EXPECT_TRUE(ztest::verifyWithCertificate(certificate, e.invoiceHash.toStdString(), tags[7]));
    EXPECT_TRUE(ztest::verifyWithCertificate(certificate, e.invoiceHash.toStdString(),
                                             ztest::between(cleared, "<ds:SignatureValue>", "</ds:SignatureValue>")));
    EXPECT_EQ(ztest::canonicalInvoiceHash(cleared), e.invoiceHash.toStdString());

    // A later report sends the cleared copy, which the gateway takes as the same invoice.
    ASSERT_EQ(report(standard).status, "PASS");
    const Json log = gateway.log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1]["qr"].get<std::string>(), e.qr.toStdString());
    for (const Json& entry : log) {
        EXPECT_TRUE(entry["hashOk"].get<bool>());
        EXPECT_TRUE(entry["signatureOk"].get<bool>());
        // The signed properties name the certificate that signed: the device's, then the gateway's.
        EXPECT_TRUE(entry["propertiesOk"].get<bool>());
    }
}

TEST_F(ZatcaReporting, AClearedCopyThatIsNotThisInvoiceOrItsFiguresIsMarkedAndTheSentQrStays) {
    const struct {
        const char* mode;
        const char* reason;
    } cases[] = {
        {"otherCleared", "is not this invoice"},
        {"plainQr", "The QR of the gateway's cleared copy does not match the invoice"},
        {"noCleared", "carries no cleared copy"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        gateway.setMode(c.mode);
        const auto r = report(standardSale(++n));
        EXPECT_EQ(r.status, "WARNING");
        ASSERT_EQ(r.warnings.size(), 1);
        EXPECT_TRUE(r.warnings[0].contains(QLatin1String(c.reason))) << r.warnings[0].toStdString();
        const ZatcaEInvoice kept = *store->find(QStringLiteral("sale-%1").arg(n));
        EXPECT_FALSE(kept.cleared());
        EXPECT_EQ(kept.qr, ZatcaReportingService::qrOfInvoice(kept.signedXml));
    }
}

TEST(ZatcaClearedCopy, IsCheckedAgainstTheInvoiceSent) {
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    QTemporaryDir dir;
    SqliteDatabase db(dir.filePath(QStringLiteral("k.db")));
    db.execute("CREATE TABLE sales (id TEXT, zatcaHash TEXT, createdAt TEXT)");
    ZatcaEInvoiceStore store(db);
    const ZatcaEInvoice e = store.obtain(standardSale(1), gatewayDevice(), std::nullopt, QString());
    const QString qr = ZatcaReportingService::qrOfInvoice(e.signedXml);
    const auto withQr = [&](const std::string& fields) {
        QString xml = e.signedXml;
        return xml.replace(qr, QString::fromStdString(zatca::base64Encode(fields)));
    };
    const auto tlv = [](std::map<int, std::string> tags) {
        std::string out;
        for (const auto& [tag, value] : tags) out += std::string{char(tag), char(value.size())} + value;
        return out;
    };
    auto sentTags = ztest::decodeQr(qr.toStdString());
    auto otherTotal = sentTags;
    otherTotal[4] = "116.00";
    auto otherHash = sentTags;
    otherHash[6] = "b3RoZXI=";
    auto noNinth = sentTags;
    noNinth.erase(9);
    const struct {
        const char* what;
        QString cleared;
        const char* fault;  // empty when the copy is good
    } cases[] = {
        {"the sent copy's own QR", e.signedXml, ""},
        {"the same figures, the total written without decimals", withQr(tlv([&] { auto t = sentTags; t[4] = "115"; return t; }())), ""},
        {"not XML", QStringLiteral("<Invoice><cbc:UUID>"), "cannot be read"},
        {"a QR that is not tag-length-value", withQr("short"), "not a tag-length-value text"},
        {"another total", withQr(tlv(otherTotal)), "the total differs"},
        {"another hash", withQr(tlv(otherHash)), "the invoice hash differs"},
        {"no ninth tag", withQr(tlv(noNinth)), "tag 9 is missing"},
    };
    for (const auto& c : cases) {
        const QString fault = ZatcaReportingService::clearedCopyFault(c.cleared, e);
        if (!*c.fault) {
            EXPECT_TRUE(fault.isEmpty()) << c.what << ": " << fault.toStdString();
        } else {
            EXPECT_TRUE(fault.contains(QLatin1String(c.fault))) << c.what << ": " << fault.toStdString();
        }
    }
}

TEST_F(ZatcaReporting, AnswersMapToResults) {
    const struct {
        const char* mode;
        const char* status;
        QStringList errors;
        bool sent;  // uuid and hash kept
    } cases[] = {
        {"nonjson", "PASS", {}, true},
        {"WARNING", "WARNING", {}, true},
        {"400", "ERROR", {QStringLiteral("[C] M")}, false},
        {"503", "Server Error", {}, false},
    };
    int n = 10;
    for (const auto& c : cases) {
        gateway.setMode(c.mode);
        const auto r = report(documentNo(++n));
        EXPECT_EQ(r.status, c.status) << c.mode;
        if (!c.errors.isEmpty()) {
            EXPECT_EQ(r.errors, c.errors) << c.mode;
        }
        EXPECT_EQ(!r.uuid.isEmpty(), c.sent) << c.mode;
        EXPECT_EQ(!r.invoiceHash.isEmpty(), c.sent) << c.mode;
    }
    Device unlinked = gatewayDevice();
    unlinked.zatcaPrivateKey.reset();
    const auto r = report(documentNo(99), unlinked);
    EXPECT_EQ(r.status, "Server Error");
    EXPECT_EQ(r.errors, QStringList{QStringLiteral("Device is not linked to ZATCA")});
}

TEST_F(ZatcaReporting, RetryAfterTimeOutSendsTheSameInvoice) {
    gateway.setMode("timeout");
    const auto first = report(documentNo(1), gatewayDevice(), std::chrono::milliseconds(500));
    EXPECT_EQ(first.status, "Server Error");
    EXPECT_TRUE(first.uuid.isEmpty());
    gateway.setMode("PASS");
    const auto again = report(documentNo(1));
    EXPECT_EQ(again.status, "PASS");
    const Json log = gateway.log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["uuid"], log[1]["uuid"]);
    EXPECT_EQ(log[0]["hash"], log[1]["hash"]);
    EXPECT_EQ(log[0]["icv"], log[1]["icv"]);
}

TEST_F(ZatcaReporting, AHundredDocumentsKeepAnUnbrokenChain) {
    const QString types[] = {QStringLiteral("Cash"), QStringLiteral("Return"), QStringLiteral("DebitNote")};
    for (int i = 1; i <= 100; ++i) {
        const auto r = report(documentNo(i, types[i % 3]));
        ASSERT_EQ(r.status, "PASS") << i << " " << r.errors.join(QStringLiteral("; ")).toStdString();
    }
    // A restart: a new store on the same file continues the chain.
    store = std::make_unique<ZatcaEInvoiceStore>(*db);
    EXPECT_EQ(report(documentNo(101)).status, "PASS");
    const Json log = gateway.log();
    ASSERT_EQ(log.size(), 101u);
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i]["icv"].get<int>(), int(i) + 1);
        EXPECT_TRUE(log[i]["chainOk"].get<bool>()) << i;
        EXPECT_TRUE(log[i]["hashOk"].get<bool>()) << i;
    }
    EXPECT_EQ(log[0]["pih"].get<std::string>(), ZatcaSaleDocument::kFirstInvoiceHash.toStdString());
}

TEST(ZatcaChainHead, StartsFromTheDeviceOrTheRecoveredDocuments) {
    QTemporaryDir dir;
    SqliteDatabase db(dir.filePath(QStringLiteral("k.db")));
    db.execute("CREATE TABLE sales (id TEXT, zatcaHash TEXT, createdAt TEXT)");
    ZatcaEInvoiceStore store(db);
    Device d;
    EXPECT_EQ(store.head(d).nextCounter, 1);
    EXPECT_EQ(store.head(d).previousHash, ZatcaSaleDocument::kFirstInvoiceHash);
    d.zatcaPih = QStringLiteral("cloudPih");
    EXPECT_EQ(store.head(d).previousHash, QStringLiteral("cloudPih"));
    db.execute("INSERT INTO sales VALUES ('a','h1','2024-01-01T10:00:00'),('b',NULL,'2024-01-02T10:00:00'),"
               "('c','h3','2024-01-03T10:00:00')");
    EXPECT_EQ(store.head(d).nextCounter, 3);
    EXPECT_EQ(store.head(d).previousHash, QStringLiteral("h3"));
}

// A report of a document signed before reads its e-invoice at once, also while a batch holds the
// chain waiting for the sales writer to store its rows.
TEST(ZatcaChainHead, ADocumentSignedBeforeIsReadWhileABatchHoldsTheChain) {
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.db"));
    SqliteDatabase db(path);
    db.execute("PRAGMA journal_mode = WAL");
    db.execute("CREATE TABLE sales (id TEXT, zatcaHash TEXT, createdAt TEXT)");
    ZatcaEInvoiceStore store(db);
    const Device device = gatewayDevice();
    const ZatcaEInvoice first = store.obtain(documentNo(1), device, std::nullopt, QString());

    // The writer's thread is busy with a group; the next batch signs and waits there for its turn.
    DatabaseReaders writer(path, 1);
    WritingLine line(writer);
    std::promise<void> groupStarted, groupDone;
    std::shared_future<void> letGroupEnd = groupDone.get_future().share();
    QFuture<void> group = writer.runWriting<void>([&groupStarted, letGroupEnd](SqliteDatabase&) {
        groupStarted.set_value();
        letGroupEnd.wait();
    });
    groupStarted.get_future().wait();
    std::atomic<bool> batchStored = false;
    std::thread batch([&] {
        SqliteDatabase own(path);
        ZatcaManager manager;
        ZatcaSigningPool pool(2);
        ZatcaEInvoiceStore(own).obtainAll({ZatcaDocumentToSign{documentNo(2), std::nullopt, QString(), {}}}, device, manager,
                                          pool, &line);
        batchStored = true;
    });
    QThread::msleep(300);  // the batch is signed by now and holds the chain
    // The group ends a while later, whatever happens here.
    std::thread groupEnds([&groupDone] {
        QThread::msleep(1500);
        groupDone.set_value();
    });

    const ZatcaEInvoice again = store.obtain(documentNo(1), device, std::nullopt, QString());
    EXPECT_FALSE(batchStored.load()) << "the report waited for the batch";
    EXPECT_EQ(again.uuid, first.uuid);
    EXPECT_EQ(again.counter, 1);

    groupEnds.join();
    batch.join();
    group.waitForFinished();
    ASSERT_TRUE(batchStored.load());
    const auto second = store.find(QStringLiteral("sale-2"));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->counter, 2);
    EXPECT_EQ(second->previousHash, first.invoiceHash);
}

TEST(ZatcaMessages, GatewayEntriesBecomeCodedTexts) {
    const Json list = Json::parse(R"([{"code":"C","message":"M"},{"code":"X1","message":"bad X1 here"},
        {"category":"K"},{},{"code":"","category":"","message":"  plain  "}])");
    EXPECT_EQ(ZatcaReportingService::extractMessages(list),
              (QStringList{QStringLiteral("[C] M"), QStringLiteral("bad X1 here"), QStringLiteral("[K]"),
                           QStringLiteral("plain")}));
    EXPECT_TRUE(ZatcaReportingService::extractMessages(Json()).isEmpty());
}
