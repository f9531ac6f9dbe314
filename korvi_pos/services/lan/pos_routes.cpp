// The terminal router: linking, login and logout, and the catalog and reference data a terminal
// copies to sell.
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/catalog/unit.h"
#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "korvi_shared/sales/restaurant_table_helper.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_pos/services/lan/waiter_server.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/device/permissions.h"

namespace korvi {

namespace {

// Role name that the selling routes hand to posRoute and posSyncRoute. Routes that pass {} instead
// name no role at registration; the customer patch is one of them and picks its role inside
// patchCustomer.
const QString kSell = QStringLiteral("sell");

// Works for a record type that has toMap(). The result starts as an explicit array, so an empty
// table is sent as [] and not as null.
template <typename T>
Json rowsOf(const std::vector<T>& records) {
    Json out = Json::array();
    for (const T& record : records) out.push_back(record.toMap());
    return out;
}

}  // namespace

// Every handler captures this, so the returned router must not outlive the server. Handlers that
// suspend go through posRoute, the plain ones through posSyncRoute, and both hand over a
// PosContext that tells who is asking.
LanRouter WaiterServer::buildPosRouter() {
    LanRouter r;
    // Added to the router directly and given the request alone: a terminal that is just being
    // linked has no token yet, so there is no PosContext to build for it.
    r.add("POST", QStringLiteral("/link"), safe(QStringLiteral("pos.link"), sync([this](const LanRequest& q) { return postLink(q); })));
    // Login asks for Guard::Device where the sale routes ask for Guard::Full, because the session
    // token is only made by postLogin. Of the context, only the terminal is used here.
    // readyResponse fits the finished answer to the handler type that the coroutine routes share.
    posRoute(r, "POST", QStringLiteral("/login"), QStringLiteral("pos.login"), Guard::Device, {},
             [this](LanRequest q, PosContext c) { return readyResponse(postLogin(q, c.terminal)); });
    posSyncRoute(r, "POST", QStringLiteral("/logout"), QStringLiteral("pos.logout"), {}, [this](const LanRequest&, const PosContext& c) {
        // Ends only the session this request came with. The terminal's registration stays, so the
        // next login needs no new linking.
        _sessions.remove(c.sessionKey);
        return LanResponse::json({{"loggedOut", true}});
    });
    // Shorthand for routes that send a whole table. It holds r by reference and is therefore only
    // usable inside this function, while read is copied into the stored handler and runs anew for
    // each request.
    const auto list = [this, &r](const char* path, const char* name, std::function<Json()> read) {
        posSyncRoute(r, "GET", QString::fromLatin1(path), QString::fromLatin1(name), kSell,
                     [read](const LanRequest&, const PosContext&) { return LanResponse::json(read()); });
    };
    posSyncRoute(r, "GET", QStringLiteral("/config"), QStringLiteral("pos.config"), kSell,
                 [this](const LanRequest&, const PosContext&) { return config(); });
    posSyncRoute(r, "GET", QStringLiteral("/users"), QStringLiteral("pos.users"), kSell,
                 [this](const LanRequest&, const PosContext&) { return users(); });
    posSyncRoute(r, "GET", QStringLiteral("/items"), QStringLiteral("pos.items"), kSell,
                 [this](const LanRequest&, const PosContext&) { return exportedItems(allItems()); });
    list("/categories", "pos.categories", [this] { return rowsOf(_database.categoryHelper->findCategories()); });
    posSyncRoute(r, "GET", QStringLiteral("/customers"), QStringLiteral("pos.customers"), kSell,
                 [this](const LanRequest&, const PosContext&) { return customers(); });
    posSyncRoute(r, "GET", QStringLiteral("/accounts/payment"), QStringLiteral("pos.paymentAccounts"), kSell,
                 [this](const LanRequest&, const PosContext&) { return paymentAccounts(); });
    // Same item format as /items, limited to rows whose type is "service".
    posSyncRoute(r, "GET", QStringLiteral("/services"), QStringLiteral("pos.services"), kSell,
                 [this](const LanRequest&, const PosContext&) { return exportedItems(allItems(QStringLiteral("service"))); });
    list("/sell-fees", "pos.sellFees", [this] { return rowsOf(_database.feeHelper->findFees(true)); });
    list("/units", "pos.units", [this] { return rowsOf(_database.unitHelper->findUnits()); });
    list("/tables", "pos.tables", [this] { return rowsOf(_database.restaurantTableHelper->findTables()); });

    // The path /sales/open also fits the pattern /sales/<id> registered further down. Keep the
    // literal path ahead of it, since a router that takes the first match would otherwise look for
    // a sale with the id "open".
    posSyncRoute(r, "GET", QStringLiteral("/sales/open"), QStringLiteral("pos.openSales"), kSell,
                 [this](const LanRequest&, const PosContext&) { return openSales(); });
    posRoute(r, "POST", QStringLiteral("/sales/open"), QStringLiteral("pos.openSaleSave"), Guard::Full, kSell,
             [this](LanRequest q, PosContext c) { return saveOpenSale(std::move(q), std::move(c)); });
    posSyncRoute(r, "DELETE", QStringLiteral("/sales/open/<id>"), QStringLiteral("pos.openSaleDelete"), kSell,
                 [this](const LanRequest& q, const PosContext&) { return deleteOpenSale(q); });
    // Reading items takes the sell role, while writing them takes inventoryManage, so the two
    // /items routes differ in more than their method.
    posSyncRoute(r, "POST", QStringLiteral("/items"), QStringLiteral("pos.itemSave"), QStringLiteral("inventoryManage"),
                 [this](const LanRequest& q, const PosContext&) { return saveItem(q); });
    posSyncRoute(r, "POST", QStringLiteral("/price-previews"), QStringLiteral("pos.pricePreview"), kSell,
                 [this](const LanRequest& q, const PosContext&) { return savePricePreview(q); });
    // The role depends on the fields: the checkout completes an address with "sell" alone.
    posSyncRoute(r, "PATCH", QStringLiteral("/customers/<id>"), QStringLiteral("pos.customerPatch"), {},
                 [this](const LanRequest& q, const PosContext& c) { return patchCustomer(q, c); });
    posSyncRoute(r, "GET", QStringLiteral("/sessions/current"), QStringLiteral("pos.session"), {},
                 [this](const LanRequest&, const PosContext&) { return currentSession(); });
    // Any seller starts a shift; closing one is the right of whoever counts the drawer.
    posSyncRoute(r, "POST", QStringLiteral("/sessions/open"), QStringLiteral("pos.sessionOpen"), kSell,
                 [this](const LanRequest&, const PosContext& c) { return openSession(c); });
    posSyncRoute(r, "POST", QStringLiteral("/sessions/close"), QStringLiteral("pos.sessionClose"), QStringLiteral("closeSession"),
                 [this](const LanRequest&, const PosContext& c) { return closeSession(c); });
    posSyncRoute(r, "GET", QStringLiteral("/sales/<id>"), QStringLiteral("pos.saleFind"), kSell,
                 [this](const LanRequest& q, const PosContext&) { return findPostedSale(q); });
    posRoute(r, "POST", QStringLiteral("/sales"), QStringLiteral("pos.sales"), Guard::Full, kSell,
             [this](LanRequest q, PosContext c) { return postSale(std::move(q), std::move(c)); });
    return r;
}

// ---- linking and login ----

LanResponse WaiterServer::postLink(const LanRequest& request) {
    // Looked at before the body is parsed, so a peer over the limit gets no password compared,
    // whatever it sends.
    if (tooManyRefusals(request.peer)) return tooManyAttempts();
    const Json body = request.jsonObjectBody();
    const auto text = [&body](const char* key) { return textField(body, key).trimmed(); };
    const QString nickname = text("nickname");
    if (nickname.isEmpty()) return LanResponse::text(400, QStringLiteral("nickname required"));
    // Optional. Without it the search for a revoked terminal is skipped and registerTerminal is
    // given nullopt.
    const QString deviceUuid = text("deviceUuid");
    // A terminal is paired only with a manager's name and password typed on it.
    const auto username = body.find("username");
    // The password is taken raw while the name is trimmed: " sam " is looked up as "sam", but a
    // password typed with spaces is compared with them. Since it bypasses textField, its JSON type
    // has to be tested here before qstr reads it.
    const auto password = body.find("password");
    if (username == body.end() || password == body.end() || text("username").isEmpty() || !password->is_string())
        return LanResponse::text(401, logicText("lanPairingCredentialsRequired", QStringLiteral("pairing credentials required")));
    // Goes by the typed name and comes before the lookup, so while a user is held off even the
    // right password gets the held-off answer.
    if (auto held = userHeldOff(text("username"))) return *held;
    auto approver = userByUsername(text("username"));
    const QString refused = logicText("lanPairingRefused", QStringLiteral("pairing refused"));
    // An unknown name, a wrong password and a missing posManage right all give the same 403 text,
    // so the terminal cannot tell from the answer which of them it was.
    if (!approver) return refusedLogin(request, 403, refused);
    if (!approver->passwordMatches(qstr(*password))) {
        noteWrongPassword(approver->username);
        return refusedLogin(request, 403, refused);
    }
    // Noted as soon as the password matches, ahead of the role check: a user without posManage is
    // refused, but not counted as having mistyped the password.
    noteLoginSucceeded(approver->username);
    if (!userHas(*approver, QStringLiteral("posManage"))) return refusedLogin(request, 403, refused);

    // Has to be read before registerTerminal writes the terminal, or the earlier state is lost.
    // Only a text value counts as revoked; no row, or a row with a NULL revokedAt, leaves this
    // false.
    bool wasRevoked = false;
    if (!deviceUuid.isEmpty()) {
        const Json revokedAt = _database.database().queryValue("SELECT revokedAt FROM pos_terminals WHERE deviceUuid = ? LIMIT 1",
                                                               Json::array({deviceUuid.toStdString()}));
        wasRevoked = revokedAt.is_string();
    }
    auto [terminal, token] = _database.posTerminalHelper->registerTerminal(
        deviceUuid.isEmpty() ? std::nullopt : std::optional<QString>(deviceUuid), nickname, approver);
    // A revoked terminal is not turned away, as an approver with posManage has just vouched for
    // it. The log entry keeps who did so.
    if (wasRevoked) {
        appLogError(QStringLiteral("pos.link"), QStringLiteral("revoked terminal \"%1\" (%2) reinstated, approved by %3")
                                                    .arg(nickname, deviceUuid, approver->username));
    }
    Json primary = Json::object();
    const auto& device = _database.device;
    // Without a device record the keys are still sent, with null values, so the terminal finds the
    // same shape either way.
    primary["id"] = device ? nullableText(device->id) : Json();
    primary["companyName"] = device ? toJson(device->companyName) : Json();
    primary["shopName"] = device ? toJson(device->shopName) : Json();
    Json answer = Json::object();
    answer["terminal"] = terminal.toMap();
    answer["token"] = token.toStdString();
    answer["primaryDevice"] = std::move(primary);
    return LanResponse::json(answer);
}

// Opens a session on an already linked terminal. The plain token goes out in the answer, while the
// session is stored under the token's digest, so whatever looks a session up must digest the
// received token the same way.
LanResponse WaiterServer::postLogin(const LanRequest& request, const PosTerminal& terminal) {
    if (tooManyRefusals(request.peer)) return tooManyAttempts();
    auto checked = checkLogin(request, request.jsonObjectBody());
    // checkLogin gives either a ready refusal or the user. The reference taken next points into
    // checked, which must stay alive and unchanged until the answer is built.
    if (auto* refused = std::get_if<LanResponse>(&checked)) return *refused;
    const User& user = std::get<User>(checked);
    // Hex makes the random bytes plain text for JSON, at two characters a byte: the bytes 0x0A
    // 0xFF become "0aff".
    const QString token = QString::fromLatin1(platform::SecretProtector::randomBytes(kSessionTokenBytes).toHex());
    _sessions.insert(PosTerminal::digestToken(token), PosSession{user.id.value_or(QString()), terminal.id.value_or(QString()), now()});
    Json row = user.toMap();
    // User::toMap carries the password field, so it is removed before the row is sent. Any other
    // private field added to toMap would have to be erased here too.
    row.erase("password");
    Json answer = Json::object();
    answer["user"] = std::move(row);
    answer["sessionToken"] = token.toStdString();
    return LanResponse::json(answer);
}

// ---- catalog and reference data ----

LanResponse WaiterServer::config() const {
    // With no device record the tax rate is sent as 0 and the texts as null. saleAnswer differs:
    // there a missing rate is null.
    const auto& device = _database.device;
    Json out = Json::object();
    out["taxPerc"] = device ? Json(device->taxPerc) : Json(0);
    out["shopName"] = device ? toJson(device->shopName) : Json();
    out["shopNameEn"] = device ? nullableText(device->shopNameEn) : Json();
    out["address"] = device ? nullableText(device->address) : Json();
    out["currency"] = "SAR";
    return LanResponse::json(out);
}

LanResponse WaiterServer::users() {
    Json out = Json::array();
    // Each row is built from three named fields and not from toMap, so a new User field does not
    // reach the terminals by itself.
    for (const User& user : _database.userHelper->findUsers()) {
        out.push_back({{"_id", nullableText(user.id)}, {"name", user.name.toStdString()}, {"username", user.username.toStdString()}});
    }
    return LanResponse::json(out);
}

LanResponse WaiterServer::customers() const {
    Json out = Json::array();
    // Customers are the accounts directly under parent 125, the same test patchCustomer applies
    // before a change. An account nested deeper is not listed.
    for (const Account& a : _database.accounts) {
        if (a.parentNo == QStringLiteral("125")) out.push_back(a.toMap());
    }
    return LanResponse::json(out);
}

LanResponse WaiterServer::paymentAccounts() const {
    Json out = Json::array();
    // The conditions are joined in one test, so an account is listed once even when it meets two
    // of them, as 12101 does if its parent is 121.
    for (const Account& a : _database.accounts) {
        if (a.accountNo == QStringLiteral("12101") || a.accountNo == QStringLiteral("12102") || a.parentNo == QStringLiteral("121"))
            out.push_back(a.toMap());
    }
    return LanResponse::json(out);
}

// Takes the list by value because it empties the items while writing. An empty list gives "[]".
LanResponse WaiterServer::exportedItems(std::vector<Item> items) {
    // Written item by item: the whole catalog never exists as one JSON tree as well.
    std::string body = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The comma goes before every item but the first, so three items give [a,b,c] with none
        // trailing.
        if (i) body += ',';
        body += items[i].toExport().dump();
        // Releases the item and its units once their text is written, so the records shrink while
        // the body grows.
        items[i] = Item();
    }
    body += ']';
    // The body is finished JSON text, so LanResponse::json is not used and the content type has to
    // be set by hand.
    LanResponse response;
    response.body = QByteArray::fromStdString(body);
    response.setHeader("Content-Type", "application/json");
    return response;
}

// Reads the items, then the units, and joins them in memory: 1000 items take two queries, not
// 1001. Both queries must filter by the same type.
std::vector<Item> WaiterServer::allItems(const std::optional<QString>& type) {
    SqliteDatabase& db = _database.database();
    std::vector<Item> items;
    QHash<QString, std::size_t> position;
    const auto rows = type ? db.query("SELECT * FROM items WHERE type = ? ORDER BY rowid", Json::array({type->toStdString()}))
                           : db.query("SELECT * FROM items ORDER BY rowid");
    items.reserve(rows.size());
    for (const Json& row : rows) {
        items.push_back(Item::fromMap(row));
        // Keeps the index and not a pointer, so it stays right if the vector moves its storage. An
        // item without an id is listed but can be given no units.
        if (items.back().id) position.insert(*items.back().id, items.size() - 1);
    }
    // All units in one pass, placed on their items in table order.
    const auto units = type ? db.query("SELECT u.* FROM item_units u JOIN items i ON i.id = u.item WHERE i.type = ? ORDER BY u.rowid",
                                       Json::array({type->toStdString()}))
                            : db.query("SELECT * FROM item_units ORDER BY rowid");
    for (const Json& row : units) {
        ItemUnit unit = ItemUnit::fromMap(row);
        const auto found = position.constFind(unit.item);
        // A unit whose item is not in the list is left out without an error.
        if (found != position.constEnd()) items[*found].units.push_back(std::move(unit));
    }
    return items;
}

}  // namespace korvi
