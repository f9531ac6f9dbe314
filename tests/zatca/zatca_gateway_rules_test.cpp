// The local gateway judges documents by the authority's schema and rule sets: it refuses what they
// refuse (400, neither reported nor cleared) and takes the authority's own samples.
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/zatca/signature_util.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "tests/zatca/gateway_double.h"
#include "tests/zatca/zatca_test_support.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace korvi;

namespace {

using ztest::GatewayDouble;
using ztest::gatewayDevice;

// Builds the n-th cash sale from n alone: n = 1 gives the id "sale-1" and, zero-padded to nine
// digits, the invoice number "000000001". A fresh n per document keeps ids and numbers distinct.
Sell sale(int n) {
    Sell s;
    s.id = QStringLiteral("sale-%1").arg(n);
    s.invoiceNo = QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'));
    s.type = QStringLiteral("Cash");
    s.createdAt = DateTime::fromCivil(2024, 3, 5, 10, 11, 12);
    s.items = {ztest::saleLine(QStringLiteral("قلم"), 2, 50, 7.5, 0)};
    // The totals must agree with the line above: 2 × 50 plus 2 × 7.5 tax is 115, of which 15 is
    // tax. Change them together, or the documents carry a second fault besides the one a case puts
    // in.
    s.total = 115;
    s.tax = 15;
    return s;
}

// Replaces the first match only, so `from` has to be specific enough that the first match is the
// intended one. The ASSERT needs a void function and leaves just this helper: when `from` is
// absent the text stays as it was and the calling test runs on with a recorded failure.
void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Gives each test its own running gateway, a database in a temporary directory and an e-invoice
// store over it. Tests make documents with the store, then send them over HTTP with post() or hand
// them straight to gateway.check().
class ZatcaGatewayRules : public ::testing::Test {
protected:
    void SetUp() override {
        // execute() returns a negative value when the program cannot be started, so a machine
        // without node is skipped here like one where node fails. A skip in SetUp also keeps the
        // test body from running with null `db` and `store`.
        if (QProcess::execute(QStringLiteral("node"), {QStringLiteral("--version")}) != 0) GTEST_SKIP() << "no node";
        const QString rules = ztest::rulesDir();
        if (rules.isEmpty()) GTEST_SKIP() << "no e-invoice test material, java or Saxon";
        ASSERT_TRUE(gateway.start(*gatewayDevice().zatcaSecurityToken, rules));
        db = std::make_unique<SqliteDatabase>(dir.filePath(QStringLiteral("k.db")));
        db->execute("CREATE TABLE sales (id TEXT, zatcaHash TEXT, createdAt TEXT)");
        store = std::make_unique<ZatcaEInvoiceStore>(*db);
    }

    struct Answer {
        int status = 0;
        Json body;
    };
    // Posts the document as the program does, with `hash` as its invoice hash.
    Answer post(const std::string& xml, const std::string& uuid, const std::string& hash, bool standard) {
        // The same device supplies the credentials here and the token the gateway was started
        // with, so the two have to stay in step.
        const Device d = gatewayDevice();
        QNetworkAccessManager n;
        // A standard document goes to clearance and a simplified one to reporting; only clearance
        // carries the Clearance-Status header.
        QNetworkRequest r(QUrl(gateway.host() + QStringLiteral("/e-invoicing/core/invoices/") +
                               (standard ? QStringLiteral("clearance/single") : QStringLiteral("reporting/single"))));
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        r.setRawHeader("Authorization",
                       "Basic " + (*d.zatcaSecurityToken + QLatin1Char(':') + *d.zatcaSecret).toUtf8().toBase64());
        r.setRawHeader("Accept-Language", "ar");
        r.setRawHeader("Accept-Version", "V2");
        if (standard) r.setRawHeader("Clearance-Status", "0");
        const Json body{{"invoiceHash", hash}, {"uuid", uuid}, {"invoice", zatca::base64Encode(xml)}};
        // The reply is declared after the manager and so is destroyed before it, which keeps the
        // manager from deleting it a second time.
        std::unique_ptr<QNetworkReply> reply(n.post(r, QByteArray::fromStdString(body.dump())));
        QEventLoop loop;
        // Connected before the loop runs, so the finished signal, which arrives through the event
        // loop, ends the wait.
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer a;
        // Without an HTTP answer the attribute is an invalid variant and the status becomes 0,
        // which no expected status matches.
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray text = reply->readAll();
        // With exceptions turned off, a reply that is not JSON gives a discarded value;
        // is_object() is false for it, so the caller's assertion reports it instead of a throw.
        a.body = Json::parse(text.toStdString(), nullptr, false);
        return a;
    }

    // Members are destroyed in reverse order: the store first, then the database it refers to,
    // then the directory holding the database file. Keep this order when adding members.
    GatewayDouble gateway;
    QTemporaryDir dir;
    std::unique_ptr<SqliteDatabase> db;
    std::unique_ptr<ZatcaEInvoiceStore> store;
};

// Gives one string per entry, empty where the field is absent, so a position in the result is also
// the position in `list`.
std::vector<std::string> codes(const Json& list, const char* field = "code") {
    std::vector<std::string> out;
    for (const Json& m : list) out.push_back(m.value(field, std::string()));
    return out;
}

}  // namespace

TEST_F(ZatcaGatewayRules, RefusesEachKindOfRuleFaultAndTakesTheNextDocumentAfterIt) {
    // Program-made documents with one fault each, hashed and signed again and chained after the
    // one sent before them, so that only the rules can refuse them.
    const struct {
        // The first `from` in the signed XML becomes `to`, and the answer must then list `code`
        // under `category`. In the total case a 9 is put before the amount, so 115.00 reads
        // 9115.00.
        const char* fault;
        const char* from;
        const char* to;
        const char* code;
        const char* category;
    } cases[] = {
        {"an element the schema does not know", "</cbc:ProfileID>", "</cbc:ProfileID><cbc:Colour>red</cbc:Colour>",
         "XSD_SCHEMA_ERROR", "XSD"},
        {"a negative quantity", "<cbc:InvoicedQuantity unitCode=\"PCE\">", "<cbc:InvoicedQuantity unitCode=\"PCE\">-",
         "BR-KSA-F-04", "KSA"},
        {"a total that is not the net plus VAT", "<cbc:TaxInclusiveAmount currencyID=\"SAR\">",
         "<cbc:TaxInclusiveAmount currencyID=\"SAR\">9", "BR-CO-15", "EN"},
        {"a seller VAT number of five digits", "<cbc:CompanyID>399999999900003</cbc:CompanyID>",
         "<cbc:CompanyID>12345</cbc:CompanyID>", "BR-KSA-40", "KSA"},
    };
    const SigningKey key(gatewayDevice().zatcaPrivateKey->toStdString());
    std::string previous;  // the hash of the document sent last
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // The store chains each document to the unaltered one it made before, not to the altered
        // text that was sent, hence the swap of the previous hash below. The first document has
        // nothing sent before it and keeps its own.
        const ZatcaEInvoice e = store->obtain(sale(++n), gatewayDevice(), std::nullopt, QString());
        std::string xml = e.signedXml.toStdString();
        replaceOnce(xml, c.from, c.to);
        if (!previous.empty()) replaceOnce(xml, e.previousHash.toStdString() + "<", previous + "<");
        // Hashed only after both edits, since each changes the content. The signature is made over
        // this hash and put in last, which works because the hash does not cover the signature
        // value.
        const std::string hash = ztest::canonicalInvoiceHash(xml);
        replaceOnce(xml, ztest::between(xml, "<ds:SignatureValue>", "</ds:SignatureValue>"), key.sign(hash));
        const Answer a = post(xml, e.uuid.toStdString(), hash, false);
        // A refused document still counts as a link: the next one names its hash, and the log is
        // expected to show chainOk for every entry.
        previous = hash;
        EXPECT_EQ(a.status, 400);
        ASSERT_TRUE(a.body.is_object());
        EXPECT_EQ(a.body["reportingStatus"], "NOT_REPORTED");
        const Json& results = a.body["validationResults"];
        EXPECT_EQ(results["status"], "ERROR");
        const auto got = codes(results["errorMessages"]);
        const auto at = std::find(got.begin(), got.end(), c.code);
        ASSERT_NE(at, got.end()) << results.dump();
        // The assertion above ensures `at` points at a found code, so the index is within the
        // list.
        const Json& entry = results["errorMessages"][size_t(at - got.begin())];
        EXPECT_EQ(entry["type"], "ERROR");
        EXPECT_EQ(entry["category"], c.category);
        EXPECT_FALSE(entry["message"].get<std::string>().empty());
        // Nothing but the rules refused it.
        EXPECT_EQ(std::count(got.begin(), got.end(), "invalid-chain"), 0);
        EXPECT_EQ(std::count(got.begin(), got.end(), "invalid-invoice-hash"), 0);
    }
    const Json log = gateway.log();
    // One log entry per case shows that each document reached the gateway, and rulesChecked that
    // the rules were really run on it.
    ASSERT_EQ(log.size(), std::size(cases));
    for (const Json& entry : log) {
        EXPECT_TRUE(entry["rulesChecked"].get<bool>());
        EXPECT_TRUE(entry["chainOk"].get<bool>());
    }
}

TEST_F(ZatcaGatewayRules, TheAuthoritysSamplesPassTheRules) {
    int checked = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(ztest::dataDir() + "/Samples")) {
        if (f.path().extension() != ".xml") continue;
        SCOPED_TRACE(f.path().string());
        const Json answer = gateway.check(ztest::readFile(f.path().string()));
        // `answer` is const, and reading an absent key from a const Json is undefined, so the key
        // is checked first.
        ASSERT_TRUE(answer.contains("errorMessages")) << answer.dump();
        EXPECT_TRUE(answer["errorMessages"].empty()) << answer["errorMessages"].dump();
        ++checked;
    }
    // Without a floor, an empty or moved samples directory would pass with nothing checked.
    EXPECT_GT(checked, 10);
}
