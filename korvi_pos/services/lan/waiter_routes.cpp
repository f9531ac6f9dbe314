// The waiter router: what waiter devices read and post to take table orders, and the /ws channel
// on which a table's changes are announced. On the wire a line carries its discount and VAT for
// the whole line; an open order's stored lines carry them per unit, as every other road's do.
#include "korvi_pos/services/lan/received_sale_check.h"
#include "korvi_pos/services/lan/waiter_server.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/sales/restaurant_table_helper.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/device/permissions.h"

#include <QScopeGuard>
#include <QPointer>

#include <algorithm>

namespace korvi {

namespace {

// Optional values that are absent go out as null rather than being left out, so a device finds the
// same keys in each item.
Json itemToWire(const Item& item) {
    Json units = Json::array();
    for (const ItemUnit& u : item.units) {
        units.push_back({{"_id", nullableText(u.id)}, {"name", u.name.toStdString()}, {"nameEn", nullableText(u.nameEn)},
                         {"serialNo", u.serialNo.toStdString()}, {"qty", u.qty}, {"price", u.price}});
    }
    Json out = Json::object();
    out["_id"] = nullableText(item.id);
    out["name"] = item.name.toStdString();
    out["nameEn"] = nullableText(item.nameEn);
    out["image"] = nullableText(item.image);
    out["type"] = item.type.toStdString();
    out["unit"] = item.unit.toStdString();
    out["category"] = nullableText(item.category);
    out["categoryName"] = nullableText(item.categoryName);
    out["taxPerc"] = item.taxPerc;
    out["price"] = item.price ? Json(*item.price) : Json();
    out["qty"] = item.qty;
    out["units"] = std::move(units);
    return out;
}

// A missing key and an explicit null both mean no value, but a value of another type is refused
// with a 400 instead of being converted.
std::optional<QString> textOrNull(const Json& line, const char* key) {
    const auto found = line.find(key);
    if (found == line.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) throw LanRequestError(400, QStringLiteral("%1 must be text").arg(QString::fromLatin1(key)));
    return qstr(*found);
}

// More lenient than textOrNull: numeric text such as " 2.50 " is read as 2.5, and a missing, null
// or unreadable value becomes 0. Refusing is left to the later checks; a quantity of 0, for one,
// is turned down by checkLines.
double number(const Json& line, const char* key) {
    const auto found = line.find(key);
    if (found == line.end()) return 0;
    if (found->is_number()) return found->get<double>();
    if (found->is_string()) {
        bool ok = false;
        const double value = qstr(*found).trimmed().toDouble(&ok);
        return ok ? value : 0;
    }
    return 0;
}

// Only gives the line its shape. Whether the item, unit, price and discount hold is decided later
// by checkLines and priceLines.
SellItem lineFromWire(const Json& wire) {
    if (!wire.is_object()) throw LanRequestError(400, QStringLiteral("JSON object expected"));
    SellItem line;
    // The item's id is accepted under either key, and "item" wins when both are sent.
    line.item = wire.contains("item") ? textField(wire, "item") : textField(wire, "itemId");
    line.category = textField(wire, "category");
    line.unit = textField(wire, "unit");
    line.unitName = textField(wire, "unitName");
    line.name = textField(wire, "name");
    line.nameEn = textOrNull(wire, "nameEn");
    line.unitNameEn = textOrNull(wire, "unitNameEn");
    line.qty = number(wire, "qty");
    line.price = number(wire, "price");
    // Read for completeness only: priceLines replaces it with the tax from the item's own rate.
    line.tax = number(wire, "tax");
    line.discount = number(wire, "discount");
    // Extras that are not an array are ignored, while an entry in the array that is not text
    // refuses the request.
    if (const auto extras = wire.find("extras"); extras != wire.end() && extras->is_array()) {
        for (const Json& e : *extras) {
            if (!e.is_string()) throw LanRequestError(400, QStringLiteral("extras must be text"));
            line.extras << qstr(e);
        }
    }
    return line;
}

// Lines of one item, unit and set of add-ons are one line of the order.
QString orderLineKey(const SellItem& line) {
    // Sorted in a copy, so add-ons chosen in a different order give the same key while the line
    // keeps its own order. The control character between the parts keeps neighbouring ids from
    // running together.
    QStringList addOns = line.extras;
    std::sort(addOns.begin(), addOns.end());
    const QChar separator(0x1f);
    return line.item + separator + line.unit + separator + addOns.join(separator);
}

}  // namespace

// The handlers capture this, so the router must not be used after the server is gone. The reading
// routes and the login answer directly through sync(), while the two posts are coroutines that
// suspend during checking and storing.
LanRouter WaiterServer::buildRouter() {
    LanRouter r;
    // What a waiter device needs to log in is open; the rest serves a waiter who may sell.
    const QString open, sell = QStringLiteral("sell");
    waiterRoute(r, "GET", QStringLiteral("/config"), QStringLiteral("config"), open, sync([this](const LanRequest&) { return config(); }));
    waiterRoute(r, "GET", QStringLiteral("/users"), QStringLiteral("users"), open, sync([this](const LanRequest&) { return users(); }));
    waiterRoute(r, "POST", QStringLiteral("/login"), QStringLiteral("login"), open, sync([this](const LanRequest& q) { return waiterLogin(q); }));
    waiterRoute(r, "GET", QStringLiteral("/tables"), QStringLiteral("tables"), sell, sync([this](const LanRequest&) { return waiterTables(); }));
    waiterRoute(r, "GET", QStringLiteral("/categories"), QStringLiteral("categories"), sell, sync([this](const LanRequest&) { return waiterCategories(); }));
    waiterRoute(r, "GET", QStringLiteral("/items"), QStringLiteral("items"), sell, sync([this](const LanRequest& q) { return waiterItems(q); }));
    waiterRoute(r, "GET", QStringLiteral("/adds-items"), QStringLiteral("adds-items"), sell, sync([this](const LanRequest&) { return waiterAddItems(); }));
    // The request is handed over by value because the coroutine outlives this call; a reference
    // would dangle after the first suspension.
    waiterRoute(r, "POST", QStringLiteral("/items"), QStringLiteral("postItems"), sell, [this](LanRequest q) { return postWaiterItems(std::move(q)); });
    waiterRoute(r, "POST", QStringLiteral("/invoice"), QStringLiteral("postInvoice"), sell, [this](LanRequest q) { return postInvoice(std::move(q)); });
    return r;
}

LanResponse WaiterServer::waiterLogin(const LanRequest& request) {
    // Asked before the credentials are looked at, so a device with too many refused attempts is
    // turned away even if the next login is right.
    if (tooManyRefusals(request.peer)) return tooManyAttempts();
    auto checked = checkLogin(request, request.jsonObjectBody());
    if (auto* refused = std::get_if<LanResponse>(&checked)) return *refused;
    const User& user = std::get<User>(checked);
    // Ties the user to the device's address. The posting routes later ask waiterUser for the user
    // of that address instead of asking for credentials again.
    if (user.id) noteWaiterLogin(request.peer, *user.id);
    return LanResponse::json({{"_id", nullableText(user.id)}, {"name", user.name.toStdString()}, {"username", user.username.toStdString()}});
}

// One query serves the whole list instead of one per line. Each item is asked for once however
// many lines name it, and every id gets an entry in the result, even without a row in the catalog.
QHash<QString, double> WaiterServer::itemRates(const std::vector<SellItem>& lines) {
    QHash<QString, double> rates;
    QStringList ids;
    for (const SellItem& line : lines) {
        if (!rates.contains(line.item)) {
            rates.insert(line.item, 0);  // an unknown item is rated 0
            ids << line.item;
        }
    }
    if (ids.isEmpty()) return rates;
    Json args = Json::array();
    std::string marks;
    for (const QString& id : ids) {
        args.push_back(id.toStdString());
        // Builds one placeholder per id, so three ids give "?,?,?" and the ids themselves travel
        // as bound values.
        marks += marks.empty() ? "?" : ",?";
    }
    for (const Json& row : helpers::inListRows(_database.database(), "SELECT id, taxPerc FROM items WHERE id IN (" + marks + ")", ids.size(), args)) {
        // A row without a numeric rate keeps the 0 entered above.
        if (row["taxPerc"].is_number()) rates[qstr(row["id"])] = row["taxPerc"].get<double>();
    }
    return rates;
}

void WaiterServer::priceWaiterOrder(Sell& order, const QHash<QString, double>& rates) {
    // The order's figures are made from its lines by the store.
    for (SellItem& line : order.items) line.tax = line.price * rates.value(line.item, 0) / 100;
}

// Copies an open order's lines for the sale that bills it. The line ids and the invoice id belong
// to the order's own rows, so they are dropped, and the tax is set again from the items' current
// rates. The order itself is not changed.
std::vector<SellItem> WaiterServer::saleLinesOf(const Sell& order) {
    const QHash<QString, double> rates = itemRates(order.items);
    std::vector<SellItem> lines;
    for (const SellItem& l : order.items) {
        SellItem line = l;
        line.id.reset();
        line.invoiceId.clear();
        line.tax = line.price * rates.value(line.item, 0) / 100;
        lines.push_back(std::move(line));
    }
    return lines;
}

Json WaiterServer::broadcastLines(const Sell* order) {
    // No order is announced as null, which is not the same as an empty list.
    if (!order) return Json();
    Json lines = Json::array();
    for (const SellItem& l : order->items) {
        lines.push_back({{"item", l.item.toStdString()}, {"name", l.name.toStdString()}, {"qty", l.qty}, {"price", l.price}});
    }
    return lines;
}

// Lists each table, with or without an order: a free one has an empty items list and a null
// openSaleId.
LanResponse WaiterServer::waiterTables() {
    const auto tables = _database.restaurantTableHelper->findTables();
    // The most recently changed open order of each table (the list comes newest first).
    QHash<QString, Sell> orders;
    for (Sell& order : _database.salesHelper->findOpenSales()) {
        // The list comes newest first, so the first order seen for a table is kept and older ones
        // are skipped. The order is moved out, which is fine because the list is not read again.
        if (order.tableId && !orders.contains(*order.tableId)) orders.insert(*order.tableId, std::move(order));
    }
    Json out = Json::array();
    for (const RestaurantTable& table : tables) {
        const QString id = table.id.value_or(QString());
        const auto order = orders.constFind(id);
        Json lines = Json::array();
        if (order != orders.constEnd()) {
            // Turns the stored per-unit amounts into amounts for the whole line, as devices expect
            // them. The result has one entry per item in the same order, so the loop below uses
            // one index for both.
            const SaleCents cents = saleCents(order->items, {});
            for (size_t i = 0; i < order->items.size(); ++i) {
                const SellItem& l = order->items[i];
                Json extras = Json::array();
                for (const QString& e : l.extras) extras.push_back(e.toStdString());
                Json line = Json::object();
                line["_id"] = l.id.value_or(QString()).toStdString();
                line["item"] = l.item.toStdString();
                line["category"] = l.category.toStdString();
                line["name"] = l.name.toStdString();
                line["nameEn"] = nullableText(l.nameEn);
                line["qty"] = l.qty;
                line["price"] = l.price;
                line["tax"] = money::fromCents(cents.lines[i].tax);
                line["discount"] = money::fromCents(cents.lines[i].discount);
                line["unit"] = l.unit.toStdString();
                line["unitName"] = l.unitName.toStdString();
                line["unitNameEn"] = nullableText(l.unitNameEn);
                line["extras"] = std::move(extras);
                lines.push_back(std::move(line));
            }
        }
        Json row = Json::object();
        row["_id"] = id.toStdString();
        row["name"] = table.name.toStdString();
        row["nameEn"] = nullableText(table.nameEn);
        row["reorderIndex"] = table.reorderIndex;
        row["items"] = std::move(lines);
        row["openSaleId"] = order != orders.constEnd() ? nullableText(order->id) : Json();
        out.push_back(std::move(row));
    }
    return LanResponse::json(out);
}

LanResponse WaiterServer::waiterCategories() {
    Json out = Json::array();
    for (const Category& c : _database.categoryHelper->findCategories()) {
        // Categories that are not for selling are left out, as a waiter has no use for them when
        // taking an order.
        if (c.type != QStringLiteral("sellOnly") && c.type != QStringLiteral("sellAndPurchase")) continue;
        out.push_back({{"_id", nullableText(c.id)}, {"name", c.name.toStdString()}, {"nameEn", nullableText(c.nameEn)},
                       {"image", nullableText(c.image)}, {"type", c.type.toStdString()}});
    }
    return LanResponse::json(out);
}

LanResponse WaiterServer::waiterItems(const LanRequest& request) {
    // Tells a missing parameter from an empty one: without it everything is listed, while an empty
    // category picks the items that have none.
    const bool filtered = request.query.hasQueryItem(QStringLiteral("category"));
    const QString category = request.queryValue(QStringLiteral("category"));
    Json out = Json::array();
    for (const Item& item : allItems()) {
        if (filtered && item.category.value_or(QString()) != category) continue;
        out.push_back(itemToWire(item));
    }
    return LanResponse::json(out);
}

// These are the items whose ids belong in a line's extras: priceLines looks an add-on up under the
// same type, so an id from the other list would add nothing to the expected price.
LanResponse WaiterServer::waiterAddItems() {
    Json out = Json::array();
    for (const Item& item : allItems(QStringLiteral("add"))) out.push_back(itemToWire(item));
    return LanResponse::json(out);
}

// Returns the lock that puts posts and bills for one table in line, making it on first use. It is
// held through a pointer so that its address stays the same when the container grows while
// coroutines wait on it. Every id passed in gets a lock of its own, so callers must not pass ids
// that name no table.
FifoLock& WaiterServer::tableTurn(const QString& tableId) {
    std::unique_ptr<FifoLock>& turn = _tableTurns[tableId];
    if (!turn) turn = std::make_unique<FifoLock>();
    return *turn;
}

// Adds the posted lines to the table's open order, or starts one. The request is read and checked
// first without holding the table's turn; the turn is then taken for reading the order, merging
// into it and storing it. The server may be destroyed during any co_await, so self is tested after
// each before a member is touched.
QCoro::Task<LanResponse> WaiterServer::postWaiterItems(LanRequest request) {
    const QString tableId = request.queryValue(QStringLiteral("table")).trimmed();
    if (tableId.isEmpty()) co_return LanResponse::text(400, QStringLiteral("table query param required"));
    const Json body = request.jsonBody();
    if (!body.is_array()) throw LanRequestError(400, QStringLiteral("JSON array expected"));
    // Checked this early so that an unknown id neither costs a check of the lines nor creates a
    // lock in tableTurn.
    if (!_database.restaurantTableHelper->findTable(tableId)) co_return LanResponse::text(404, QStringLiteral("table not found"));
    refuseTooManyLines(body.size());
    // Shared between this coroutine and the job on the reader's thread, which writes the tax into
    // the lines. The coroutine reads them again only once the job is done, so the two do not use
    // them at the same time.
    auto posted = std::make_shared<std::vector<SellItem>>();
    for (const Json& wire : body) posted->push_back(lineFromWire(wire));
    const std::optional<User> poster = waiterUser(request.peer);
    // The lines are checked and priced off the event loop.
    const QPointer<WaiterServer> self(this);
    auto checking = checkOffLoop<std::optional<SaleRefusal>>(readers(), ShopPricing::of(_database), [posted, poster](ReceivedSaleCheck& check) {
        if (auto refused = check.checkLines(*posted, ReceivedSaleCheck::LineForm::Waiter)) return refused;
        // Without a known user for the device a null pointer is passed, and then nobody has the
        // right to change prices or give extra discounts.
        return check.priceLines(*posted, poster ? &*poster : nullptr, ReceivedSaleCheck::LineForm::Waiter);
    });
    const std::optional<SaleRefusal> refused = co_await std::move(checking);
    if (!self) co_return closing();
    if (refused) co_return LanResponse::text(refused->status, refused->text);
    // Checked in the waiter's form, stored per unit.
    for (SellItem& line : *posted) line.discount = unitDiscountOfWhole(line.discount, line.qty);
    // Two posts for one table must not read the same order and each store their own version, or
    // the lines of one would be lost. The turn is held from here until the order is stored.
    FifoLock::Guard merging = co_await tableTurn(tableId).acquire();
    // A server gone while this post waited or stored took its lock with it: nothing is given back.
    const auto lockGone = qScopeGuard([&] {
        // The scope guard is declared after the lock's guard, so it runs first on the way out and
        // stops that guard from releasing a lock that no longer exists.
        if (!self) merging.abandon();
    });
    if (!self) co_return closing();
    // The table may have gone meanwhile.
    const auto table = _database.restaurantTableHelper->findTable(tableId);
    if (!table) co_return LanResponse::text(404, QStringLiteral("table not found"));

    // Read only once the turn is held, so it includes what the posts ahead in line have stored.
    auto current = _database.salesHelper->findOpenSaleForTable(tableId);
    Sell order;
    if (current) {
        order = std::move(*current);
    } else {
        // The new order belongs to the user signed in on the primary, if there is one, not to the
        // waiter who posted. Cash is only a starting type, since postInvoice sets the sale's type
        // from its own request.
        order.id = BsonId::generate();
        order.type = QStringLiteral("Cash");
        order.user = _database.user ? _database.user->id.value_or(QString()) : QString();
        order.userName = _database.user ? _database.user->name : QString();
        order.createdAt = DateTime::now();
        order.tableId = tableId;
        order.tableName = table->name;
        order.orderType = QStringLiteral("dineIn");
        order.status = QStringLiteral("open");
    }
    // Each line joins the first of the order's lines like it, if there is one.
    QHash<QString, std::size_t> lineOf;
    for (std::size_t i = 0; i < order.items.size(); ++i) {
        const QString key = orderLineKey(order.items[i]);
        // If the stored order already has several lines alike, the first one takes the additions
        // and the others stay as they are.
        if (!lineOf.contains(key)) lineOf.insert(key, i);
    }
    for (SellItem& line : *posted) {
        const QString key = orderLineKey(line);
        if (const auto same = lineOf.constFind(key); same != lineOf.cend()) {
            // Only the quantity is added, so the line already there keeps its own price and
            // per-unit discount.
            order.items[*same].qty += line.qty;
        } else {
            // The size before the append is the index the new line will have. Entering it lets a
            // later line of the same post join this one.
            lineOf.insert(key, order.items.size());
            order.items.push_back(std::move(line));
        }
    }
    // Counted again because the order's earlier lines come on top: a post within the limit can
    // still take the order over it.
    refuseTooManyLines(order.items.size());
    // Lines merged with the order's stay within a line's quantity.
    for (const SellItem& line : order.items) {
        // Each part may be within bounds while the sum is not: 600,000 on the order plus 500,000
        // posted is over the limit of a million. The order is still a local copy here, so refusing
        // leaves the stored one as it was.
        if (line.qty <= ReceivedSaleCheck::kMaxQty) continue;
        const QString name = line.name.isEmpty() ? line.item : line.name;
        co_return LanResponse::text(400, logicText("lanSaleAmountInvalid", QStringLiteral("Invalid amount or quantity in ") + name, {name}));
    }
    try {
        // Covers the older lines as well, so the whole order is stored with the items' current
        // rates.
        priceWaiterOrder(order, itemRates(order.items));
        // The order is moved away here, so everything below uses the stored copy that comes back.
        auto storing = _database.salesHelper->storeOpenSale(std::move(order));
        const std::optional<Sell> stored = co_await std::move(storing);
        if (!self) co_return closing();
        // The order is stored, so the next post for the table may go on. What follows uses only
        // local values and needs no turn.
        merging.release();
        broadcast({{"_id", tableId.toStdString()}, {"name", table->name.toStdString()}, {"items", broadcastLines(stored ? &*stored : nullptr)}});
        co_return LanResponse::json({{"tableId", tableId.toStdString()},
                                     {"openSaleId", stored ? nullableText(stored->id) : Json()},
                                     {"itemsCount", stored ? stored->items.size() : 0}});
    } catch (const SqliteError& e) {
        // The database's own message goes to the log, and the device gets a general text instead.
        appLogError(QStringLiteral("waiter-server.postItems"), QString::fromUtf8(e.what()));
        co_return LanResponse::text(500, QStringLiteral("waiter.postItems: database error"));
    }
}

// Turns a table's open order into a finished sale. The lines and prices come from the stored
// order; the request body only adds the payment, the customer and the order type. The check runs
// over a reader's connection and the store follows, all within the table's turn, so no lines can
// be added to an existing table's order while it is being billed.
QCoro::Task<LanResponse> WaiterServer::postInvoice(LanRequest request) {
    const QString tableId = request.queryValue(QStringLiteral("table")).trimmed();
    const QString userId = request.queryValue(QStringLiteral("user")).trimmed();
    if (tableId.isEmpty() || userId.isEmpty()) co_return LanResponse::text(400, QStringLiteral("table + user query params required"));
    const Json body = request.jsonObjectBody();
    // A missing table is not refused yet: an order can still be open under the id of a table that
    // has since been removed, and it can be billed all the same.
    const auto table = _database.restaurantTableHelper->findTable(tableId);
    // The waiter who logged in on this device sells: anyone else named, or one without the
    // right, does not.
    const auto waiter = waiterUser(request.peer, userId);
    if (!waiter) co_return LanResponse::text(401, logicText("lanWaiterLoginRequired", QStringLiteral("Log in on this device first")));
    if (!userHas(*waiter, QStringLiteral("sell"))) co_return LanResponse::text(403, QStringLiteral("role sell required"));
    const QPointer<WaiterServer> self(this);
    // An id of no table shares one turn: the turns kept stay as many as the tables. (The key is a
    // local: a temporary inside a co_await expression is not safe with every compiler.)
    const QString turnKey = table ? tableId : QString();
    FifoLock& turn = tableTurn(turnKey);
    FifoLock::Guard paying = co_await turn.acquire();
    // A server gone while this bill waited or was stored took its lock with it.
    const auto lockGone = qScopeGuard([&] {
        // As in postWaiterItems, this runs before the lock's own guard and keeps it from touching
        // a lock that was destroyed with the server.
        if (!self) paying.abandon();
    });
    if (!self) co_return closing();
    // Looked up after the wait, so lines posted by those ahead in line are on the bill.
    const auto order = _database.salesHelper->findOpenSaleForTable(tableId);
    if (!order || !order->id) co_return LanResponse::text(404, QStringLiteral("no open sale for this table"));

    Sell sale;
    sale.createdAt = DateTime::now();
    sale.lastModified = sale.createdAt;
    // The order's lines are already per unit and were checked when they were posted, so they do
    // not go through checkLines or priceLines again.
    sale.items = saleLinesOf(*order);
    const QString type = textField(body, "type");
    sale.type = type.isEmpty() ? QStringLiteral("Cash") : type;
    // Left out, both amounts are 0, and checkPayment fills in the one the type calls for: a Cash
    // sale of 23.00 without "cash" gets 23.00. A Dual sale has to state amounts that add up.
    sale.cash = number(body, "cash");
    sale.ePayment = number(body, "ePayment");
    // "paid" wins over "total". With neither key the amount stays unset, which checkPayment treats
    // differently from a 0.
    if (body.contains("paid")) sale.paid = number(body, "paid");
    else if (body.contains("total")) sale.paid = number(body, "total");
    const QString customer = textField(body, "customer");
    if (!customer.isEmpty()) sale.customer = customer;
    const QString orderType = textField(body, "orderType");
    sale.orderType = orderType.isEmpty() ? QStringLiteral("dineIn") : orderType;
    sale.user = userId;
    sale.userName = waiter->name;
    // For a removed table the sale is stored without a table.
    if (table) {
        sale.tableId = table->id;
        sale.tableName = table->name;
    }
    sale.waiter = waiter->id;
    sale.waiterName = waiter->name;
    sale.status = QStringLiteral("closed");
    // Its figures, payment and customer are checked off the event loop; the sale writer checks
    // stock and the credit limit against the stored rows.
    auto checking = checkOffLoop<std::variant<Sell, SaleRefusal>>(
        readers(), ShopPricing::of(_database), [sale = std::make_shared<Sell>(std::move(sale))](ReceivedSaleCheck& check) -> std::variant<Sell, SaleRefusal> {
            // The figures come first, since checkPayment compares the payment with sale->total.
            const SaleFigures figures = ReceivedSaleCheck::figuresOf(sale->items, sale->fees);
            sale->total = figures.total;
            sale->tax = figures.tax;
            sale->discount = figures.discount;
            if (auto refused = check.checkPayment(*sale)) return *refused;
            if (auto refused = check.checkCustomer(*sale)) return *refused;
            return std::move(*sale);
        });
    auto checked = co_await std::move(checking);
    if (!self) co_return closing();
    if (const auto* refused = std::get_if<SaleRefusal>(&checked)) co_return LanResponse::text(refused->status, refused->text);
    // Tells the store which open order this sale settles. It is copied into a local that lives in
    // the coroutine until the storing is over.
    const QString orderId = *order->id;
    auto storing = _database.salesHelper->storeReceivedSale(std::get<Sell>(std::move(checked)), orderId);
    SalesHelper::SaleOutcome outcome = co_await std::move(storing);
    if (!self) co_return closing();
    // Nothing was stored in this case, so the table is not announced as free, and the device is
    // told the reasons.
    if (!outcome.stored) co_return refusedSale(outcome.refusals, outcome.conflict);
    const Sell& stored = *outcome.stored;
    // The empty list tells the connected devices that the table has no open lines any more.
    broadcast({{"_id", tableId.toStdString()}, {"name", table ? table->name.toStdString() : std::string()}, {"items", Json::array()}});
    co_return LanResponse::json({{"_id", nullableText(stored.id)}, {"invoiceNo", stored.invoiceNo.toStdString()}, {"total", stored.total}});
}

}  // namespace korvi
