#pragma once
// The LAN routers of a primary: the terminal routes (linking, login, catalog, sales, open orders,
// quotations, customers, shifts) and the waiter routes with their /ws broadcast, and the
// stand-alone waiter server that serves the waiter routes alone. One object per process, kept
// by the central state; the primary's server mounts both routers.
#include "korvi_shared/device/pos_terminal.h"
#include "korvi_shared/device/user.h"
#include "korvi_pos/services/lan/lan_http.h"
#include "korvi_pos/services/lan/received_sale_check.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

class QWebSocket;

namespace korvi {

class DatabaseService;
struct Item;
struct Sell;
struct SellItem;

class WaiterServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 4242;
    static constexpr qint64 kSessionLifetimeMicros = 12LL * 3600 * 1000000;
    static constexpr int kSessionTokenBytes = 24;
    static constexpr int kSweepIntervalMs = 10 * 60 * 1000;
    static constexpr int kMaxRefusals = 5;  // refused /link or /login per address and minute
    static constexpr qint64 kRefusalWindowMicros = 60LL * 1000000;
    // After kMaxRefusals wrong passwords for one username, from whatever address, that username
    // waits on the LAN: a minute, doubled at each further failure up to the longest wait.
    static constexpr qint64 kFirstUserHoldMicros = 60LL * 1000000;
    static constexpr qint64 kLongestUserHoldMicros = 15LL * 60 * 1000000;
    static constexpr qint64 kTouchIntervalMicros = 60LL * 1000000;  // a terminal's last-seen stamp
    static constexpr int kReaderThreads = 2;  // the received sales' checks
    // Messages waiting for one WebSocket that does not read them: past this it is closed.
    static constexpr qint64 kMaxWebSocketQueueBytes = 1024 * 1024;

    using Clock = std::function<DateTime()>;
    // The machine's IPv4 LAN addresses, interface by interface (loopback and link-local left out).
    using AddressLookup = std::function<QList<QHostAddress>()>;

    explicit WaiterServer(DatabaseService& database, QObject* parent = nullptr);
    ~WaiterServer() override;

    void setClock(Clock clock) { _clock = std::move(clock); }
    void setAddressLookup(AddressLookup lookup) { _addresses = std::move(lookup); }
    void setPort(quint16 port) { _port = port; }
    static QList<QHostAddress> lanAddresses();

    // The terminal routes, to be mounted under "/api/pos/", and the waiter routes for the root.
    LanRouter buildPosRouter();
    LanRouter buildRouter();
    // Hands a /ws upgrade to the waiter channel (closed at once while the waiter routes are off).
    void acceptWebSocket(QWebSocket* socket);

    // The waiter switch. On its own the server binds the first LAN address that accepts, else
    // 127.0.0.1; while a primary's server already serves the port, the waiter routes are enabled
    // on it instead. False when nothing could be bound.
    bool start();
    void stop();
    bool isRunning() const { return _running; }
    // "http://<host>:<port>" while running.
    std::optional<QString> connectUrl() const;
    bool isStandalone() const { return _standalone != nullptr; }

    // The primary's server tells when it serves (with its LAN address) and when it stops.
    void attachHost(std::function<QString()> lanAddress, quint16 port);
    // The primary takes the port over from a running stand-alone server (its routes stay on),
    // and gives it back when its own bind fails.
    void releaseStandalone();
    void resumeStandalone();
    void detachHost();

    // Sends {"type":"table","data":data} to every connected waiter device.
    void broadcast(const Json& data);
    void closeWsClients();
    int wsClientCount() const { return int(_wsClients.size()); }
    int sessionCount() const { return int(_sessions.size()); }
    // Drops the sessions older than their lifetime (the timer runs it every 10 minutes).
    void sweepSessions();
    // Whether a linked terminal has been served from this address, or a waiter has logged in
    // there, within a session's lifetime: the server keeps room for such peers.
    bool isKnownPeer(const QString& address) const;

private:
    struct PosSession {
        QString userId;
        QString terminalId;
        DateTime created;
    };
    struct PosContext {
        PosTerminal terminal;
        User user;
        QString sessionKey;
    };
    enum class Guard { None, Device, Full };
    using PosHandler = std::function<QCoro::Task<LanResponse>(LanRequest, PosContext)>;
    using SyncHandler = std::function<LanResponse(const LanRequest&)>;
    using PosSyncHandler = std::function<LanResponse(const LanRequest&, const PosContext&)>;

    // Route wrapper: a failure becomes a logged 500 "waiter.<name>: <short text>".
    LanHandler safe(const QString& name, LanHandler handler);
    static QCoro::Task<LanResponse> runSafe(QString name, LanHandler handler, LanRequest request);
    static LanHandler sync(SyncHandler handler);
    static QCoro::Task<LanResponse> runSync(SyncHandler handler, LanRequest request);
    static QCoro::Task<LanResponse> runPosSync(PosSyncHandler handler, LanRequest request, PosContext context);
    void posRoute(LanRouter& router, const QByteArray& method, const QString& path, const QString& name, Guard guard,
                  const QString& role, PosHandler handler);
    void posSyncRoute(LanRouter& router, const QByteArray& method, const QString& path, const QString& name,
                      const QString& role, PosSyncHandler handler);
    // The guards; an answer when the request is refused.
    std::optional<LanResponse> checkDevice(const LanRequest& request, PosTerminal& terminal);
    std::optional<LanResponse> checkSession(const LanRequest& request, PosContext& context);
    // A waiter route. With a role it answers only an address where a waiter who holds that right
    // now (read again at each request) has logged in; without one it is open.
    void waiterRoute(LanRouter& router, const QByteArray& method, const QString& path, const QString& name, const QString& role,
                     LanHandler handler);
    // The user who logged in through the waiter login from this address within the session
    // lifetime; with no id, the last of them to log in there.
    std::optional<User> waiterUser(const QHostAddress& peer, const QString& userId = {});
    void noteWaiterLogin(const QHostAddress& peer, const QString& userId);
    // Whether a user logged in through the waiter login from this address holds `role` now.
    bool waiterMay(const QHostAddress& peer, const QString& role);

    // Login attempts per address.
    bool tooManyRefusals(const QHostAddress& peer);
    void noteRefusal(const QHostAddress& peer);
    // The 429 of an address past its refusals, in the user's language.
    static LanResponse tooManyAttempts();
    // Wrong passwords per username: the refusal while the username waits, the count of a failure,
    // and a success that clears it.
    std::optional<LanResponse> userHeldOff(const QString& username);
    void noteWrongPassword(const QString& username);
    void noteLoginSucceeded(const QString& username) { _userRefusals.remove(username); }
    std::optional<User> userByUsername(const QString& username);
    LanResponse refusedLogin(const LanRequest& request, int status, const QString& text);
    // Username and password of a login body checked; the user, or the refusal.
    std::variant<User, LanResponse> checkLogin(const LanRequest& request, const Json& body);

    // Terminal routes (pos_routes.cpp, pos_sales_routes.cpp).
    LanResponse postLink(const LanRequest& request);
    LanResponse postLogin(const LanRequest& request, const PosTerminal& terminal);
    LanResponse config() const;
    LanResponse users();
    LanResponse customers() const;
    LanResponse paymentAccounts() const;
    QCoro::Task<LanResponse> postSale(LanRequest request, PosContext context);
    Json saleAnswer(const Sell& stored);
    // The answer to a received sale the sale writer refused.
    static LanResponse refusedSale(const std::vector<MessageData>& refusals, bool conflict);
    // The answer to a request whose server went while it waited.
    static LanResponse closing();
    // The received sales' checks run on these, each over a connection of its own.
    DatabaseReaders& readers();
    // A terminal that lost an answer asks whether its sale landed.
    LanResponse findPostedSale(const LanRequest& request);
    LanResponse openSales();
    QCoro::Task<LanResponse> saveOpenSale(LanRequest request, PosContext context);
    // The sale's table by the primary's own record (its name), or no table at all.
    void nameTable(Sell& sale);
    LanResponse deleteOpenSale(const LanRequest& request);
    LanResponse saveItem(const LanRequest& request);
    LanResponse savePricePreview(const LanRequest& request);
    LanResponse patchCustomer(const LanRequest& request, const PosContext& context);
    LanResponse currentSession();
    LanResponse openSession(const PosContext& context);
    LanResponse closeSession(const PosContext& context);
    // Every item (of one type when given) with its units, in two queries.
    std::vector<Item> allItems(const std::optional<QString>& type = std::nullopt);
    static LanResponse exportedItems(std::vector<Item> items);
    std::optional<QString> storedStatus(const QString& saleId);

    // Waiter routes (waiter_routes.cpp).
    LanResponse waiterLogin(const LanRequest& request);
    LanResponse waiterTables();
    LanResponse waiterCategories();
    LanResponse waiterItems(const LanRequest& request);
    LanResponse waiterAddItems();
    QCoro::Task<LanResponse> postWaiterItems(LanRequest request);
    QCoro::Task<LanResponse> postInvoice(LanRequest request);
    // The order's lines' VAT per unit, by the VAT rate of each line's item.
    static void priceWaiterOrder(Sell& order, const QHash<QString, double>& rates);
    // Item id → VAT rate in percent, of the items these lines name, in one query.
    QHash<QString, double> itemRates(const std::vector<SellItem>& lines);
    // The order's lines as a sale's, each line's VAT at its item's rate.
    std::vector<SellItem> saleLinesOf(const Sell& order);
    static Json broadcastLines(const Sell* order);

    DateTime now() const { return _clock ? _clock() : DateTime::now(); }
    bool bindStandalone(const QHostAddress& address, QString& error);

    DatabaseService& _database;
    Clock _clock;
    AddressLookup _addresses;
    quint16 _port = kPort;
    QHash<QString, PosSession> _sessions;  // SHA-256 of the session token → session
    QHash<QString, std::deque<qint64>> _refusals;  // address → times of refused logins
    struct UserRefusals {
        int count = 0;
        qint64 heldUntil = 0;
    };
    QHash<QString, UserRefusals> _userRefusals;  // username of a stored user → its wrong passwords
    // address → user id → when that user logged in through the waiter login from there
    QHash<QString, QHash<QString, qint64>> _waiterLogins;
    QHash<QString, qint64> _lastTouched;  // terminal id → when its last-seen stamp was written
    QHash<QString, qint64> _terminalPeers;  // address → when a linked terminal's request came from it
    // A waiter's lines are merged into the table's order as stored, and a bill takes the order as
    // stored: one post or bill of a table at a time, from reading the order to storing what came
    // of it, so no line is merged into a stale copy or posted into an order being paid.
    FifoLock& tableTurn(const QString& tableId);
    std::map<QString, std::unique_ptr<FifoLock>> _tableTurns;
    QList<QWebSocket*> _wsClients;
    QTimer _sweep;
    LanHttpServer* _standalone = nullptr;
    bool _running = false;
    std::optional<QString> _boundHost;
    std::function<QString()> _host;  // the primary's LAN address while it serves
    quint16 _hostPort = kPort;
    quint16 _boundPort = kPort;
    std::unique_ptr<DatabaseReaders> _readers;
    QString _readersPath;
};

}  // namespace korvi
