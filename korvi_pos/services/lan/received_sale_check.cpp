/*
 * Decides whether a sale received over the LAN may be stored and puts the primary's own figures
 * into it. checkSale takes a finished sale down the whole path: type, lines, prices, fees and
 * customer, then the recomputed totals, and the payment last; the first refusal ends it. The order
 * matters, because priceLines relies on items that checkLines has found, and the fees and totals
 * use the VAT that priceLines sets. The steps declared public can also be called one by one for a
 * sale or order that is put together elsewhere, and the caller must then keep the same order.
 */
#include "korvi_pos/services/lan/received_sale_check.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/sales/sell_item_list.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/device/permissions.h"

#include <algorithm>

#include <cmath>

namespace korvi {

namespace {

// NaN makes every ordering comparison false, so it would slip past tests such as price < 0.
// Callers therefore run this before their range checks.
bool finite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// The extra 1e-9 lets a difference of exactly one cent pass: 1.01 - 1.00 comes out as slightly
// more than 0.01 in binary.
bool near(double a, double b) { return std::abs(a - b) <= ReceivedSaleCheck::kTolerance + 1e-9; }

SaleRefusal badInput(const QString& text) { return {400, text}; }

// The order of the two amounts counts: the text shows the received figure first and the primary's
// second.
SaleRefusal figuresDiffer(const QString& field, double sent, double computed) {
    const QString s = money::toFixed(sent, 2), c = money::toFixed(computed, 2);
    return badInput(logicText("lanSaleFiguresDiffer", QStringLiteral("The sale's %1 (%2) does not match its lines (%3)").arg(field, s, c),
                              {field, s, c}));
}

// Falls back to the item's id, so a refusal can still point at the line when the device sent no
// name.
QString lineName(const SellItem& line) {
    const QString name = line.displayName();
    return name.isEmpty() ? line.item : name;
}

}  // namespace

// Copies the values out, so a check on another thread does not touch database.device. Without a
// device row the struct's defaults stand: no shop-wide discount and 15 percent tax.
ShopPricing ShopPricing::of(const DatabaseService& database) {
    ShopPricing shop;
    if (database.device) {
        shop.globalDiscountPerc = database.device->globalDiscountPerc;
        shop.taxPerc = database.device->taxPerc;
    }
    return shop;
}

ReceivedSaleCheck::ReceivedSaleCheck(DatabaseService& database) : ReceivedSaleCheck(database.database(), ShopPricing::of(database)) {}

// Lines and fees are paired by position, so the same lines in another order do not count as a
// repeat. The sizes are compared first, which keeps the indexing below within both lists.
bool ReceivedSaleCheck::isRepeatOf(const Sell& stored, const Sell& received) {
    if (stored.items.size() != received.items.size() || stored.fees.size() != received.fees.size()) return false;
    if (stored.type != received.type || !near(stored.total, received.total) || !near(stored.cash, received.cash) ||
        !near(stored.ePayment, received.ePayment))
        return false;
    for (std::size_t i = 0; i < stored.items.size(); ++i) {
        const SellItem& a = stored.items[i];
        const SellItem& b = received.items[i];
        // Quantities are compared far more tightly than money: 1.000 and 1.005 of something are
        // different quantities, though the gap is less than the cent allowed for prices.
        if (a.item != b.item || a.unit != b.unit || std::abs(a.qty - b.qty) > 1e-9 || !near(a.price, b.price) ||
            !near(a.discount, b.discount))
            return false;
    }
    for (std::size_t i = 0; i < stored.fees.size(); ++i) {
        if (stored.fees[i].feeDefinitionId != received.fees[i].feeDefinitionId) return false;
    }
    return true;
}

SaleFigures ReceivedSaleCheck::figuresOf(const std::vector<SellItem>& lines, const std::vector<SellFee>& fees) {
    // The discount's effect on fee tax is settled on a copy, so the caller's fees stay as they
    // were. It must come before the summing, which reads the settled fees. The sums are taken in
    // whole cents and turned back into amounts only at the end, so adding many lines does not
    // build up binary rounding errors.
    std::vector<SellFee> settled = fees;
    settleDiscountFeeTax(settled, lines);
    const SaleCents cents = saleCents(lines, settled);
    return {money::fromCents(cents.total), money::fromCents(cents.tax), money::fromCents(cents.discount)};
}

// The match is exact and case-sensitive: "Cash" passes and "cash" is refused. checkPayment relies
// on this, as its last branch takes whatever type is left to be Delayed.
std::optional<SaleRefusal> ReceivedSaleCheck::checkType(const QString& type) {
    static const QStringList kinds{QStringLiteral("Cash"), QStringLiteral("E-Payment"), QStringLiteral("Dual"), QStringLiteral("Delayed")};
    if (kinds.contains(type)) return std::nullopt;
    return badInput(logicText("lanSaleTypeInvalid", QStringLiteral("Unknown sale type: ") + type, {type}));
}

// Stops at the first line that fails and changes nothing. The plain number checks come before the
// catalog queries, so a malformed line is refused without reading the database.
std::optional<SaleRefusal> ReceivedSaleCheck::checkLines(const std::vector<SellItem>& lines, LineForm form) {
    SqliteDatabase& db = _db;
    for (const SellItem& line : lines) {
        const QString name = lineName(line);
        if (!finite({line.qty, line.price, line.tax, line.discount}))
            return badInput(logicText("lanSaleAmountInvalid", QStringLiteral("Invalid amount or quantity in ") + name, {name}));
        if (!(line.qty > 0))
            return badInput(logicText("itemQtyError", name + QStringLiteral(" quantity must be greater than zero"), {name}));
        if (line.qty > kMaxQty || line.price > kMaxAmount)
            return badInput(logicText("lanSaleAmountInvalid", QStringLiteral("Invalid amount or quantity in ") + name, {name}));
        if (line.price < 0) return badInput(logicText("itemPriceError", QStringLiteral("Invalid price for ") + name, {name}));
        // What the discount is measured against depends on who states it. For a price of 10 and a
        // quantity of 3, a waiter's line may carry up to 30, being for the whole line, while a
        // terminal's may carry up to 10, being per unit.
        const double discountBase = form == LineForm::Waiter ? line.price * line.qty : line.price;
        if (line.discount < 0 || line.discount > discountBase + 1e-9)
            return badInput(logicText("lanSaleDiscountTooLarge", QStringLiteral("The discount on %1 is larger than its price").arg(name), {name}));
        const bool itemFound = !line.item.isEmpty() &&
                               !db.cached("SELECT 1 FROM items WHERE id = ? LIMIT 1").all(Json::array({line.item.toStdString()})).empty();
        if (!itemFound) return badInput(logicText("lanSaleItemUnknown", QStringLiteral("Item not found: ") + name, {name}));
        // A waiter's line without a unit is let through here, and priceLines then prices it by the
        // item's own unit.
        if (form == LineForm::Waiter && line.unit.isEmpty()) continue;
        // The unit is looked up together with its item, so the id of another item's unit counts as
        // not found.
        const bool unitFound = !line.unit.isEmpty() && !db.cached("SELECT 1 FROM item_units WHERE id = ? AND item = ? LIMIT 1")
                                                            .all(Json::array({line.unit.toStdString(), line.item.toStdString()}))
                                                            .empty();
        if (!unitFound) return badInput(logicText("lanSaleUnitUnknown", QStringLiteral("The unit of %1 was not found").arg(name), {name}));
    }
    return std::nullopt;
}

double ReceivedSaleCheck::itemRate(const QString& itemId) {
    const auto rows = _db.cached("SELECT taxPerc FROM items WHERE id = ? LIMIT 1").all(Json::array({itemId.toStdString()}));
    return !rows.empty() && rows.front()["taxPerc"].is_number() ? rows.front()["taxPerc"].get<double>() : 0;
}

// Every item must exist, because the first row of the query is taken without a test; checkLines
// has to have passed the same lines. Only the tax of a line is written. Its price and discount are
// compared with the catalog and left as received, so a waiter's discount is still for the whole
// line afterwards.
std::optional<SaleRefusal> ReceivedSaleCheck::priceLines(std::vector<SellItem>& lines, const User* seller, LineForm form) {
    SqliteDatabase& db = _db;
    const bool mayEdit = seller && userHas(*seller, QStringLiteral("sellEdit"));
    const double globalPerc = _shop.globalDiscountPerc;
    // A NULL or non-numeric column counts as 0.
    const auto number = [](const Json& v) { return v.is_number() ? v.get<double>() : 0.0; };
    for (SellItem& line : lines) {
        const Json item = db.cached("SELECT type, taxPerc, unit, category FROM items WHERE id = ? LIMIT 1")
                              .all(Json::array({line.item.toStdString()}))
                              .front();
        const double rate = number(item["taxPerc"]);
        // Catalog prices include VAT while a line's price is net, so they are compared after the
        // VAT is taken out: at a rate of 15, a catalog price of 115 stands for a line price of
        // 100.
        const auto netOf = [rate](double gross) { return SellItem::splitVatInclusive(gross, rate).first; };
        // Replaces whatever tax the device sent. A net price of 100 at 15 percent gives 15 per
        // unit.
        line.tax = line.price * rate / 100;
        const double unitDiscount = form == LineForm::Waiter ? unitDiscountOfWhole(line.discount, line.qty) : line.discount;
        const auto refuseDiscount = [] {
            return SaleRefusal{403, logicText("insufficientPermissionsToApplyDiscounts", QStringLiteral("Insufficient permissions to apply discounts"))};
        };
        // A service is priced by the cashier when it is sold; a discount on it takes the right all the same.
        if (item["type"] == "service") {
            // Half a cent separates rounding from a real discount: 0.004 passes as none, 0.01
            // needs the right.
            if (!mayEdit && unitDiscount > kTolerance / 2) return refuseDiscount();
            continue;
        }
        // With no unit on the line, the item's own one is used. If no unit row is found either
        // way, the catalog price counts as 0, and a seller without the right cannot get any other
        // price through, add-ons aside.
        const std::string unit = line.unit.isEmpty() && item["unit"].is_string() ? item["unit"].get<std::string>() : line.unit.toStdString();
        const auto units = db.cached("SELECT price, minSellPrice FROM item_units WHERE id = ? AND item = ? LIMIT 1")
                               .all(Json::array({unit, line.item.toStdString()}));
        const double unitGross = units.empty() ? 0 : number(units.front()["price"]);
        double gross = unitGross;
        // Each add-on raises the expected price by its own. An id that is not an item of type
        // 'add' raises it by nothing, so a price that includes it will not match.
        for (const QString& addOn : line.extras) {
            const auto add = db.cached("SELECT price FROM items WHERE id = ? AND type = 'add' LIMIT 1").all(Json::array({addOn.toStdString()}));
            if (!add.empty()) gross += number(add.front()["price"]);
        }
        // Example at 15 percent: a unit of 115 with an add-on of 11.50 makes 126.50, which is 110
        // net. A line price of 110 passes for anyone, while 105 needs the sellEdit right.
        if (!mayEdit && std::abs(line.price - netOf(gross)) > kTolerance / 2)
            return SaleRefusal{403, logicText("insufficientPermissionsToEditPrices", QStringLiteral("Insufficient permissions to edit prices"))};
        // The register's own discount of a category that takes the shop-wide one, kept above
        // the unit's lowest price.
        double allowed = 0;
        const bool categoryDiscounted =
            globalPerc > 0 && item["category"].is_string() &&
            !db.cached("SELECT 1 FROM categories WHERE id = ? AND globalDiscountEnabled = 1 LIMIT 1").all(Json::array({item["category"]})).empty();
        if (categoryDiscounted) {
            // The percentage is taken from the unit alone, without its add-ons. With 10 percent on
            // a net price of 100, up to 10 is allowed.
            allowed = globalPerc / 100 * netOf(unitGross);
            const double minimum = units.empty() ? 0 : number(units.front()["minSellPrice"]);
            // The lowest price caps the discount: a net price of 100 and a minimum of 109.25 with
            // VAT, 95 net at 15 percent, leave 5 at most. The inner max keeps the upper bound from
            // falling below 0 when the minimum exceeds the price, as std::clamp requires its
            // bounds in order.
            if (minimum > 0) allowed = std::clamp(allowed, 0.0, std::max(0.0, netOf(unitGross) - netOf(minimum)));
        }
        // This is an upper limit only: a line with a smaller discount than the shop's, or with
        // none, passes as well.
        if (!mayEdit && unitDiscount > allowed + kTolerance / 2) return refuseDiscount();
    }
    return std::nullopt;
}

// Without a customer, any type but Delayed passes and the field is cleared, so an id of nothing
// but spaces is not stored. An id that is given must be a known customer whatever the type, and a
// Delayed sale without one ends in the refusal at the bottom.
std::optional<SaleRefusal> ReceivedSaleCheck::checkCustomer(Sell& sale) {
    const QString id = sale.customer.value_or(QString()).trimmed();
    if (sale.type != QLatin1String("Delayed") && id.isEmpty()) {
        sale.customer.reset();
        return std::nullopt;
    }
    const auto rows = id.isEmpty() ? std::vector<Json>{} : _db.cached("SELECT * FROM accounts WHERE id = ? LIMIT 1").all(Json::array({id.toStdString()}));
    const auto account = rows.empty() ? std::nullopt : std::optional<Account>(Account::fromMap(rows.front()));
    // The account must sit directly under the debtors account, so the id of some other ledger
    // account is refused just like an unknown one. The customer's details are then overwritten
    // from the stored account, whatever the device sent.
    if (account && account->parentNo == QLatin1String(system_accounts::kDebtors)) {
        sale.customer = id;
        sale.customerName = account->name;
        sale.customerTaxNo = account->taxNo;
        sale.address = account->address;
        return std::nullopt;
    }
    return badInput(logicText("lanSaleCustomerUnknown", QStringLiteral("Customer not found")));
}

// Needs the line tax set by priceLines. The discount used for the base is still the received one
// at this point; checkSale compares it with the recomputed figure afterwards, so a wrong one does
// not get through.
std::optional<SaleRefusal> ReceivedSaleCheck::priceFees(Sell& sale) {
    // The fee base as the register takes it: the lines' net less the cart's discount.
    const double net = SellItemList::totalNet(sale.items) - sale.discount;
    const double gross = net + SellItemList::totalTax(sale.items);
    const double rate = _shop.taxPerc;
    for (SellFee& fee : sale.fees) {
        const auto rows = fee.feeDefinitionId.isEmpty() ? std::vector<Json>{}
                                                        : _db.cached("SELECT * FROM fee_definitions WHERE id = ? LIMIT 1")
                                                              .all(Json::array({fee.feeDefinitionId.toStdString()}));
        const auto definition = rows.empty() ? std::nullopt : std::optional<FeeDefinition>(FeeDefinition::fromMap(rows.front()));
        if (!definition) {
            const QString name = fee.name.isEmpty() ? fee.feeDefinitionId : fee.name;
            return badInput(logicText("lanSaleFeeUnknown", QStringLiteral("Fee not found: ") + name, {name}));
        }
        // The whole fee is replaced, so of what the device sent only the definition's id has any
        // effect.
        fee = SellFee::fromDefinition(*definition, rate, net, gross);
    }
    return std::nullopt;
}

// The sale's total must already be the primary's, since each amount is measured against it. For
// Cash, E-Payment and Dual the parts are rewritten so that they make up the total, and the
// caller's sale is changed in place.
std::optional<SaleRefusal> ReceivedSaleCheck::checkPayment(Sell& sale) {
    if (auto refused = checkType(sale.type)) return refused;
    if (!finite({sale.cash, sale.ePayment, sale.paid.value_or(0)}) || sale.cash < 0 || sale.ePayment < 0)
        return badInput(logicText("negativeDeposit", QStringLiteral("Negative payment amount")));
    if (sale.type == QLatin1String("Cash")) {
        // Money of the other kind is refused rather than dropped, as the device and the primary
        // would otherwise disagree on how the sale was paid.
        if (sale.ePayment != 0) return figuresDiffer(QStringLiteral("ePayment"), sale.ePayment, 0);
        sale.cash = sale.total;
    } else if (sale.type == QLatin1String("E-Payment")) {
        if (sale.cash != 0) return figuresDiffer(QStringLiteral("cash"), sale.cash, 0);
        sale.ePayment = sale.total;
    } else if (sale.type == QLatin1String("Dual")) {
        if (!near(sale.cash + sale.ePayment, sale.total)) return figuresDiffer(QStringLiteral("cash + ePayment"), sale.cash + sale.ePayment, sale.total);
        // The e-payment takes up the cent allowed above: with a total of 50.00, 20.00 in cash and
        // 29.99 by e-payment are accepted and the e-payment becomes 30.00.
        sale.ePayment = sale.total - sale.cash;
    } else if (sale.cash + sale.ePayment > sale.total + kTolerance) {
        // Only a Delayed sale gets here. It may be paid in part or not at all, so 40 on a total of
        // 100 passes, and only more than the total is refused.
        return figuresDiffer(QStringLiteral("cash + ePayment"), sale.cash + sale.ePayment, sale.total);
    }
    // What was handed over covers a cash sale (the change is given back) and is the total
    // itself for any other.
    if (!sale.paid) {
        // Other types keep the amount unset instead of getting a made-up one.
        if (sale.type == QLatin1String("Cash")) sale.paid = sale.total;
        return std::nullopt;
    }
    const double paid = *sale.paid;
    if (paid > kMaxAmount)
        return badInput(logicText("lanSaleAmountInvalid", QStringLiteral("Invalid amount or quantity in paid"), {QStringLiteral("paid")}));
    // For a total of 46.00, a cash customer may hand over 50.00 or 45.99 but not 45.00; for the
    // other types 50.00 is refused too.
    const bool covered = sale.type == QLatin1String("Cash") ? paid + kTolerance >= sale.total : near(paid, sale.total);
    if (!covered) return figuresDiffer(QStringLiteral("paid"), paid, sale.total);
    return std::nullopt;
}

// Works on its own copy, so a refused sale leaves the caller's untouched, and on success that copy
// is returned with the corrections in it.
std::variant<Sell, SaleRefusal> ReceivedSaleCheck::checkSale(Sell sale, const User& seller) {
    if (sale.status == QLatin1String("open")) return badInput(logicText("lanSaleOpenStatus", QStringLiteral("An open order is saved as an open order, not as a sale")));
    // Any status other than open is replaced, so the device's wording is not stored.
    sale.status = QStringLiteral("closed");
    // checkPayment tests the type again, because it can also be called on its own; testing here
    // spares the catalog queries for a sale of unknown type.
    if (auto refused = checkType(sale.type)) return *refused;
    if (auto refused = checkLines(sale.items)) return *refused;
    // The discount is bounded before priceFees takes it off the lines' net, so the fee base cannot
    // drop below zero by more than the tolerance.
    if (!finite({sale.total, sale.tax, sale.discount}) || sale.discount < 0 || sale.discount > SellItemList::totalNet(sale.items) + kTolerance)
        return badInput(logicText("lanSaleAmountInvalid", QStringLiteral("Invalid amount or quantity in total"), {QStringLiteral("total")}));
    if (auto refused = priceLines(sale.items, &seller)) return *refused;
    if (auto refused = priceFees(sale)) return *refused;
    if (auto refused = checkCustomer(sale)) return *refused;

    // Computed only now, when the lines carry the catalog's VAT and the fees come from the fee
    // table.
    const SaleFigures figures = figuresOf(sale.items, sale.fees);
    if (!near(sale.total, figures.total)) return figuresDiffer(QStringLiteral("total"), sale.total, figures.total);
    if (!near(sale.tax, figures.tax)) return figuresDiffer(QStringLiteral("tax"), sale.tax, figures.tax);
    if (!near(sale.discount, figures.discount)) return figuresDiffer(QStringLiteral("discount"), sale.discount, figures.discount);
    // Kept because checkPayment overwrites both amounts. Comparing afterwards means a terminal
    // must state its payments itself: a Cash sale of 46.00 sent with cash 0 gets 46.00 filled in
    // and is then refused for the difference.
    const double sentCash = sale.cash, sentEPayment = sale.ePayment;
    // The primary's figures replace the received ones even within the tolerance, so 46.01 sent for
    // a computed 46.00 goes on as 46.00. This has to precede checkPayment, which measures against
    // sale.total.
    sale.total = figures.total;
    sale.tax = figures.tax;
    sale.discount = figures.discount;
    if (auto refused = checkPayment(sale)) return *refused;
    if (!near(sale.cash, sentCash)) return figuresDiffer(QStringLiteral("cash"), sentCash, sale.cash);
    if (!near(sale.ePayment, sentEPayment)) return figuresDiffer(QStringLiteral("ePayment"), sentEPayment, sale.ePayment);
    return sale;
}

}  // namespace korvi
