// The terminal routes that change the primary's data: sales through the primary's own sale road,
// open orders, items, quotations, customers' data and cashier shifts.
#include "korvi_pos/import_export/catalog_row_rules.h"
#include "korvi_pos/services/lan/received_sale_check.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/sales/price_preview.h"
#include "korvi_shared/sales/session.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/sales/price_preview_helper.h"
#include "korvi_shared/sales/restaurant_table_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/sales/session_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_pos/services/lan/waiter_server.h"
#include "korvi_shared/device/permissions.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace korvi {

namespace {

// A sale of a body: the row form, its lines read one by one from "items".
Sell saleOf(const Json& body) {
    // The returned texts are dropped: these calls are made for textField's own check of each
    // value, before Sell::fromMap reads the same fields. The lines get the same treatment below.
    for (const char* key : {"id", "type", "status", "customer", "customerName", "tableId", "orderType"}) textField(body, key);
    Json head = body;
    // The lines are taken out so that the head is read without them. They are added one at a time
    // further down, after their number has been checked.
    head.erase("items");
    Sell sale = Sell::fromMap(head);
    sale.items.clear();
    // A body with no "items", or with something other than a list there, gives a sale without
    // lines and no error at this point.
    if (const auto lines = body.find("items"); lines != body.end() && lines->is_array()) {
        // Comes before the first line is read, so an overlong list costs no parsing into SellItem.
        refuseTooManyLines(lines->size());
        for (const Json& line : *lines) {
            if (!line.is_object()) throw LanRequestError(400, QStringLiteral("JSON object expected"));
            for (const char* key : {"item", "unit", "name", "nameEn", "unitName", "unitNameEn", "category"}) textField(line, key);
            sale.items.push_back(SellItem::fromMap(line));
        }
    }
    return sale;
}

// What a peer may say of a sale or order: its lines, fees, customer, table and payment. Numbers,
// e-invoice and sync fields, times and names are the primary's to set.
Sell peerSale(const Json& body) {
    // The head is copied field by field into a fresh Sell, so a new field of Sell stays out until
    // it is named here. The user and the table name are left for the callers and nameTable to
    // fill.
    Sell sent = saleOf(body);
    Sell sale;
    sale.id = sent.id;
    sale.customer = sent.customer;
    sale.type = sent.type;
    sale.cash = sent.cash;
    sale.ePayment = sent.ePayment;
    sale.tax = sent.tax;
    sale.discount = sent.discount;
    sale.total = sent.total;
    sale.paid = sent.paid;
    sale.tableId = sent.tableId;
    sale.orderType = sent.orderType;
    sale.status = sent.status;
    sale.fees = std::move(sent.fees);
    // One clock reading serves the sale and its lines, so their times agree exactly.
    sale.createdAt = DateTime::now();
    sale.lastModified = sale.createdAt;
    for (SellItem& line : sent.items) {
        // Lines work the other way round from the head: they are taken over whole and the
        // primary's own fields are cleared. A new SellItem field that a peer must not set has to
        // be reset here.
        line.id.reset();
        line.invoiceId.clear();
        line.syncStatus = 0;
        line.lastModified = sale.createdAt;
        sale.items.push_back(std::move(line));
    }
    return sale;
}

// Sell::toMap is given its lines here explicitly, each written with the sale's id. A sale without
// an id gives its lines an empty one.
Json withLines(const Sell& sale) {
    Json row = sale.toMap();
    Json lines = Json::array();
    for (const SellItem& line : sale.items) lines.push_back(line.toMap(sale.id.value_or(QString())));
    row["items"] = std::move(lines);
    return row;
}

// Image paths name a file inside the program's own folder, nothing else.
bool isOwnFileName(const QString& path) {
    // An empty path means the item has no image and is accepted.
    if (path.isEmpty()) return true;
    if (path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char(':')) || path.startsWith(QLatin1Char('/'))) return false;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        // Whole parts are compared: "img/a.png" and "a..b.png" pass, while "../a.png", "./a.png",
        // "img//a.png" and "img/" are refused, the last two for an empty part.
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String(".")) return false;
    }
    return true;
}

// The closed list of keys patchCustomer takes; any other key fails the whole request. A name added
// here falls under the "customers" role, because only "address" is singled out for "sell".
const QSet<QString>& patchableCustomerFields() {
    static const QSet<QString> fields{QStringLiteral("address"), QStringLiteral("phone"), QStringLiteral("taxNo"),
                                      QStringLiteral("name")};
    return fields;
}

}  // namespace

// Callers read nullopt as "nothing stored under this id". A stored value that is not text comes
// back as an empty string, which counts as stored but not as open.
std::optional<QString> WaiterServer::storedStatus(const QString& saleId) {
    const Json status = _database.database().queryValue("SELECT status FROM sales WHERE id = ? LIMIT 1",
                                                        Json::array({saleId.toStdString()}));
    if (status.is_null()) return std::nullopt;
    return status.is_string() ? qstr(status) : QString();
}

namespace {

// A device that signs its sales' e-invoices.
bool signsEInvoices(const std::optional<Device>& device) {
    // Needs both the key and the certificate, present and not empty. The order of the tests
    // matters: each dereference is covered by the check before it.
    return device && device->zatcaPrivateKey && !device->zatcaPrivateKey->isEmpty() && device->zatcaCertificate &&
           !device->zatcaCertificate->isEmpty();
}

}  // namespace

// Shared by a new sale, a repeated one and a lookup, so a terminal gets the same fields in each
// case. The "zatcaQr" key is always there and is null when the device does not sign, the sale has
// no id or no QR is recorded.
Json WaiterServer::saleAnswer(const Sell& stored) {
    Json answer = stored.toMap();
    // The QR of the e-invoice made for this sale, never one signed anew.
    Json qr;
    const auto& device = _database.device;
    if (signsEInvoices(device) && stored.id) {
        if (const QString recordQr = _database.zatcaInvoices().qrOf(*stored.id); !recordQr.isEmpty()) qr = toJson(recordQr);
    }
    answer["zatcaQr"] = qr;
    // Taken from the device record as it is now, not as it was when the sale was made: after a
    // change of shop name, an older sale is answered with the new one.
    Json seller = Json::object();
    seller["shopName"] = device ? toJson(device->shopName) : Json();
    seller["shopNameEn"] = device ? nullableText(device->shopNameEn) : Json();
    seller["taxNo"] = device ? nullableText(device->taxNo) : Json();
    seller["address"] = device ? nullableText(device->address) : Json();
    seller["taxPerc"] = device ? Json(device->taxPerc) : Json();
    answer["seller"] = std::move(seller);
    return answer;
}

// The table's name comes from the stored table, never from the peer. An id that is empty or
// unknown is dropped without an error: postSale then goes on without a table, while saveOpenSale
// refuses the order for lack of one.
void WaiterServer::nameTable(Sell& sale) {
    const QString id = sale.tableId.value_or(QString()).trimmed();
    const auto table = id.isEmpty() ? std::nullopt : _database.restaurantTableHelper->findTable(id);
    if (table) {
        sale.tableName = table->name;
    } else {
        sale.tableId.reset();
        sale.tableName.reset();
    }
}

// Request and context are taken by value because the coroutine suspends and resumes after its
// caller has returned; references could dangle by then. The sale is matched against stored ids,
// checked and priced by a reader, stored by the writer, and answered from the stored form.
QCoro::Task<LanResponse> WaiterServer::postSale(LanRequest request, PosContext context) {
    Sell sale = peerSale(request.jsonObjectBody());
    nameTable(sale);
    // The seller is whoever logged in on the terminal, not what the body claims.
    sale.user = context.user.id.value_or(QString());
    sale.userName = context.user.name;
    // Only a sale that brings its own id can be recognised as a repeat. Without one, each post is
    // handled as a new sale.
    if (sale.id && !sale.id->isEmpty()) {
        const auto status = storedStatus(*sale.id);
        // An open order is not turned into a sale under its own id, so the terminal has to post
        // the payment of an order under another one.
        if (status == QStringLiteral("open")) co_return LanResponse::text(409, QStringLiteral("not a sale: the id is an open order"));
        // A sale posted again (an answer lost on the way) is answered from the stored one.
        if (status) {
            const auto stored = _database.salesHelper->findSale(*sale.id);
            // Both the seller and the content must match. If the first answer was lost, the second
            // post gets the stored sale with nothing stored twice; a different cart under the same
            // id gets 409.
            if (stored && stored->user == sale.user && ReceivedSaleCheck::isRepeatOf(*stored, sale)) {
                // Stored but never signed (the primary stopped in between): its e-invoice is made
                // now, after any other left so, for the answer's QR.
                if (signsEInvoices(_database.device) && stored->id && !_database.zatcaInvoices().find(*stored->id)) {
                    const QPointer<WaiterServer> self(this);
                    // Lives in the coroutine's frame, so the list lasts until the signing has
                    // finished.
                    std::vector<Sell> toSign;
                    toSign.push_back(*stored);
                    QFuture<void> signing = _database.prepareZatcaInvoices(toSign);
                    co_await signing;
                    // The event loop runs during a co_await and the server may be destroyed
                    // meanwhile. After each one self is tested before this or _database is used
                    // again.
                    if (!self) co_return closing();
                }
                // The QR is looked up afresh in saleAnswer, so an invoice made just now is
                // included; if there is still none, the sale is answered with a null QR.
                co_return LanResponse::json(saleAnswer(*stored));
            }
            co_return LanResponse::text(409, logicText("lanSaleIdTaken", QStringLiteral("Another sale is stored under this id")));
        }
    }
    // Checked off the event loop, then stored by the sale writer, which checks stock and the
    // credit limit against the stored rows.
    const QPointer<WaiterServer> self(this);
    // The pricing data is gathered here, before the check leaves the event loop, so the check need
    // not read _database for it. The shared pointer lets the lambda be copied without copying the
    // sale, and lets it move the sale out although the lambda is not mutable. From here on sale is
    // moved from; only checked may be used.
    auto checking = checkOffLoop<std::variant<Sell, SaleRefusal>>(
        readers(), ShopPricing::of(_database),
        [sale = std::make_shared<Sell>(std::move(sale)), seller = context.user](ReceivedSaleCheck& check) {
            return check.checkSale(std::move(*sale), seller);
        });
    auto checked = co_await std::move(checking);
    if (!self) co_return closing();
    // The check gives either the sale to store or a refusal with its own status and text, so a
    // refused sale never reaches the writer.
    if (const auto* refused = std::get_if<SaleRefusal>(&checked)) co_return LanResponse::text(refused->status, refused->text);
    auto storing = _database.salesHelper->storeReceivedSale(std::get<Sell>(std::move(checked)));
    SalesHelper::SaleOutcome outcome = co_await std::move(storing);
    if (!self) co_return closing();
    // The writer can still refuse what the check let through, since the stored rows may have
    // changed in between.
    if (!outcome.stored) co_return refusedSale(outcome.refusals, outcome.conflict);
    co_return LanResponse::json(saleAnswer(*outcome.stored));
}

// Returned when the server object may already be gone, so it must not read any member.
LanResponse WaiterServer::closing() { return LanResponse::text(503, QStringLiteral("the server is closing")); }

// Only the first refusal's message is sent. A lack of stock reported with conflict set gives 409,
// and the same list without it gives 400.
LanResponse WaiterServer::refusedSale(const std::vector<MessageData>& refusals, bool conflict) {
    // What the writer refuses against the stored books (stock, a credit limit) is a conflict; the
    // rest is a sale it cannot take.
    if (refusals.empty()) return LanResponse::text(409, logicText("lanSaleRefused", QStringLiteral("The primary refused the sale")));
    return LanResponse::text(conflict ? 409 : 400, refusals.front().message);
}

// An open order is answered with 404 just like an unknown id, so a terminal cannot take an unpaid
// order for a posted sale. An empty id is turned away without a query.
LanResponse WaiterServer::findPostedSale(const LanRequest& request) {
    const QString id = request.params.value(QStringLiteral("id")).trimmed();
    const auto status = id.isEmpty() ? std::nullopt : storedStatus(id);
    const auto stored = status && *status != QStringLiteral("open") ? _database.salesHelper->findSale(id) : std::nullopt;
    if (!stored) return LanResponse::text(404, QStringLiteral("sale not found"));
    // With the stored lines and fees, so that the terminal can tell whether its cart is the one
    // stored and print what the books hold.
    Json body = saleAnswer(*stored);
    Json lines = Json::array();
    for (const SellItem& line : stored->items) lines.push_back(line.toMap(id));
    body["items"] = std::move(lines);
    Json fees = Json::array();
    for (const SellFee& fee : stored->fees) fees.push_back(fee.toServerSubdoc());
    body["fees"] = std::move(fees);
    return LanResponse::json(body);
}

// Lists the open orders with their lines whoever entered them; the asking user plays no part.
LanResponse WaiterServer::openSales() {
    Json out = Json::array();
    for (const Sell& order : _database.salesHelper->findOpenSales()) out.push_back(withLines(order));
    return LanResponse::json(out);
}

// Unlike a posted sale, an order may be saved again under its id while it is open. The order sits
// behind a shared pointer because the reader prices its lines in place, so this coroutine must
// leave it alone until the check has been awaited.
QCoro::Task<LanResponse> WaiterServer::saveOpenSale(LanRequest request, PosContext context) {
    auto order = std::make_shared<Sell>(peerSale(request.jsonObjectBody()));
    nameTable(*order);
    if (!order->tableId) co_return LanResponse::text(400, logicText("lanOpenOrderNeedsTable", QStringLiteral("An open order needs a table")));
    // Its lines are checked and priced off the event loop.
    const QPointer<WaiterServer> self(this);
    auto checking = checkOffLoop<std::optional<SaleRefusal>>(readers(), ShopPricing::of(_database), [order, seller = context.user](ReceivedSaleCheck& check) {
        // Pricing runs only on lines that passed checkLines, and the first refusal ends the check.
        if (auto refused = check.checkLines(order->items)) return refused;
        return check.priceLines(order->items, &seller);
    });
    const std::optional<SaleRefusal> refused = co_await std::move(checking);
    if (!self) co_return closing();
    if (refused) co_return LanResponse::text(refused->status, refused->text);
    // User and status are set here from the login and the route, replacing the status the body
    // sent.
    order->user = context.user.id.value_or(QString());
    order->userName = context.user.name;
    order->status = QStringLiteral("open");
    // Looked up after the wait, so a sale posted under this id in the meantime is seen. A posted
    // sale is thus not turned back into an open order; an unknown id goes on as a new one.
    if (order->id && !order->id->isEmpty()) {
        const auto status = storedStatus(*order->id);
        if (status && *status != QStringLiteral("open")) co_return LanResponse::text(409, QStringLiteral("not an open order"));
    }
    // Empties the order, so the answer must be built from stored.
    auto storing = _database.salesHelper->storeOpenSale(std::move(*order));
    const std::optional<Sell> stored = co_await std::move(storing);
    if (!self) co_return closing();
    if (!stored) co_return LanResponse::text(500, QStringLiteral("upsertOpenSale returned null"));
    co_return LanResponse::json(stored->toMap());
}

// The status is tested before deleteOpenSale is called, so a posted sale gets 409 and stays in the
// books, and an unknown id gets 404.
LanResponse WaiterServer::deleteOpenSale(const LanRequest& request) {
    const QString id = request.params.value(QStringLiteral("id")).trimmed();
    if (id.isEmpty()) return LanResponse::text(400, QStringLiteral("id required"));
    const auto status = storedStatus(id);
    if (!status) return LanResponse::text(404, logicText("lanOpenOrderNotFound", QStringLiteral("Open order not found")));
    if (*status != QStringLiteral("open")) return LanResponse::text(409, QStringLiteral("not an open order"));
    _database.salesHelper->deleteOpenSale(id);
    return LanResponse::json({{"deleted", true}});
}

LanResponse WaiterServer::saveItem(const LanRequest& request) {
    const Json body = request.jsonObjectBody();
    for (const char* key : {"id", "name", "image", "type", "unit"}) textField(body, key);
    // Every number as the catalog import takes it.
    const auto invalid = [](const QString& why) {
        return LanResponse::text(400, logicText("lanItemFieldInvalid", QStringLiteral("The item is refused: ") + why, {why}));
    };
    Json head = body;
    // The units are checked by the rules of their own table below, so the item's row is checked
    // without them.
    head.erase("units");
    if (const QString why = catalog_rows::rowFault(head, catalog_rows::Table::Item); !why.isEmpty()) return invalid(why);
    const auto sentUnits = body.find("units");
    // A missing or null "units" passes here. Whether the item ends up with usable units is decided
    // after the merge, by the primary unit test.
    if (sentUnits != body.end() && !sentUnits->is_null()) {
        if (!sentUnits->is_array()) return invalid(QStringLiteral("\"units\" is not a list"));
        for (const Json& unit : *sentUnits) {
            if (!unit.is_object()) return invalid(QStringLiteral("\"units\" is not a list of objects"));
            if (const QString why = catalog_rows::rowFault(unit, catalog_rows::Table::ItemUnit); !why.isEmpty()) return invalid(why);
        }
    }
    // An update keeps what the request does not name; an id the primary does not hold is a new
    // item, numbered here.
    const QString id = textField(body, "id").trimmed();
    const std::optional<Item> stored = id.isEmpty() ? std::nullopt : _database.itemHelper->findItemById(id);
    Json row = stored ? stored->toExport() : Json::object();
    // Merged key by key over the stored item: {"id": "7", "name": "B"} changes the name and keeps
    // the rest. A list is replaced whole, so sending one unit for an item that has three leaves
    // one. The sync fields in the body are ignored.
    for (const auto& [key, value] : body.items()) {
        if (key != "syncStatus" && key != "lastModified") row[key] = value;
    }
    Item item = Item::fromMap(row);
    // An id that is not stored here is dropped and not adopted, so the terminal has to take the
    // new id from the answer.
    if (!stored) item.id.reset();
    if (!isOwnFileName(item.image.value_or(QString()).trimmed())) return LanResponse::text(400, QStringLiteral("image must be a file name"));
    // The units arrive with the item and are saved with it, as the item form saves them; the
    // primary unit is one of them.
    const QString primary = stored && !body.contains("unit") ? stored->unit : textField(body, "unit").trimmed();
    // Tested on the merged units: if the stored primary is "u1" and the body sends only "u2"
    // without naming a new "unit", the request is refused. Units without an id never match.
    const bool hasPrimary = !primary.isEmpty() && std::any_of(item.units.begin(), item.units.end(), [&primary](const ItemUnit& u) {
        return u.id == primary;
    });
    if (!hasPrimary) return LanResponse::text(400, logicText("lanItemNoPrimaryUnit", QStringLiteral("The item needs its primary unit among its units")));
    item.unit = primary;
    // Ties the units to the stored item whatever item id they were sent with. A new item has no id
    // yet, so its units are passed on as they came.
    for (ItemUnit& unit : item.units) {
        if (item.id) unit.item = *item.id;
    }
    ItemFormSave save;
    // The units must be copied before the item is moved into the save on the next line.
    save.units = item.units;
    save.item = std::move(item);
    const ItemFormSaveResult saved = _database.itemHelper->saveItemForm(save);
    if (saved.refusal) {
        // ItemGone means the item is no longer there at the time of saving, hence 404; the other
        // refusals are answered as conflicts.
        const int status = saved.refusal->kind == ItemSaveRefusal::Kind::ItemGone ? 404 : 409;
        return LanResponse::text(status, QStringLiteral("item refused: %1").arg(saved.refusal->detail));
    }
    if (!saved.item) return LanResponse::text(500, QStringLiteral("item save failed"));
    return LanResponse::json(saved.item->toExport());
}

LanResponse WaiterServer::savePricePreview(const LanRequest& request) {
    const Json body = request.jsonObjectBody();
    PricePreview preview = PricePreview::fromMap(body);
    // A number sent by the terminal is dropped before the quotation is created.
    preview.previewNo.clear();
    if (const auto lines = body.find("items"); lines != body.end() && lines->is_array()) {
        for (const Json& line : *lines) {
            if (!line.is_object()) throw LanRequestError(400, QStringLiteral("JSON object expected"));
            // The quotation's id is given by the store.
            Json row = line;
            // Works on a copy because the body is const. The empty value only makes sure that the
            // key is there for PricePreviewItem::fromMap.
            if (!row.contains("previewId")) row["previewId"] = "";
            preview.items.push_back(PricePreviewItem::fromMap(row));
        }
    }
    const auto stored = _database.pricePreviewHelper->createPreview(preview);
    if (!stored) return LanResponse::text(500, QStringLiteral("price preview save failed"));
    return LanResponse::json(stored->toMap());
}

LanResponse WaiterServer::patchCustomer(const LanRequest& request, const PosContext& context) {
    const QString id = request.params.value(QStringLiteral("id")).trimmed();
    if (id.isEmpty()) return LanResponse::text(400, QStringLiteral("id required"));
    const Json body = request.jsonObjectBody();
    // True only if "address" is the sole key: {"address": "x"} needs "sell", while {"address":
    // "x", "phone": "5"} needs "customers". An empty body starts as false and so needs "customers"
    // too.
    bool addressOnly = !body.empty();
    for (const auto& [key, value] : body.items()) {
        const QString name = QString::fromStdString(key);
        if (!patchableCustomerFields().contains(name)) return LanResponse::text(400, QStringLiteral("field not allowed: %1").arg(name));
        if (name != QStringLiteral("address")) addressOnly = false;
    }
    const QString role = addressOnly ? QStringLiteral("sell") : QStringLiteral("customers");
    // The route is registered without a role, so this is where the right is enforced. It comes
    // before the lookup, so a user without the role does not learn whether the customer exists.
    if (!userHas(context.user, role)) return LanResponse::text(403, QStringLiteral("role %1 required").arg(role));
    const auto found = _database.accountHelper->findAccount(id);
    // The route takes any account id, so other ledger accounts are answered as not found and
    // cannot be changed through it.
    if (!found || found->parentNo != QStringLiteral("125")) return LanResponse::text(404, QStringLiteral("customer not found"));
    // updateAccount is given a whole account, so the sent fields are laid over the stored row and
    // the others keep their values. The id is then set from the path, which decides the account
    // that is written.
    Json row = found->toMap();
    for (const auto& [key, value] : body.items()) row[key] = value;
    row["id"] = id.toStdString();
    const auto saved = _database.accountHelper->updateAccount(Account::fromMap(row));
    if (!saved) return LanResponse::text(500, QStringLiteral("customer update failed"));
    return LanResponse::json(saved->toMap());
}

// Looks at the most recently started shift, whoever started it, whereas opening and closing go by
// the logged-in user.
LanResponse WaiterServer::currentSession() {
    const auto last = _database.sessionHelper->findSessions(Json::object(), 1, QStringLiteral("started DESC"));
    if (last.empty() || last.front().finished) return LanResponse::json({{"open", false}});
    return LanResponse::json({{"open", true}, {"session", last.front().toMap()}});
}

LanResponse WaiterServer::openSession(const PosContext& context) {
    const QString userId = context.user.id.value_or(QString());
    if (userId.isEmpty()) return LanResponse::text(401, QStringLiteral("no user session"));
    // A user who already has an active shift gets that one back, so a repeated request does not
    // start a second.
    auto session = _database.sessionHelper->getUserActiveSession(userId);
    if (!session) session = _database.sessionHelper->startSession(userId, context.user.name);
    if (!session) return LanResponse::text(500, QStringLiteral("could not open session"));
    return LanResponse::json(session->toMap());
}

LanResponse WaiterServer::closeSession(const PosContext& context) {
    const QString userId = context.user.id.value_or(QString());
    if (userId.isEmpty()) return LanResponse::text(401, QStringLiteral("no user session"));
    const auto session = _database.sessionHelper->getUserActiveSession(userId);
    if (!session || !session->id) return LanResponse::text(404, QStringLiteral("no open session"));
    // Closes the logged-in user's own shift. If finishSession returns nothing, the answer is still
    // a 200 with "closed" false, so the terminal has to read the field and not just the status.
    const bool closed = _database.sessionHelper->finishSession(*session->id).has_value();
    return LanResponse::json({{"closed", closed}});
}

}  // namespace korvi
