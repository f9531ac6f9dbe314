// Twenty terminals sell through a primary in another process, which is killed in the middle of
// the burst and started again: every sale a terminal was answered for is in the books, once, the
// numbers run without a gap, and the sales whose answer never came are stored once when sent again.
// On a primary that signs every sale, the kill falls while signatures are made side by side: every
// sale ends up with its own e-invoice and the chain runs unbroken from the first link.
#include "korvi_shared/device/pos_terminal_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "tests/sales/books_checks.h"
#include "tests/sales/sale_road_fixture.h"
#include "tests/zatca/gateway_double.h"
#include "tests/zatca/zatca_test_support.h"
#include "korvi_shared/zatca/zatca_sale_document.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>

#include <csignal>
#include <functional>

namespace korvi::test {
namespace {

constexpr int kTerminals = 20;
constexpr int kItems = 10;

void spinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One terminal: its connection, its headers and its sales, each sent until an answer comes.
struct Terminal {
    std::unique_ptr<QNetworkAccessManager> http;
    QHash<QByteArray, QByteArray> headers;
    int next = 0;
    std::optional<Json> unanswered;  // the sale on its way when the primary went down
};

// The parameter: whether the primary signs every sale.
class PrimaryKill : public SaleRoadFixture, public ::testing::WithParamInterface<bool> {
protected:
    QNetworkReply* send(Terminal& term, const QString& path, const Json& body) {
        QNetworkRequest request{QUrl(_base + path)};
        for (auto it = term.headers.cbegin(); it != term.headers.cend(); ++it) request.setRawHeader(it.key(), it.value());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return term.http->post(request, QByteArray::fromStdString(body.dump()));
    }

    static Json saleBody(int terminal, int n) {
        Json lines = Json::array();
        for (int l = 0; l < 3; ++l) {
            const std::string item = "k" + std::to_string(QRandomGenerator::global()->bounded(kItems));
            lines.push_back({{"item", item}, {"name", item}, {"unit", item + "-u"}, {"unitName", "pc"}, {"qty", 1}, {"price", 10},
                             {"tax", 1.5}, {"discount", 0}});
        }
        return {{"id", "t" + std::to_string(terminal) + "-" + std::to_string(n)}, {"type", "Cash"}, {"cash", 34.5}, {"tax", 4.5},
                {"discount", 0}, {"total", 34.5}, {"paid", 34.5}, {"items", lines}};
    }

    // Starts the primary and logs every terminal in on it.
    bool startPrimary(QProcess& child) {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(KORVI_LAN_PRIMARY_CHILD), _childArguments);
        if (!child.waitForStarted(10000)) return false;
        while (!child.canReadLine() && child.state() == QProcess::Running) child.waitForReadyRead(100);
        const QList<QByteArray> words = child.readLine().trimmed().split(' ');
        if (words.size() != 2 || words[0] != "serving") return false;
        _base = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(words[1]);
        int loggedIn = 0;
        for (Terminal& term : _terminals) {
            term.headers.remove("X-Pos-User-Session");
            QNetworkReply* reply = send(term, QStringLiteral("/api/pos/login"), {{"username", "cashier2"}, {"password", "pw-1"}});
            QObject::connect(reply, &QNetworkReply::finished, [&term, reply, &loggedIn] {
                const Json answer = Json::parse(reply->readAll().toStdString(), nullptr, false);
                reply->deleteLater();
                if (answer.is_object() && answer.contains("sessionToken"))
                    term.headers["X-Pos-User-Session"] = QByteArray::fromStdString(answer["sessionToken"].get<std::string>());
                ++loggedIn;
            });
        }
        spinUntil([&] { return loggedIn == kTerminals; }, 20000);
        for (const Terminal& term : _terminals) {
            if (!term.headers.contains("X-Pos-User-Session")) return false;
        }
        return true;
    }

    // Each terminal sends its sale left unanswered first, then new ones, one at a time.
    void sell(int terminal) {
        Terminal& term = _terminals[terminal];
        if (!_selling) return;
        const Json sale = term.unanswered ? *term.unanswered : saleBody(terminal, term.next++);
        term.unanswered = sale;
        QNetworkReply* reply = send(term, QStringLiteral("/api/pos/sales"), sale);
        QObject::connect(reply, &QNetworkReply::finished, [this, terminal, reply, id = qstr(sale["id"])] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status < 200 || status >= 300) {
                if (status != 0) _refused << QStringLiteral("%1 %2").arg(status).arg(QString::fromUtf8(reply->readAll()));
                return;  // the primary is gone: the sale stays unanswered
            }
            const Json answer = Json::parse(reply->readAll().toStdString(), nullptr, false);
            _answered.insert(id, answer.is_object() ? qstr(answer["invoiceNo"]) : QString());
            _terminals[terminal].unanswered.reset();
            ++_answeredThisRound;
            sell(terminal);
        });
    }

    // Every stored sale has its own e-invoice, and the e-invoices form one chain: counters 1..n,
    // each on the hash of the one before, each hash the document's own, each signature made over
    // that hash with the device's key and carried in its QR.
    static void expectSignedChain(SqliteDatabase& db) {
        EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM sales s WHERE NOT EXISTS (SELECT 1 FROM zatca_einvoices e "
                                "WHERE e.saleId = s.id)").get<qint64>(), 0);
        const std::vector<Json> links = db.query("SELECT e.saleId, e.counter, e.previousHash, e.invoiceHash, e.signedXml, "
                                                 "e.qr, s.invoiceNo FROM zatca_einvoices e LEFT JOIN sales s ON s.id = e.saleId "
                                                 "ORDER BY e.counter");
        EXPECT_EQ(qint64(links.size()), db.queryValue("SELECT COUNT(*) FROM sales").get<qint64>());
        std::string previous = ZatcaSaleDocument::kFirstInvoiceHash.toStdString();
        qint64 counter = 1;
        for (const Json& link : links) {
            const std::string id = link["saleId"].get<std::string>();
            ASSERT_TRUE(link["invoiceNo"].is_string()) << id;
            EXPECT_EQ(link["counter"].get<qint64>(), counter) << id;
            EXPECT_EQ(link["previousHash"].get<std::string>(), previous) << id;
            const std::string hash = link["invoiceHash"].get<std::string>();
            const std::string xml = link["signedXml"].get<std::string>();
            EXPECT_EQ(ztest::canonicalInvoiceHash(xml), hash) << id;
            // The document itself names its sale, its counter and the hash before it.
            const size_t body = xml.find("</ext:UBLExtensions>");
            EXPECT_EQ(ztest::between(xml, "<cbc:ID>", "</cbc:ID>", body), link["invoiceNo"].get<std::string>()) << id;
            const size_t icv = xml.find("<cbc:ID>ICV</cbc:ID>");
            EXPECT_EQ(ztest::between(xml, "<cbc:UUID>", "</cbc:UUID>", icv), std::to_string(counter)) << id;
            const size_t pih = xml.find("<cbc:ID>PIH</cbc:ID>");
            EXPECT_EQ(ztest::between(xml, "\">", "</cbc:EmbeddedDocumentBinaryObject>", pih), previous) << id;
            const std::string certificate = ztest::between(xml, "<ds:X509Certificate>", "</ds:X509Certificate>");
            EXPECT_TRUE(ztest::verifyWithCertificate(certificate, hash,
                                                     ztest::between(xml, "<ds:SignatureValue>", "</ds:SignatureValue>")))
                << id;
            auto tags = ztest::decodeQr(link["qr"].get<std::string>());
            EXPECT_EQ(tags[6], hash) << id;
            EXPECT_TRUE(ztest::verifyWithCertificate(certificate, hash, tags[7])) << id;
            previous = hash;
            ++counter;
        }
    }

    QString _base;
    QStringList _childArguments;
    std::vector<Terminal> _terminals = std::vector<Terminal>(kTerminals);
    QHash<QString, QString> _answered;  // sale id → invoice number answered
    QStringList _refused;
    bool _selling = false;
    int _answeredThisRound = 0;
};

TEST_P(PrimaryKill, EverySaleAnsweredIsStoredOnceAfterAKill) {
    const bool signing = GetParam();
    if (signing && ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    readyToSell();
    for (int i = 0; i < kItems; ++i) addItem(QStringLiteral("k%1").arg(i), QStringLiteral("Item %1").arg(i), 1000000);
    // Sold at the catalog's price: 11.50 with VAT, 10 without.
    db().execute("UPDATE items SET taxPerc = 15");
    db().execute("UPDATE item_units SET price = 11.5");
    User cashier;
    cashier.name = QStringLiteral("Cashier 2");
    cashier.username = QStringLiteral("cashier2");
    cashier.roles = {QStringLiteral("sell")};
    cashier.password = QStringLiteral("pw-1");
    ASSERT_TRUE(service->userHelper->createUser(cashier));
    for (int t = 0; t < kTerminals; ++t) {
        _terminals[t].http = std::make_unique<QNetworkAccessManager>();
        _terminals[t].http->setProxy(QNetworkProxy::NoProxy);
        const QString token =
            service->posTerminalHelper->registerTerminal(QStringLiteral("term-%1").arg(t), QStringLiteral("T%1").arg(t)).second;
        _terminals[t].headers["X-Pos-Device-Token"] = token.toUtf8();
    }
    if (signing) {
        ASSERT_TRUE(ztest::holdGatewayCredentials(*service));
        // Reports go to a loopback port nobody listens on: they fail and wait for the retry sweep,
        // while every sale is signed before it is answered.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        _childArguments = {QStringLiteral("--sign"), QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort())};
    }

    for (int round = 0; round < 3; ++round) {
        QProcess child;
        ASSERT_TRUE(startPrimary(child)) << round;
        _selling = true;
        _answeredThisRound = 0;
        for (int t = 0; t < kTerminals; ++t) sell(t);
        const int killAfter = 40 + int(QRandomGenerator::global()->bounded(60));
        spinUntil([&] { return _answeredThisRound >= killAfter; }, 60000);
        ASSERT_GE(_answeredThisRound, killAfter) << round;
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000)) << round;
        _selling = false;
        // Every request on its way ends with the connection.
        spinUntil([] { return false; }, 300);
    }
    // Once more, only to send what was left unanswered.
    QProcess last;
    ASSERT_TRUE(startPrimary(last));
    _selling = true;
    _answeredThisRound = 0;
    int unanswered = 0;
    for (int t = 0; t < kTerminals; ++t) {
        if (_terminals[t].unanswered) ++unanswered;
    }
    for (int t = 0; t < kTerminals; ++t) {
        if (_terminals[t].unanswered) sell(t);
    }
    _selling = false;  // no new sales after these
    spinUntil([&] { return _answeredThisRound == unanswered; }, 30000);
    EXPECT_EQ(_answeredThisRound, unanswered);
    ::kill(pid_t(last.processId()), SIGKILL);
    ASSERT_TRUE(last.waitForFinished(10000));
    EXPECT_EQ(_refused.join("; ").toStdString(), "");

    // The next start on the same folder.
    DatabaseService restarted(*shared);
    restarted.open();
    SqliteDatabase& reopened = restarted.database();
    const qint64 stored = reopened.queryValue("SELECT COUNT(*) FROM sales").get<qint64>();
    EXPECT_EQ(stored, _answered.size());
    for (auto it = _answered.cbegin(); it != _answered.cend(); ++it) {
        const Json no = reopened.queryValue("SELECT invoiceNo FROM sales WHERE id = ?", Json::array({it.key().toStdString()}));
        EXPECT_EQ(no.is_string() ? qstr(no) : QString(), it.value()) << it.key().toStdString();
    }
    const Json numbers = reopened.queryOne("SELECT COUNT(DISTINCT invoiceNo) AS d, MIN(CAST(invoiceNo AS INTEGER)) AS lo, "
                                           "MAX(CAST(invoiceNo AS INTEGER)) AS hi FROM sales").value();
    EXPECT_EQ(numbers["d"], stored);
    EXPECT_EQ(numbers["lo"], 1);
    EXPECT_EQ(numbers["hi"], stored);
    EXPECT_EQ(books::leafTrialBalance(reopened), 0);
    // Stock seeded at 1,000,000 an item; what left it is what the movements say.
    EXPECT_EQ(reopened.queryValue("SELECT (SELECT SUM(1000000 - qty) FROM items) - (SELECT COALESCE(SUM(quantity), 0) "
                                  "FROM stock_movements WHERE type = 'OUT')").get<double>(), 0);
    EXPECT_EQ(books::unqueuedRows(reopened, {"sales", "journal_entries", "stock_movements"}).join("; ").toStdString(), "");
    EXPECT_EQ(reopened.queryValue("SELECT COUNT(*) FROM sales WHERE id NOT IN (SELECT sourceId FROM journal_entries)").get<qint64>(), 0);
    if (signing) expectSignedChain(reopened);
}

INSTANTIATE_TEST_SUITE_P(Signing, PrimaryKill, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Signed" : "Unsigned"; });

}  // namespace
}  // namespace korvi::test
