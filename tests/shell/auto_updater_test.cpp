// The updater against a local HTTPS server whose certificate the test trusts: the version rule,
// the manifest, the download and its digest. Nothing downloaded is ever run.
#include "korvi_pos/shell/auto_updater.h"
#include "korvi_pos/ui_kit/alert_bell_model.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "tests/support/test_env.h"
#include "tests/sync/cloud_peer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QSslCertificate>
#include <QSslKey>
#include <QTest>
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace korvi {
namespace {

// A self-signed certificate for 127.0.0.1 and localhost with its key, both PEM.
std::pair<QByteArray, QByteArray> makeServerCertificate() {
    // An elliptic-curve key, which is why the fixture later loads it as QSsl::Ec.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 7);
    // Valid from a minute ago, so a small clock difference cannot make it not yet valid, until an
    // hour from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer equal to subject makes it self-signed; a client trusts it only when it is given this
    // very certificate as an authority.
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // X509_add_ext stores a copy, so the extension made here is still ours to free.
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
    // Signing comes last because the signature covers every field set above.
    X509_sign(cert, key, EVP_sha256());
    // Runs a PEM writer against a memory BIO. The data pointer refers to the BIO's own buffer, so
    // the bytes are copied into out before BIO_free.
    const auto pem = [](auto write) {
        BIO* bio = BIO_new(BIO_s_mem());
        write(bio);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        QByteArray out(data, int(n));
        BIO_free(bio);
        return out;
    };
    const QByteArray certPem = pem([&](BIO* b) { PEM_write_bio_X509(b, cert); });
    // No cipher and no passphrase: the key is written unencrypted, and QSslKey can read it without
    // a password.
    const QByteArray keyPem = pem([&](BIO* b) { PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free(cert);
    EVP_PKEY_free(key);
    return {certPem, keyPem};
}

// Records alerts instead of showing them; the flag passed with each one is ignored.
class AlertSink final : public AlertStack {
public:
    void showAlert(const MessageData& data, bool) override { shown.push_back(data); }
    std::vector<MessageData> shown;
};

// Puts a real updater in front of a real HTTPS server in the same process and counts what it
// requests. Members are destroyed in reverse order, so the updater goes before the server and the
// temporary folder it uses.
class AutoUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto [certPem, keyPem] = makeServerCertificate();
        certificate = QSslCertificate(certPem);
        server.sslSetup(certificate, QSslKey(keyPem, QSsl::Ec));
        // The handlers read manifest and payload at request time, so a test can change them after
        // SetUp.
        server.route("/sync/latest-version", [this] {
            ++manifestCalls;
            return QHttpServerResponse("application/json", manifest);
        });
        server.route("/files/<arg>", [this](const QString& name) {
            ++downloads;
            // Any name other than missing gets the same payload; missing gives a 404.
            return name == QLatin1String("missing") ? QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound)
                                                   : QHttpServerResponse("application/octet-stream", payload);
        });
        // No port is named, so the system picks a free one; zero means that listening failed.
        port = server.listen(QHostAddress::LocalHost);
        ASSERT_NE(port, 0);
        base = QStringLiteral("https://127.0.0.1:%1").arg(port);

        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Replaces the authority list with the test certificate alone, which lets the self-signed
        // server pass verification.
        ssl.setCaCertificates({certificate});
        updater.setSslConfiguration(ssl);
        updater.setRunningVersion("1.5.9");
        updater.setStagingFolder(env.file("korvi-update"));
        updater.setAddressSource([this] { return std::optional<QUrl>(QUrl(base)); });
        alerts = std::make_shared<AlertSink>();
        AlertStack::install(alerts);
    }
    // The installed stack is shared by the whole process, so it is taken out before the next test.
    void TearDown() override { AlertStack::install(nullptr); }

    // Fills the manifest the server will return. The four values go in with one arg call, so a
    // percent sign in one is not expanded again, but they are not JSON-escaped and must hold no
    // quotes.
    void announce(const QString& version, const QString& file, const QByteArray& digest) {
        manifest = QStringLiteral(R"({"version":"%1","url":"%2/files/%3","sha256":"%4"})")
                       .arg(version, base, file, QString::fromLatin1(digest))
                       .toUtf8();
    }
    // Waits in the event loop, which also lets the server in this thread answer. The separate done
    // flag is needed because an empty result is a normal outcome and cannot signal completion. A
    // check that takes over 15 seconds fails the test.
    std::optional<QString> runCheck() {
        std::optional<QString> result;
        bool done = false;
        QCoro::connect(updater.check(), &updater, [&](const std::optional<QString>& r) {
            result = r;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
        return result;
    }
    // Reads the whole log written so far in this test, so entries of earlier checks are still in
    // it.
    QString log() { return QString::fromUtf8(test::readAll(env.file("app_log.txt"))); }

    test::TempAppSupport env;
    QHttpServer server;
    QSslCertificate certificate;
    quint16 port = 0;
    QString base;
    // Without version, address or digest there is nothing to offer, so by default a check ends
    // after the manifest.
    QByteArray manifest = "{}";
    QByteArray payload = QByteArray(300'000, 'k');
    int manifestCalls = 0, downloads = 0;
    AutoUpdater updater;
    std::shared_ptr<AlertSink> alerts;
};

// Parts compare as numbers, so 1.5.10 is above 1.5.9 although it sorts lower as text. A missing
// part counts as zero (1.5 equals 1.5.0), the +12 suffix is ignored, and a version without any
// number never leads to an update on either side.
TEST(AutoUpdaterRulesTest, VersionsCompareByTheirNumberedParts) {
    const struct {
        const char* running;
        const char* manifest;
        bool update;
    } cases[] = {{"1.5.9", "1.5.10", true}, {"1.5.10", "1.5.9", false}, {"1.5.3", "1.5.3+12", false}, {"1.5.3", "1.5.3.1", true},
                 {"1.5", "1.5.0", false},   {"dev", "9.9.9", false},     {"1.0.0", "dev", false},    {"", "2.0", false},
                 {"1.0", "", false},        {"1.x.2", "1.0.3", true},    {"2.0", "10.0", true}};
    // isNewer takes the manifest's version first, the reverse of the table's column order.
    for (const auto& c : cases) EXPECT_EQ(AutoUpdater::isNewer(c.manifest, c.running), c.update) << c.running << " vs " << c.manifest;

    // A missing address or a blank version rejects the whole manifest; spaces around a version are
    // trimmed.
    EXPECT_FALSE(AutoUpdater::readManifest(R"({"version":"2","sha256":"ab"})").has_value());
    EXPECT_FALSE(AutoUpdater::readManifest(R"({"version":" ","url":"u","sha256":"ab"})").has_value());
    const auto m = AutoUpdater::readManifest(R"({"version":" 2.0 ","url":"https://h/x","sha256":"AB"})");
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->version, "2.0");

    // Plain http is accepted only for this machine's own addresses, and ftp not even there.
    EXPECT_TRUE(AutoUpdater::isAllowedUrl(QUrl("https://updates.example.com/a")));
    EXPECT_TRUE(AutoUpdater::isAllowedUrl(QUrl("http://127.0.0.1:8080/a")));
    EXPECT_TRUE(AutoUpdater::isAllowedUrl(QUrl("http://localhost/a")));
    EXPECT_FALSE(AutoUpdater::isAllowedUrl(QUrl("http://updates.example.com/a")));
    EXPECT_FALSE(AutoUpdater::isAllowedUrl(QUrl("ftp://127.0.0.1/a")));

    EXPECT_EQ(AutoUpdater::stagedFileName(QUrl("https://h/dl/korvi-2.0_amd64.deb?x=1")), "korvi-2.0_amd64.deb");
    // An empty last segment, a double dot (plain or percent-encoded), a space or a semicolon makes
    // the name unusable, and the fixed name takes its place.
    for (const char* url : {"https://h/dl/", "https://h/dl/..", "https://h/dl/a%20b.deb", "https://h/dl/%2E%2E", "https://h/dl/x;rm"})
        EXPECT_EQ(AutoUpdater::stagedFileName(QUrl(url)), "korvi_update.bin") << url;
}

TEST_F(AutoUpdaterTest, ANewerVersionIsDownloadedVerifiedAndLeftForTheAdministrator) {
    // Announced in upper case although toHex gives lower case, so the digest comparison must
    // ignore case.
    announce("1.5.10", "korvi-1.5.10.deb", QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex().toUpper());
    const auto staged = runCheck();
    ASSERT_TRUE(staged.has_value()) << log().toStdString();
    EXPECT_EQ(*staged, env.file("korvi-update/korvi-1.5.10.deb"));
    EXPECT_EQ(test::readAll(*staged), payload);
    // No .part file may be left beside the finished one.
    EXPECT_FALSE(QFile::exists(*staged + ".part"));
    EXPECT_FALSE(QFileInfo(*staged).isExecutable());
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_TRUE(alerts->shown[0].message.contains("1.5.10"));
    EXPECT_TRUE(alerts->shown[0].message.contains(*staged));

    // The same version again, and an older one, fetch only the manifest.
    updater.setRunningVersion("1.5.10");
    EXPECT_FALSE(runCheck().has_value());
    // The digest 00 could never match, but it is not reached: the older version ends the check
    // first.
    announce("1.5.3", "old.deb", "00");
    EXPECT_FALSE(runCheck().has_value());
    EXPECT_EQ(downloads, 1);
    // One manifest request for each of the three checks, but a single download.
    EXPECT_EQ(manifestCalls, 3);
}

TEST_F(AutoUpdaterTest, ADownloadedUpdateStaysInTheAlertCentreWithItsWholePathUntilClosed) {
    // A real, empty database in the temporary folder: there is no stock to warn about, so any
    // alert counted below is the updater's notice.
    LocalShared shared(env.file("store.bl"));
    DatabaseService database(shared);
    database.open();
    AlertCenter center(database);
    updater.setNoticeCenter(&center);
    announce("1.5.10", "korvi-1.5.10.deb", QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex());
    const auto staged = runCheck();
    ASSERT_TRUE(staged.has_value()) << log().toStdString();
    EXPECT_EQ(alerts->shown.size(), 1u);  // flashed once

    // Rebuilds of the stock alerts keep it; the bell shows it whole under its own heading.
    center.recompute();
    ASSERT_EQ(center.count(), 1);
    const QList<BellRow> rows = bellRows(center.grouped());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].type, "notice");
    EXPECT_EQ(rows[0].section, alerts->shown[0].title);
    EXPECT_TRUE(rows[0].message.contains(*staged)) << rows[0].message.toStdString();
    // Unlike a stock alert, which recompute derives again from its row, a dismissed notice has no
    // row behind it and stays gone.
    center.dismiss(rows[0].key);
    EXPECT_EQ(center.count(), 0);
    center.recompute();
    EXPECT_EQ(center.count(), 0);
    // The centre is a local and dies before the fixture's updater, so the updater must let go of
    // it here.
    updater.setNoticeCenter(nullptr);
}

TEST_F(AutoUpdaterTest, AMismatchedDigestIsLoggedAndTheFileDeleted) {
    // A well-formed SHA-256 of other content, so the check fails on the comparison and not on the
    // digest's form.
    const QByteArray wrong = QCryptographicHash::hash("something else", QCryptographicHash::Sha256).toHex();
    announce("2.0", "korvi.deb", wrong);
    EXPECT_FALSE(runCheck().has_value());
    const QString path = env.file("korvi-update/korvi.deb");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(log().contains("[updater.sha_mismatch] expected=" + QString::fromLatin1(wrong) + " file=" + path)) << log().toStdString();
    EXPECT_TRUE(alerts->shown.empty());
}

TEST_F(AutoUpdaterTest, IncompleteManifestsAndRefusedAddressesDoNothing) {
    // An incomplete manifest is passed over without a log line, unlike the refusals and failures
    // below.
    manifest = QStringLiteral(R"({"version":"9.0","sha256":"ab"})").toUtf8();
    EXPECT_FALSE(runCheck().has_value());
    EXPECT_EQ(downloads, 0);
    EXPECT_FALSE(log().contains("updater"));

    // Complete and newer, but plain http to another host, so it is refused before any download
    // request.
    manifest = QStringLiteral(R"({"version":"9.0","url":"http://example.com/files/x.deb","sha256":"ab"})").toUtf8();
    EXPECT_FALSE(runCheck().has_value());
    EXPECT_EQ(downloads, 0);
    EXPECT_TRUE(log().contains("[updater.check] refused download address")) << log().toStdString();

    // The server answers 404 for this name, so the failure is logged as a download error and the
    // digest is never compared.
    announce("9.0", "missing", "ab");
    EXPECT_FALSE(runCheck().has_value());
    EXPECT_TRUE(log().contains("[updater.check] download")) << log().toStdString();

    // A certificate the client does not trust is a failed check, never a download.
    AutoUpdater untrusting;
    untrusting.setRunningVersion("1.0");
    untrusting.setStagingFolder(env.file("korvi-update"));
    untrusting.setAddressSource([this] { return std::optional<QUrl>(QUrl(base)); });
    announce("9.0", "x.deb", "ab");
    const int before = manifestCalls;
    bool done = false;
    QCoro::connect(untrusting.check(), &untrusting, [&](const std::optional<QString>& r) {
        EXPECT_FALSE(r.has_value());
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    // The handshake fails before any HTTP request is sent, so the manifest handler never runs.
    EXPECT_EQ(manifestCalls, before);
    EXPECT_EQ(log().count("[updater.check] manifest"), 1) << log().toStdString();
}

TEST_F(AutoUpdaterTest, TheLocalCloudAnnouncesAnUpdateOverPlainHttpOnThisMachine) {
    test::CloudPeer cloud;
    ASSERT_TRUE(cloud.isUp()) << "the local cloud did not start (node missing?)";
    const QByteArray file = "a new version of the program";
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex());
    // The scripted manifest points back to the same local cloud; its plain http address is allowed
    // because the host is this machine.
    cloud.script(Json{{"method", "GET"}, {"path", "/sync/latest-version"}, {"status", 200},
                      {"body", Json{{"version", "1.6.0"}, {"url", (cloud.url().toString() + "/files/korvi-1.6.0.deb").toStdString()},
                                    {"sha256", digest.toStdString()}}}});
    cloud.script(Json{{"method", "GET"}, {"path", "/files/korvi-1.6.0.deb"}, {"status", 200}, {"body", file.toStdString()}});
    updater.setAddressSource([&cloud] { return std::optional<QUrl>(cloud.url()); });
    const auto staged = runCheck();
    ASSERT_TRUE(staged.has_value()) << log().toStdString();
    EXPECT_EQ(test::readAll(*staged), file);
    // Exactly two requests in this order: the manifest first, then the file it names.
    EXPECT_EQ(cloud.requestLines(), (QStringList{"GET /sync/latest-version", "GET /files/korvi-1.6.0.deb"}));
    // The manifest request is a plain one: no device header, no program user agent.
    const Json first = cloud.requests()[0];
    EXPECT_FALSE(first["headers"].contains("device-id"));
    EXPECT_FALSE(qstr(first["headers"].value("user-agent", "")).startsWith("KorviPOS"));
}

TEST_F(AutoUpdaterTest, ASecondStartReplacesTheTimerAndItsCheckReturnsWhileTheFirstIsBusy) {
    // start runs a check at once as well as arming the timer, so the updater is busy before the
    // event loop turns.
    updater.start();  // its check waits on the network
    EXPECT_TRUE(updater.isBusy());
    EXPECT_TRUE(updater.timerActive());
    updater.start();
    EXPECT_TRUE(updater.timerActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !updater.isBusy(); }, 5000));
    // The second start's check gave way to the running one, so the server saw a single request.
    EXPECT_EQ(manifestCalls, 1);
}

}  // namespace
}  // namespace korvi
