// Purchase returns: goods sent back to the supplier, in full or in part, within the return window
// and never more than was bought less what earlier returns took back.
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/utils/money.h"

#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/utils/bson_id.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace korvi {
namespace {

// Quantities pass through unit factors and back, which leaves tiny binary remainders. Anything up
// to this size counts as zero or as equal.
constexpr double kQtyTolerance = 0.0001;
// 24 × 3600 × 1,000,000, to match the epochMicros values it divides.
constexpr qint64 kMicrosPerDay = 86400000000LL;

// The worth of the lines before the document's discount and VAT, not rounded.
double subtotalOf(const std::vector<BuyItem>& lines) {
    double s = 0;
    for (const BuyItem& l : lines) s += l.qty * l.price;
    return s;
}

// Lines are matched by unit id; when several share one, the first in purchase order is returned.
// The pointer refers into the purchase and lives no longer than it does.
const BuyItem* firstLineOfUnit(const Buy& purchase, const QString& unit) {
    for (const BuyItem& l : purchase.items) {
        if (l.unit == unit) return &l;
    }
    return nullptr;
}

}  // namespace

// The newest come first. The filter does not look at the type, so a caller that wants returns must
// test for it, as validateReturn does.
std::vector<Buy> PurchaseHelper::getTransactionsByOriginalPurchase(const QString& purchaseId) {
    Json filter = Json::object();
    filter["invoiceId = ?"] = Json::array({purchaseId.toStdString()});
    return findPurchases(filter, {std::nullopt, std::nullopt, QStringLiteral("createdAt DESC")});
}

// Keyed by unit id, with quantities in that unit. Boxes and pieces of one item stay apart here,
// unlike in returnedPrimaryByItem.
QHash<QString, double> PurchaseHelper::getReturnedQuantities(const QString& purchaseId) {
    Json filter = Json::object();
    filter["invoiceId = ? AND type = ?"] = Json::array({purchaseId.toStdString(), "Return"});
    QHash<QString, double> returned;
    for (const Buy& ret : findPurchases(filter)) {
        for (const BuyItem& line : ret.items) returned[line.unit] += std::abs(line.qty);
    }
    return returned;
}

// Units are converted before adding, so returns in different units of one item can be set against
// each other: 2 boxes of 12 and 3 pieces make 27.
QHash<QString, double> PurchaseHelper::returnedPrimaryByItem(const QString& purchaseId) {
    Json filter = Json::object();
    filter["invoiceId = ? AND type = ?"] = Json::array({purchaseId.toStdString(), "Return"});
    QHash<QString, double> returned;
    for (const Buy& ret : findPurchases(filter)) {
        for (const BuyItem& line : ret.items) returned[line.item] += std::abs(line.qty) * conversionFactor(line.item, line.unit);
    }
    return returned;
}

// The purchase's lines with what earlier returns left of them: the returned quantity of each item
// (primary units) is taken from the item's lines in purchase order.
std::vector<BuyItem> PurchaseHelper::remainingLines(const Buy& original) {
    // The purchase must have been stored, since its id is dereferenced without a check.
    QHash<QString, double> returned = returnedPrimaryByItem(*original.id);
    std::vector<BuyItem> remaining;
    for (const BuyItem& line : original.items) {
        const double factor = conversionFactor(line.item, line.unit);
        const double bought = line.qty * factor;
        // A reference into the hash, so what one line cannot absorb carries over to the item's
        // next line. Having bought 2 boxes of 12 and then 5 pieces, with 26 returned, the boxes
        // take 24 and the pieces the other 2, which leaves 3 pieces.
        double& already = returned[line.item];
        const double taken = std::min(bought, already);
        already -= taken;
        BuyItem left = line;
        // Back in the line's own unit, so that its price still applies. A factor of zero leaves
        // nothing, and the line is then dropped.
        left.qty = factor != 0 ? (bought - taken) / factor : 0;
        if (left.qty > kQtyTolerance) remaining.push_back(std::move(left));
    }
    return remaining;
}

// Gathers all the objections instead of stopping at the first, so the user sees them together; an
// empty list means the return may go ahead. For a full return the lines passed in are not looked
// at.
QStringList PurchaseHelper::validateReturn(bool fullReturn, const Buy& original, const std::vector<BuyItem>& lines,
                                           const std::vector<BuyItem>& remaining) {
    QStringList messages;
    if (original.type == QLatin1String("Return")) messages << QStringLiteral("Cannot return a return transaction");
    const qint64 age = DateTime::now().epochMicros() - original.createdAt.epochMicros();
    // Integer division counts completed days only, so a purchase that has passed the limit by some
    // hours, but not by a full day, is still accepted.
    if (age / kMicrosPerDay > kReturnWindowDays) messages << QStringLiteral("Return period expired (90 days limit)");

    if (!fullReturn) {
        if (lines.empty()) messages << QStringLiteral("Return must have at least one item");
        QHash<QString, double> asked, left;
        for (const BuyItem& line : lines) {
            const BuyItem* bought = firstLineOfUnit(original, line.unit);
            if (!bought) {
                messages << QStringLiteral("Return item %1 not found in original purchase").arg(line.name);
                continue;
            }
            // This compares a single line in its own unit; the sum over an item's lines is checked
            // further down.
            if (line.qty > bought->qty) messages << QStringLiteral("Return quantity for %1 exceeds original quantity").arg(line.name);
            if (!(line.qty > 0)) messages << QStringLiteral("Return quantity must be greater than zero");
            // Summed per item in primary units, because lines that pass one by one can be too much
            // together. With 24 pieces left, a box of 12 and 13 single pieces ask for 25 and are
            // refused.
            asked[line.item] += line.qty * conversionFactor(line.item, line.unit);
        }
        for (const BuyItem& l : remaining) left[l.item] += l.qty * conversionFactor(l.item, l.unit);
        QSet<QString> reported;
        for (const BuyItem& line : lines) {
            // Several lines of one item share the same sum, so the item is reported once and not
            // for each line.
            if (reported.contains(line.item) || asked.value(line.item) <= left.value(line.item) + kQtyTolerance) continue;
            reported.insert(line.item);
            messages << QStringLiteral("Return quantity for %1 exceeds what is left to return").arg(line.name);
        }
    } else if (remaining.empty()) {
        messages << QStringLiteral("Nothing is left to return on this purchase");
    }

    double alreadyReturned = 0;
    for (const Buy& doc : getTransactionsByOriginalPurchase(*original.id)) {
        // Returns are stored with negative totals, hence the absolute value.
        if (doc.type == QLatin1String("Return")) alreadyReturned += std::abs(doc.total);
    }
    const double thisReturn = fullReturn ? (alreadyReturned == 0 ? original.total : subtotalOf(remaining)) : subtotalOf(lines);
    if (alreadyReturned + thisReturn > original.total + 0.01)
        messages << QStringLiteral("Total returns would exceed original purchase amount");
    return messages;
}

// Works out the lines and the money of a return and writes nothing. The shares and the refund come
// out positive here; processReturn gives them their negative sign.
PurchaseHelper::ReturnPlan PurchaseHelper::planReturn(bool fullReturn, const Buy& original, const std::vector<BuyItem>& lines,
                                                      const std::vector<BuyItem>& remaining) {
    ReturnPlan plan;
    // The sizes are compared first because std::equal reads as many original lines as there are
    // remaining ones. remainingLines drops used-up lines, so equal sizes also mean that both lists
    // run in step.
    const bool untouched = fullReturn && remaining.size() == original.items.size() &&
                           std::equal(remaining.begin(), remaining.end(), original.items.begin(),
                                      [](const BuyItem& a, const BuyItem& b) { return std::abs(a.qty - b.qty) <= kQtyTolerance; });
    if (untouched) {
        // With nothing returned before, the purchase's own money is copied, so a full return
        // cancels it to the cent with no rounding of shares.
        plan.lines = original.items;
        plan.discountShare = original.discount;
        plan.vatShare = original.tax;
        plan.refund = original.total;
    } else {
        plan.lines = fullReturn ? remaining : lines;
        const double s = subtotalOf(plan.lines);
        // Undoes VAT and discount to get back to the sum of the lines. A total of 207 with 27 VAT
        // and a discount of 20 gives 200. Returning lines worth 50 is then a ratio of 0.25:
        // discount 5, VAT 6.75, refund 50 + 6.75 − 5 = 51.75.
        const double base = original.total - original.tax + original.discount;
        const double ratio = base > 0 ? s / base : 0;
        // On the cent, as the purchase's own money is.
        plan.discountShare = money::roundTo(original.discount * ratio, 2);
        plan.vatShare = money::roundTo(original.tax * ratio, 2);
        qint64 net = 0;
        // Each line is rounded by itself and added in whole cents, so the refund agrees with line
        // amounts shown to the cent.
        for (const BuyItem& line : plan.lines) net += money::toCents(line.price * line.qty);
        plan.refund = money::fromCents(net + money::toCents(plan.vatShare) - money::toCents(plan.discountShare));
    }
    for (BuyItem& line : plan.lines) {
        // The lines are copies, and those taken from the purchase still carry its line ids; a
        // return's lines need ids of their own.
        line.id = BsonId::generate();
        line.syncStatus = 0;
        line.lastModified = DateTime::now();
    }
    return plan;
}

// Runs the steps in a fixed order: load, work out what is left, validate, plan, store. Each
// refusal is reported to the listener and gives an empty result, and a std::exception thrown on
// the way ends the same way.
std::optional<Buy> PurchaseHelper::processReturn(bool fullReturn, const QString& purchaseId, const QString& note,
                                                 const std::vector<BuyItem>& lines, const QString& userId,
                                                 const QString& userName) {
    auto& listener = _service.databaseListener();
    try {
        const auto original = findPurchase(purchaseId);
        if (!original) {
            listener.notifyValidationError(QStringLiteral("purchases"), QStringLiteral("new"), QStringLiteral("Original purchase not found"));
            return std::nullopt;
        }
        const std::vector<BuyItem> remaining = remainingLines(*original);
        const QStringList invalid = validateReturn(fullReturn, *original, lines, remaining);
        if (!invalid.isEmpty()) {
            listener.notifyValidationError(QStringLiteral("purchases"), QStringLiteral("new"), invalid.join(QStringLiteral(", ")));
            return std::nullopt;
        }
        if (userId.isEmpty()) {
            listener.notifyValidationError(QStringLiteral("purchases"), QStringLiteral("new"), QStringLiteral("Return must have a user"));
            return std::nullopt;
        }
        ReturnPlan plan = planReturn(fullReturn, *original, lines, remaining);

        Buy ret;
        ret.type = QStringLiteral("Return");
        // This link is what the queries above filter on; without it, later returns would not see
        // the goods taken back here.
        ret.invoiceId = original->id;
        ret.supplier = original->supplier;
        ret.supplierName = original->supplierName;
        ret.supplierTaxNo = original->supplierTaxNo;
        ret.user = userId;
        ret.userName = userName;
        // Amounts are stored negative, but the line quantities stay positive, so sums over
        // documents need no special case for money but do need one for quantities.
        ret.cash = -plan.refund;
        ret.ePayment = 0;
        ret.discount = -plan.discountShare;
        ret.tax = -plan.vatShare;
        ret.total = -plan.refund;
        ret.createdAt = DateTime::now();
        ret.items = std::move(plan.lines);
        const StockStep step{"OUT", QStringLiteral("Purchase Return "), note};
        // The entry needs the refund as a positive amount, while the stored document holds it
        // negated.
        const double refund = plan.refund;
        // The lambda builds the journal entry from the document it is handed and borrows the
        // original by reference, so it must not be kept beyond this call.
        return storeDocument(std::move(ret), step, [&](const Buy& doc, const QSet<QString>& services) {
            return purchase_posting::buildReturnEntry(doc, *original, refund, _service.accounts, services);
        });
    } catch (const std::exception& e) {
        listener.notifyValidationError(QStringLiteral("purchases"), QStringLiteral("new"),
                                       QStringLiteral("Failed to process return: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

}  // namespace korvi
