// The local cloud's link page in a real browser (headless Chromium driven over its DevTools
// protocol): the shop owner types the one-time code and the shop's details, submits, reads the
// answer, and the waiting installation receives its device record.
#include "korvi_shared/sync/socket_io_client.h"
#include "tests/sync/push_peer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>
#include <QWebSocket>

namespace korvi::test {
namespace {

// One page of a headless Chromium, spoken to over the DevTools protocol.
class BrowserPage {
public:
    // Each step that fails ends in false, which the test turns into its own message. The steps
    // depend on each other: the process must print its endpoint before the page list can be asked
    // for, and the list gives the socket address that the page commands go to.
    bool start() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (program.isEmpty()) return false;
        _browser.setProgram(program);
        // Port 0 lets Chromium pick a free port, so parallel runs don't collide, but the number is
        // then known only from what the browser prints. The temporary profile keeps the run apart
        // from a user's own browser data.
        _browser.setArguments({"--headless=new", "--no-sandbox", "--disable-gpu", "--remote-debugging-port=0",
                               "--user-data-dir=" + _profile.path(), "about:blank"});
        _browser.start();
        if (!_browser.waitForStarted(10000)) return false;
        QString endpoint;
        static const QRegularExpression listening(QStringLiteral("DevTools listening on (ws://\\S+)"));
        QByteArray errors;
        waitUntil([&] {
            // The output is gathered across calls because the endpoint line may arrive split over
            // two reads; matching only the newest piece would then miss it.
            errors += _browser.readAllStandardError();
            const auto m = listening.match(QString::fromUtf8(errors));
            if (m.hasMatch()) endpoint = m.captured(1);
            return !endpoint.isEmpty();
        }, 20000);
        if (endpoint.isEmpty()) return false;
        const QUrl browserUrl(endpoint);
        // The printed endpoint belongs to the browser as a whole, while the Page, Runtime and
        // Input commands used here are for a single page. Only its host and port are reused, to
        // ask over HTTP for the list of open targets.
        const Json targets = httpJson(QUrl(QStringLiteral("http://%1:%2/json/list").arg(browserUrl.host()).arg(browserUrl.port())));
        for (const Json& t : targets) {
            if (t.value("type", "") == "page") _page.open(QUrl(qstr(t["webSocketDebuggerUrl"])));
        }
        // Opening the socket is asynchronous and messages are delivered by the event loop, so
        // connecting the handler after open() loses nothing.
        QObject::connect(&_page, &QWebSocket::textMessageReceived, [this](const QString& text) {
            _messages.push_back(Json::parse(text.toStdString()));
        });
        return waitUntil([&] { return _page.state() == QAbstractSocket::ConnectedState; });
    }
    ~BrowserPage() {
        _page.close();
        _browser.terminate();
        if (!_browser.waitForFinished(5000)) _browser.kill();
    }

    // Commands are matched to answers by a rising id. Events that come in while the answer is
    // awaited stay in _messages, where a later waitForEvent can still find them.
    Json send(const char* method, const Json& params = Json::object()) {
        const int id = ++_lastId;
        _page.sendTextMessage(QString::fromStdString(Json{{"id", id}, {"method", method}, {"params", params}}.dump()));
        Json answer;
        waitUntil([&] { return take([&](const Json& m) { return m.value("id", 0) == id; }, answer); });
        return answer.value("result", Json::object());
    }
    // Also met by an event that came before the call. The event is taken out, so waiting again for
    // the same method needs another one.
    bool waitForEvent(const char* method) {
        Json event;
        return waitUntil([&] { return take([&](const Json& m) { return m.value("method", "") == method; }, event); }, 20000);
    }
    // The outer result is the command's answer and the inner one describes the script's value.
    // returnByValue asks for the value itself rather than a handle to an object in the page; a
    // script that yields undefined gives a null Json.
    Json evaluate(const QString& script) {
        return send("Runtime.evaluate", {{"expression", script.toStdString()}, {"returnByValue", true}})["result"].value("value", Json());
    }
    // Input.insertText writes into whatever has the focus, so the focus must be set first. It
    // inserts text without key presses, which also suits Arabic.
    void typeInto(const char* fieldId, const QString& text) {
        evaluate(QStringLiteral("document.getElementById('%1').focus()").arg(QLatin1String(fieldId)));
        send("Input.insertText", {{"text", text.toStdString()}});
    }

private:
    bool take(const std::function<bool(const Json&)>& match, Json& out) {
        for (auto it = _messages.begin(); it != _messages.end(); ++it) {
            if (!match(*it)) continue;
            out = *it;
            _messages.erase(it);
            return true;
        }
        return false;
    }
    // An empty body becomes an empty array, so start() finds no page to open and ends in false
    // after its wait.
    static Json httpJson(const QUrl& url) {
        QNetworkAccessManager client;
        QNetworkReply* reply = client.get(QNetworkRequest(url));
        waitUntil([&] { return reply->isFinished(); });
        const QByteArray bytes = reply->readAll();
        reply->deleteLater();
        return bytes.isEmpty() ? Json::array() : Json::parse(bytes.toStdString());
    }

    // Declared first so that it is destroyed last: the browser is gone before its profile
    // directory is removed.
    QTemporaryDir _profile;
    QProcess _browser;
    QWebSocket _page;
    std::vector<Json> _messages;
    int _lastId = 0;
};

class LinkPageInBrowser : public CloudFixture {};

TEST_F(LinkPageInBrowser, TheOwnerTypesTheCodeAndTheDeviceIsLinked) {
    sync().initializeRecoverySocket();
    ASSERT_TRUE(sync().recoverySocket());
    const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<Json> record;
    // The one-time code is itself the event name. The listener is set and the socket connected
    // before the code is typed, so the record has somewhere to arrive.
    sync().recoverySocket()->on(code, [&](const Json& payload) { record = payload; });
    ASSERT_TRUE(waitUntil([&] { return sync().recoverySocket()->connected(); }));

    BrowserPage page;
    ASSERT_TRUE(page.start()) << "headless Chromium did not start (scripts/install-deps installs it)";
    // Chromium sends Page events, such as the load event awaited below, only after this command.
    page.send("Page.enable");
    QUrl link = peer.url();
    link.setPath("/link");
    page.send("Page.navigate", {{"url", link.toString().toStdString()}});
    // Takes the load event of the form page out of the list, so that the wait after the click is
    // for the answer page.
    ASSERT_TRUE(page.waitForEvent("Page.loadEventFired"));

    page.typeInto("code", code);
    page.typeInto("shopName", QStringLiteral("مخبز السنابل"));
    page.typeInto("taxNo", QStringLiteral("310000000000003"));
    page.typeInto("city", QStringLiteral("Jeddah"));
    page.evaluate(QStringLiteral("document.getElementById('submit').click()"));
    ASSERT_TRUE(page.waitForEvent("Page.loadEventFired"));
    const Json answer = page.evaluate(QStringLiteral("document.getElementById('result').textContent"));
    // If the page has no result element the script fails and gives no string; this stops the test
    // there and prints what came back.
    ASSERT_TRUE(answer.is_string()) << answer.dump();
    EXPECT_EQ(qstr(answer), QStringLiteral("Linked: مخبز السنابل. The device continues by itself."));

    // The record comes over the recovery socket, independently of the page's answer, so it needs
    // its own wait.
    ASSERT_TRUE(waitUntil([&] { return record.has_value(); }));
    EXPECT_TRUE(awaitBlocking(sync().handleDeviceRecovery(*record)));
    ASSERT_TRUE(service->device);
    EXPECT_EQ(service->device->shopName, QStringLiteral("مخبز السنابل"));
    EXPECT_EQ(service->device->taxNo.value_or(QString()), QStringLiteral("310000000000003"));
}

}  // namespace
}  // namespace korvi::test
