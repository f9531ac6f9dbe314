#pragma once
// A POS terminal's one way to its primary: the device token (kept protected in secure storage),
// the user session of the last login (memory only) and one HTTP client bound to the primary's
// terminal routes. Refusals (any status but 200) come back as empty values; network failures and
// time-outs are thrown as PosApiError.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/sales/session.h"
#include "korvi_shared/catalog/unit.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/utils/json.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace korvi {

// The primary could not be reached, did not answer in time, or answered in an unexpected shape.
class PosApiError : public std::runtime_error {
public:
    enum class Kind {
        Unreachable,  // the request never left: nothing reached the primary
        NoAnswer,     // the request left and no answer came: the primary may have done the work
        BadAnswer,    // an answer of an unexpected shape
    };
    explicit PosApiError(const std::string& what, Kind kind = Kind::BadAnswer) : std::runtime_error(what), _kind(kind) {}
    Kind kind() const { return _kind; }

private:
    Kind _kind;
};

// A fetch the primary refused, where the caller must not take the refusal for an empty list.
class PosApiRefused : public PosApiError {
public:
    PosApiRefused(int status, const QString& text)
        : PosApiError(QStringLiteral("%1 %2").arg(status).arg(text).toStdString()), _status(status) {}
    int status() const { return _status; }

private:
    int _status;
};

struct PosLinkResult {
    QString token;
    std::optional<QString> primaryDeviceId;
    QString companyName;
    QString shopName;
};

struct PosLinkOutcome {
    enum class Failure { None, Refused, TooManyAttempts, Unreachable, Other };
    std::optional<PosLinkResult> result;
    Failure failure = Failure::None;
    int status = 0;
};

struct PosLoginOutcome {
    std::optional<User> user;
    int status = 0;
    QString message;
    // The primary no longer knows this terminal: it must be linked again.
    bool revoked() const;
};

class PosTerminalApiClient : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 4242;
    static constexpr int kConnectTimeoutMs = 6000;
    static constexpr int kReceiveTimeoutMs = 15000;
    static constexpr const char* kTokenKey = "pos_terminal_device_token";

    explicit PosTerminalApiClient(QObject* parent = nullptr);
    ~PosTerminalApiClient() override;
    static PosTerminalApiClient& instance();

    void setPort(quint16 port) { _port = port; }
    quint16 port() const { return _port; }
    void setTimeouts(int connectMs, int receiveMs) {
        _connectMs = connectMs;
        _receiveMs = receiveMs;
    }

    // Points the client at the primary; the device token is read again from secure storage.
    void init(const QString& host);
    bool isInitialised() const { return !_host.isEmpty(); }
    QString host() const { return _host; }

    // Pairs with the primary at `host`, approved by a primary user holding "posManage". The
    // token is not stored here (setDeviceToken does that).
    QCoro::Task<PosLinkOutcome> link(std::optional<QString> deviceUuid, QString nickname, QString host, QString username,
                                     QString password);
    void setDeviceToken(const QString& token);
    std::optional<QString> deviceToken() const { return _deviceToken; }
    // Forgets both tokens and removes the stored device token.
    void clearAll();

    // The user session of the last successful login; the home screen clears it at log-out.
    std::optional<QString> sessionToken;

    QCoro::Task<PosLoginOutcome> login(QString username, QString password);
    QCoro::Task<bool> logout();
    // True when the host answers as a primary (with `expectedPrimaryId` when one is given).
    QCoro::Task<bool> ping(std::optional<QString> expectedPrimaryId = std::nullopt);

    // The fetch family: an empty list when refused, unless `strict`, which throws PosApiRefused.
    QCoro::Task<std::vector<Item>> fetchItems(bool strict = false);
    QCoro::Task<std::vector<Category>> fetchCategories(bool strict = false);
    QCoro::Task<std::vector<Account>> fetchCustomers(bool strict = false);
    QCoro::Task<std::vector<Account>> fetchPaymentAccounts(bool strict = false);
    QCoro::Task<std::vector<Unit>> fetchUnits(bool strict = false);
    QCoro::Task<std::vector<FeeDefinition>> fetchSellFees(bool strict = false);
    QCoro::Task<std::vector<RestaurantTable>> fetchTables(bool strict = false);

    QCoro::Task<std::optional<Session>> fetchCurrentSession();
    QCoro::Task<std::optional<Session>> openSession();
    QCoro::Task<bool> closeSession();

    // The sale stored by the primary with the posted lines and fees. A refusal throws
    // PosApiRefused with the primary's reason, so that the cashier sees it.
    QCoro::Task<std::optional<Sell>> postSale(Sell sale);
    // The sale the primary stored under `saleId`, with its stored lines and fees, or none
    // when no sale is stored under it. Any other refusal throws PosApiRefused.
    QCoro::Task<std::optional<Sell>> findSale(QString saleId);

    // Called with the primary's reason when it no longer knows this terminal's session (it
    // restarted, the session expired, or the terminal was revoked); the session is forgotten.
    void setSessionLostHandler(std::function<void(const QString&)> handler) { _sessionLost = std::move(handler); }
    // Why the last session was lost, until the login screen takes it to show: true when the
    // primary revoked this terminal, false when it no longer knows the session.
    std::optional<bool> takeSessionLoss() { return std::exchange(_sessionLoss, std::nullopt); }
    // Never throws: a failure is written to the log, the order stays on the primary and its
    // reason comes back (none when the primary removed it).
    QCoro::Task<std::optional<QString>> deleteOpenSale(QString openOrderId);
    QCoro::Task<std::optional<Account>> updateCustomer(QString accountId, Json fields);

    struct Answer {
        int status = 0;
        QByteArray body;
        QString text() const { return QString::fromUtf8(body); }
        // The body as JSON; throws PosApiError when it is not.
        Json json() const;
    };

private:
    std::function<void(const QString&)> _sessionLost;
    std::optional<bool> _sessionLoss;
    // One request; throws PosApiError on a network failure or time-out.
    QCoro::Task<Answer> send(QByteArray method, QString host, QString path, std::optional<Json> body, bool credentials);
    QCoro::Task<Answer> call(QByteArray method, QString path, std::optional<Json> body = std::nullopt);
    // A sale answer of the primary (the stored row with its QR and seller) read into a sale.
    static Sell storedSaleOf(Json answer);
    // The body of a list answer; none when refused (unless `strict`, which throws).
    QCoro::Task<std::optional<QByteArray>> fetchList(QString path, bool strict);
    template <typename T>
    QCoro::Task<std::vector<T>> fetchRecords(QString path, bool strict, T (*read)(const Json&));
    void requireInit() const;

    QNetworkAccessManager* _http;
    QString _host;
    quint16 _port = kPort;
    int _connectMs = kConnectTimeoutMs;
    int _receiveMs = kReceiveTimeoutMs;
    std::optional<QString> _deviceToken;
};

}  // namespace korvi
