/*
 * Talks to the primary over HTTP and turns its JSON answers into records. Apart from link() and
 * ping(), which use send() directly and without credentials, requests go through call(), which
 * adds the /api/pos prefix and may drop the session on a 401. send() throws when no HTTP status
 * arrived; any status, even 500, comes back as an Answer that the caller has to judge. call()
 * needs the host from init(), while link() is given its own. List answers are parsed on a worker
 * thread, the others on the caller's.
 */
#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"

#include "korvi_shared/platform/secure_storage.h"
#include "korvi_shared/sync/network_clients.h"
#include "korvi_shared/utils/json_input.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace korvi {
namespace {

void consoleLine(const QString& line) { qWarning().noquote() << line; }

// A list answer read into records. The catalog's lists run to tens of megabytes: they are parsed
// on a thread of their own so that the screens keep drawing meanwhile. The records come back
// through `records` (awaiting a future of them would copy them all once more).
template <typename T>
QFuture<void> readListOffLoop(QByteArray body, QString path, T (*read)(const Json&), std::shared_ptr<std::vector<T>> records) {
    // Shared so that the worker still holds the promise after this function has returned. The
    // promise is started before the thread exists, so the caller can await the future at once.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    // Everything the thread needs is captured by value, because this function returns while it
    // runs. `read` is called on this thread and so must not touch objects that belong to another.
    QThread* worker = QThread::create([promise, body = std::move(body), path, read, records] {
        try {
            const auto parsed = parseJsonInput(std::string_view(body.constData(), std::size_t(body.size())));
            if (!parsed) throw PosApiError(path.toStdString() + ": answer is not JSON");
            const Json& list = *parsed;
            if (!list.is_array()) throw PosApiError(path.toStdString() + ": list expected");
            records->reserve(list.size());
            for (const Json& row : list) {
                if (!row.is_object()) throw PosApiError("object expected in list");
                records->push_back(read(row));
            }
        } catch (...) {
            // An exception must not leave a thread's function, so it travels through the future
            // and is thrown again where the caller awaits it. One bad row therefore fails the
            // whole list.
            promise->setException(std::current_exception());
        }
        // Reached on both paths, and after the last write to `records`: once the future completes,
        // the awaiting coroutine takes the vector over.
        promise->finish();
    });
    // The thread object frees itself when its function has ended, since nobody keeps a pointer to
    // it. Connected before start(), so that a very short run cannot finish unnoticed.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return future;
}

// A missing member, a null and a value of another type all give an empty string, so callers cannot
// tell them from an empty text.
QString textOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? qstr(*found) : QString();
}

}  // namespace

// A 401 alone is not enough: the answer's text must also hold the word in lower case, the same
// test by which call() fills _sessionLoss.
bool PosLoginOutcome::revoked() const { return status == 401 && message.contains(QStringLiteral("revoked")); }

// Fails on a body that does not parse, but does not check the shape of what it holds; callers test
// for the object they expect.
Json PosTerminalApiClient::Answer::json() const {
    auto parsed = parseJsonInput(std::string_view(body.constData(), std::size_t(body.size())));
    if (!parsed) throw PosApiError("answer is not JSON");
    return std::move(*parsed);
}

PosTerminalApiClient::PosTerminalApiClient(QObject* parent) : QObject(parent), _http(makeNetworkClient(this)) {
    // The primary sits on the LAN: never through a configured proxy.
    _http->setProxy(QNetworkProxy::NoProxy);
}

PosTerminalApiClient::~PosTerminalApiClient() = default;

// Created on first use and never deleted, so it stays reachable during shutdown. The object
// belongs to the thread of the first call, whose event loop then serves its requests.
PosTerminalApiClient& PosTerminalApiClient::instance() {
    static PosTerminalApiClient* client = new PosTerminalApiClient();
    return *client;
}

// Makes no request. An empty read counts as no token, so send() leaves that header out. A blank
// host is accepted here and rejected by requireInit() at the first call.
void PosTerminalApiClient::init(const QString& host) {
    const QString stored = platform::SecureStorage::read(QString::fromLatin1(kTokenKey));
    _deviceToken = stored.isEmpty() ? std::nullopt : std::optional<QString>(stored);
    _host = host.trimmed();
}

void PosTerminalApiClient::requireInit() const {
    if (_host.isEmpty()) throw PosApiError("terminal client used before init");
}

// Storage comes first: if the write fails, the token in memory stays as it was.
void PosTerminalApiClient::setDeviceToken(const QString& token) {
    if (!platform::SecureStorage::write(QString::fromLatin1(kTokenKey), token))
        throw PosApiError("the device token could not be stored");
    _deviceToken = token;
}

// Memory is cleared first, so requests sent after a failed removal carry neither token all the
// same. The host is kept.
void PosTerminalApiClient::clearAll() {
    _deviceToken.reset();
    sessionToken.reset();
    if (!platform::SecureStorage::remove(QString::fromLatin1(kTokenKey))) throw PosApiError("the device token could not be removed");
}

// Arguments are taken by value because the coroutine suspends and the caller's temporaries may be
// gone by then. The kind of a thrown error tells what a repeat would risk: Unreachable means the
// request did not leave, NoAnswer that the primary may have acted on it.
QCoro::Task<PosTerminalApiClient::Answer> PosTerminalApiClient::send(QByteArray method, QString host, QString path,
                                                                      std::optional<Json> body, bool credentials) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(_port);
    url.setPath(path);
    QNetworkRequest request(url);
    // Counts time in which no bytes move, so a long list that keeps arriving is not cut off.
    request.setTransferTimeout(_receiveMs);
    request.setRawHeader("Accept", "application/json");
    // Read at the moment the request leaves, so a finished login counts for what follows.
    if (credentials && _deviceToken) request.setRawHeader("X-Pos-Device-Token", _deviceToken->toUtf8());
    if (credentials && sessionToken) request.setRawHeader("X-Pos-User-Session", sessionToken->toUtf8());
    QByteArray payload;
    if (body) {
        payload = QByteArray::fromStdString(body->dump());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }
    // The reply may be destroyed while this coroutine is suspended; the QPointer then turns null
    // instead of dangling, which the check after the wait relies on.
    QPointer<QNetworkReply> reply = _http->sendCustomRequest(request, method, payload);
    // The connection must be made within the connect time-out; the answer then has its own.
    auto connectTimer = std::make_shared<bool>(false);
    // Once the request has left, a failure no longer says that the primary did nothing.
    auto sent = std::make_shared<bool>(false);
    // A child of the reply, so it is deleted with it on every way out.
    QTimer* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, connectTimer] {
        *connectTimer = true;
        if (reply) reply->abort();
    });
    // Without this stop, a primary that accepted the request but needs longer than _connectMs to
    // answer would be aborted. Arriving headers stop the timer as well.
    connect(reply, &QNetworkReply::requestSent, timer, &QTimer::stop);
    connect(reply, &QNetworkReply::requestSent, reply, [sent] { *sent = true; });
    connect(reply, &QNetworkReply::metaDataChanged, timer, &QTimer::stop);
    timer->start(_connectMs);
    co_await reply.data();
    using Kind = PosApiError::Kind;
    if (!reply) throw PosApiError("request abandoned", *sent ? Kind::NoAnswer : Kind::Unreachable);
    // Deletion waits for the event loop, so the reply can still be read below as long as nothing
    // suspends in between.
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means no HTTP answer at all. A 404 or 500 also sets an error on the reply, but it
    // carries a status and so goes back as an Answer.
    if (!status.isValid() || status.toInt() == 0) {
        // Tested before the error code, because abort() also shows up as OperationCanceledError
        // and would otherwise be reported as a slow answer.
        if (*connectTimer) throw PosApiError("connection to the primary timed out", Kind::Unreachable);
        const Kind kind = *sent ? Kind::NoAnswer : Kind::Unreachable;
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
            throw PosApiError("the primary did not answer in time", kind);
        throw PosApiError(reply->errorString().toStdString(), kind);
    }
    co_return Answer{status.toInt(), reply->readAll()};
}

QCoro::Task<PosTerminalApiClient::Answer> PosTerminalApiClient::call(QByteArray method, QString path, std::optional<Json> body) {
    requireInit();
    // Noted before the request suspends. /login is left out because a 401 there refuses the name
    // and password just typed, which must not be reported as a lost session.
    const bool withSession = sessionToken.has_value() && path != QStringLiteral("/login");
    Answer answer = co_await send(std::move(method), _host, QStringLiteral("/api/pos") + path, std::move(body), true);
    if (answer.status == 401 && withSession) {
        // The callback comes last, so it finds the token gone and _sessionLoss up to date. The 401
        // is still returned, and the caller handles it as any other refusal.
        sessionToken.reset();
        _sessionLoss = answer.text().contains(QStringLiteral("revoked"));
        if (_sessionLost) _sessionLost(answer.text());
    }
    co_return answer;
}

// Pairs with the host passed in, not the one from init(), and keeps nothing in the client: the
// token is only handed back in the outcome. Failures are reported there too instead of being
// thrown.
QCoro::Task<PosLinkOutcome> PosTerminalApiClient::link(std::optional<QString> deviceUuid, QString nickname, QString host,
                                                       QString username, QString password) {
    PosLinkOutcome outcome;
    try {
        Json body = Json::object();
        body["nickname"] = nickname.toStdString();
        body["deviceUuid"] = deviceUuid ? Json(deviceUuid->toStdString()) : Json();
        body["username"] = username.toStdString();
        body["password"] = password.toStdString();
        // Pairing sends no credentials of this terminal.
        const Answer answer = co_await send(QByteArrayLiteral("POST"), host.trimmed(), QStringLiteral("/api/pos/link"), body, false);
        // Recorded before the body is read, because the catch below uses it to tell a bad answer
        // from none.
        outcome.status = answer.status;
        if (answer.status != 200) {
            consoleLine(QStringLiteral("[pos-api] link failed: %1 %2").arg(answer.status).arg(answer.text()));
            outcome.failure = answer.status == 403   ? PosLinkOutcome::Failure::Refused
                              : answer.status == 429 ? PosLinkOutcome::Failure::TooManyAttempts
                                                     : PosLinkOutcome::Failure::Other;
            co_return outcome;
        }
        Json json = answer.json();
        // The answer may be a JSON string that itself holds the object, and is then parsed a
        // second time. With exceptions turned off, bad text gives a discarded value, which the
        // object test below rejects.
        if (json.is_string()) json = Json::parse(json.get<std::string>(), nullptr, false);
        if (!json.is_object() || !json.contains("token") || !json["token"].is_string()) throw PosApiError("answer without a token");
        PosLinkResult result;
        result.token = qstr(json["token"]);
        if (const auto primary = json.find("primaryDevice"); primary != json.end() && primary->is_object()) {
            const QString id = textOf(*primary, "id");
            // An empty id is left unset, so it cannot pass for a known primary.
            if (!id.isEmpty()) result.primaryDeviceId = id;
            result.companyName = textOf(*primary, "companyName");
            result.shopName = textOf(*primary, "shopName");
        }
        outcome.result = std::move(result);
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("[pos-api] link error: ") + QString::fromUtf8(e.what()));
        outcome.failure = outcome.status ? PosLinkOutcome::Failure::Other : PosLinkOutcome::Failure::Unreachable;
    }
    co_return outcome;
}

// A refusal comes back as an outcome with its status and text; no answer at all, or a 200 of the
// wrong shape, throws.
QCoro::Task<PosLoginOutcome> PosTerminalApiClient::login(QString username, QString password) {
    Json body = Json::object();
    body["username"] = username.toStdString();
    body["password"] = password.toStdString();
    const Answer answer = co_await call(QByteArrayLiteral("POST"), QStringLiteral("/login"), std::move(body));
    PosLoginOutcome outcome;
    outcome.status = answer.status;
    if (answer.status != 200) {
        outcome.message = answer.text();
        consoleLine(QStringLiteral("[pos-api] login failed: %1 %2").arg(answer.status).arg(answer.text()));
        co_return outcome;
    }
    const Json json = answer.json();
    // operator[] on a const Json does not check for a missing key, so contains() has to come
    // first.
    if (!json.is_object() || !json.contains("sessionToken") || !json["sessionToken"].is_string() || !json.contains("user"))
        throw PosApiError("login answer of an unexpected shape");
    User user;
    try {
        user = User::fromLan(json["user"]);
    } catch (const std::exception& e) {
        throw PosApiError(std::string("login answer: ") + e.what());
    }
    // Set only once the user has been read, so a malformed answer does not start a session without
    // a user. From here on, call() sends this token.
    sessionToken = qstr(json["sessionToken"]);
    outcome.user = std::move(user);
    co_return outcome;
}

// Only reports whether the primary agreed: after a 200, sessionToken still holds its value.
QCoro::Task<bool> PosTerminalApiClient::logout() {
    const Answer answer = co_await call(QByteArrayLiteral("POST"), QStringLiteral("/logout"));
    co_return answer.status == 200;
}

QCoro::Task<bool> PosTerminalApiClient::ping(std::optional<QString> expectedPrimaryId) {
    // The health answer needs no session, so reachability shows before anyone logs in.
    try {
        requireInit();
        const Answer answer = co_await send(QByteArrayLiteral("GET"), _host, QStringLiteral("/api/health"), std::nullopt, false);
        if (answer.status != 200) co_return false;
        const Json json = answer.json();
        // Something else at that address may answer 200 too, so the answer must name itself a
        // primary. The object test comes first because value() throws on other types.
        if (!json.is_object() || json.value("deviceType", Json()) != Json("primary")) co_return false;
        // Given an id, a different primary at the same address counts as not reached. Without one,
        // or with an empty one, any primary will do.
        if (expectedPrimaryId && !expectedPrimaryId->isEmpty()) co_return textOf(json, "deviceId") == *expectedPrimaryId;
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

// For a status other than 200, strict callers get an exception and the others nullopt, which
// fetchRecords() turns into an empty list. A request without any answer throws in both modes.
QCoro::Task<std::optional<QByteArray>> PosTerminalApiClient::fetchList(QString path, bool strict) {
    auto asking = call(QByteArrayLiteral("GET"), path);
    Answer answer = co_await std::move(asking);
    if (answer.status != 200) {
        if (strict) throw PosApiRefused(answer.status, QStringLiteral("%1: %2").arg(path, answer.text()));
        co_return std::nullopt;
    }
    co_return std::move(answer.body);
}

template <typename T>
QCoro::Task<std::vector<T>> PosTerminalApiClient::fetchRecords(QString path, bool strict, T (*read)(const Json&)) {
    auto fetching = fetchList(path, strict);
    std::optional<QByteArray> body = co_await std::move(fetching);
    if (!body) co_return std::vector<T>{};
    // Shared with the worker thread, so the vector stays valid for it even if this coroutine is
    // destroyed while waiting.
    auto records = std::make_shared<std::vector<T>>();
    QFuture<void> reading = readListOffLoop<T>(std::move(*body), path, read, records);
    // Throws what the worker caught. Until this returns, the vector belongs to the worker and must
    // not be touched here.
    co_await reading;
    co_return std::move(*records);
}

// Not a coroutine itself: it passes on the task of fetchRecords(), which holds its own copy of the
// path. The six fetchers below work the same way, and their fromMap runs on the worker thread.
QCoro::Task<std::vector<Item>> PosTerminalApiClient::fetchItems(bool strict) {
    return fetchRecords<Item>(QStringLiteral("/items"), strict, &Item::fromMap);
}
QCoro::Task<std::vector<Category>> PosTerminalApiClient::fetchCategories(bool strict) {
    return fetchRecords<Category>(QStringLiteral("/categories"), strict, &Category::fromMap);
}
QCoro::Task<std::vector<Account>> PosTerminalApiClient::fetchCustomers(bool strict) {
    return fetchRecords<Account>(QStringLiteral("/customers"), strict, &Account::fromMap);
}
QCoro::Task<std::vector<Account>> PosTerminalApiClient::fetchPaymentAccounts(bool strict) {
    return fetchRecords<Account>(QStringLiteral("/accounts/payment"), strict, &Account::fromMap);
}
QCoro::Task<std::vector<Unit>> PosTerminalApiClient::fetchUnits(bool strict) {
    return fetchRecords<Unit>(QStringLiteral("/units"), strict, &Unit::fromMap);
}
QCoro::Task<std::vector<FeeDefinition>> PosTerminalApiClient::fetchSellFees(bool strict) {
    return fetchRecords<FeeDefinition>(QStringLiteral("/sell-fees"), strict, &FeeDefinition::fromMap);
}
QCoro::Task<std::vector<RestaurantTable>> PosTerminalApiClient::fetchTables(bool strict) {
    return fetchRecords<RestaurantTable>(QStringLiteral("/tables"), strict, &RestaurantTable::fromMap);
}

// A refusal and the absence of an open session both give nullopt, so callers cannot tell them
// apart.
QCoro::Task<std::optional<Session>> PosTerminalApiClient::fetchCurrentSession() {
    const Answer answer = co_await call(QByteArrayLiteral("GET"), QStringLiteral("/sessions/current"));
    if (answer.status != 200) co_return std::nullopt;
    const Json json = answer.json();
    if (!json.is_object()) throw PosApiError("session answer of an unexpected shape");
    // Only a literal true counts as open; a missing member, null or the text "true" gives nullopt.
    if (json.value("open", Json(false)) != Json(true) || !json.contains("session")) co_return std::nullopt;
    co_return Session::fromMap(json["session"]);
}

QCoro::Task<std::optional<Session>> PosTerminalApiClient::openSession() {
    const Answer answer = co_await call(QByteArrayLiteral("POST"), QStringLiteral("/sessions/open"));
    if (answer.status != 200) co_return std::nullopt;
    const Json json = answer.json();
    if (!json.is_object()) throw PosApiError("session answer of an unexpected shape");
    // The session is the answer itself here, not a "session" member as in fetchCurrentSession().
    co_return Session::fromMap(json);
}

QCoro::Task<bool> PosTerminalApiClient::closeSession() {
    const Answer answer = co_await call(QByteArrayLiteral("POST"), QStringLiteral("/sessions/close"));
    co_return answer.status == 200;
}

// Does not return nullopt: a refusal throws PosApiRefused. If send() throws with NoAnswer, the
// sale may have been stored, and findSale() with the same id can tell.
QCoro::Task<std::optional<Sell>> PosTerminalApiClient::postSale(Sell sale) {
    const QString saleId = sale.id.value_or(QString());
    Json body = sale.toMap();
    Json lines = Json::array();
    for (const SellItem& line : sale.items) lines.push_back(line.toMap(saleId));
    // Lines and fees are added as arrays even when empty, and are written before the vectors are
    // moved into the result below.
    body["items"] = std::move(lines);
    Json fees = Json::array();
    for (const SellFee& fee : sale.fees) fees.push_back(fee.toServerSubdoc());
    body["fees"] = std::move(fees);
    const Answer answer = co_await call(QByteArrayLiteral("POST"), QStringLiteral("/sales"), std::move(body));
    if (answer.status != 200) {
        consoleLine(QStringLiteral("[pos-api] postSale failed: %1 %2").arg(answer.status).arg(answer.text()));
        throw PosApiRefused(answer.status, answer.text());
    }
    Sell stored = storedSaleOf(answer.json());
    // The answer carries neither lines nor fees: those posted are the ones stored.
    stored.items = std::move(sale.items);
    stored.fees = std::move(sale.fees);
    co_return stored;
}

QCoro::Task<std::optional<Sell>> PosTerminalApiClient::findSale(QString saleId) {
    auto asking = call(QByteArrayLiteral("GET"), QStringLiteral("/sales/") + QString::fromUtf8(QUrl::toPercentEncoding(saleId)));
    const Answer answer = co_await std::move(asking);
    // Only 404 says that the primary does not have the sale. Other refusals throw, so that they
    // are not mistaken for a missing sale and answered by posting it again.
    if (answer.status == 404) co_return std::nullopt;
    if (answer.status != 200) {
        consoleLine(QStringLiteral("[pos-api] findSale failed: %1 %2").arg(answer.status).arg(answer.text()));
        throw PosApiRefused(answer.status, answer.text());
    }
    Json json = answer.json();
    // Its lines as the primary stored them, in the row form a sale's lines are posted in.
    Json lines = json.is_object() ? json.value("items", Json::array()) : Json::array();
    // Erasing by key throws on anything but an object; a different value is left for
    // storedSaleOf() to reject.
    if (json.is_object()) json.erase("items");
    Sell stored = storedSaleOf(std::move(json));
    // A missing "items" has become an empty array and gives a sale without lines, while "items":
    // null fails here.
    if (!lines.is_array()) throw PosApiError("sale answer: lines expected");
    for (const Json& line : lines) {
        if (!line.is_object()) throw PosApiError("sale answer: line object expected");
        stored.items.push_back(SellItem::fromMap(line));
    }
    co_return stored;
}

// Works on its own copy: the QR text and the seller are taken out before Sell::fromMap() reads the
// rest, then put into primaryQr and primarySeller. An empty or non-text QR and a seller that is no
// object leave those fields unset.
Sell PosTerminalApiClient::storedSaleOf(Json json) {
    if (!json.is_object()) throw PosApiError("sale answer of an unexpected shape");
    const Json qr = json.value("zatcaQr", Json());
    const Json seller = json.value("seller", Json());
    json.erase("zatcaQr");
    json.erase("seller");
    Sell stored;
    try {
        stored = Sell::fromMap(json);
    } catch (const std::exception& e) {
        throw PosApiError(std::string("sale answer: ") + e.what());
    }
    if (qr.is_string() && !qr.get<std::string>().empty()) stored.primaryQr = qstr(qr);
    if (seller.is_object()) stored.primarySeller = seller;
    return stored;
}

// The result reads the other way round from the calls above: nullopt means deleted, a text is the
// reason for failure. Connection errors are returned as text too, not thrown.
QCoro::Task<std::optional<QString>> PosTerminalApiClient::deleteOpenSale(QString openOrderId) {
    try {
        auto removing = call(QByteArrayLiteral("DELETE"), QStringLiteral("/sales/open/") + QString::fromUtf8(QUrl::toPercentEncoding(openOrderId)));
        const Answer answer = co_await std::move(removing);
        if (answer.status == 200) co_return std::nullopt;
        const QString failure = QStringLiteral("%1 %2").arg(answer.status).arg(answer.text());
        consoleLine(QStringLiteral("[pos-api] deleteOpenSale failed: ") + failure);
        co_return failure;
    } catch (const std::exception& e) {
        const QString failure = QString::fromUtf8(e.what());
        consoleLine(QStringLiteral("[pos-api] deleteOpenSale error: ") + failure);
        co_return failure;
    }
}

// `fields` is sent as it stands. A refusal gives nullopt without a log line, and the account
// returned is read from the primary's answer, not built from `fields`.
QCoro::Task<std::optional<Account>> PosTerminalApiClient::updateCustomer(QString accountId, Json fields) {
    const Answer answer = co_await call(QByteArrayLiteral("PATCH"), QStringLiteral("/customers/") + QString::fromUtf8(QUrl::toPercentEncoding(accountId)),
                                        std::move(fields));
    if (answer.status != 200) co_return std::nullopt;
    const Json json = answer.json();
    if (!json.is_object()) throw PosApiError("customer answer of an unexpected shape");
    co_return Account::fromMap(json);
}

}  // namespace korvi
