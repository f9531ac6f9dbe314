// Sale returns: goods back into stock, the refund and the reversed revenue, VAT, discount and cost
// of goods, stored in one transaction like a sale. Also the storage steps every document written
// after a sale (return, credit note, debit note) shares.
#include "korvi_shared/sales/sales_helper.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/sales/sale_road_steps.h"
#include "korvi_shared/sales/sales_posting_lines.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/ledger/chart_of_accounts.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace korvi {
namespace {

namespace sa = system_accounts;
using namespace sale_posting;

constexpr double kQtyTolerance = 0.0001;
constexpr qint64 kReturnWindowDays = 30;

// A quantity in plain decimal form with at least one decimal: 2 → "2.0", 1.25 → "1.25".
QString plainQuantity(double qty) {
    QString text = QString::number(qty, 'f', 4);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0"))) text.chop(1);
    return text;
}

QString lineName(const SellItem& line) { return line.displayName(); }

}  // namespace

double SalesHelper::calculateTotalDiscount(const std::vector<SellItem>& lines) {
    double sum = 0;
    for (const SellItem& line : lines) sum += line.discount * line.qty;
    return sum;
}

void SalesHelper::refuse(const QString& message) const {
    _service.databaseListener().notifyValidationError(QStringLiteral("sales"), QStringLiteral("new"), message);
    _service.showAlert({logicText("sales", QStringLiteral("Sales")), message}, true);
}

std::optional<Sell> SalesHelper::storedDocument(const std::optional<QString>& id) {
    if (!id || id->isEmpty()) return std::nullopt;
    return findSale(*id);
}

QHash<QString, double> SalesHelper::getReturnedQuantities(const QString& originalSaleId) {
    QHash<QString, double> returned;
    const Json filter = {{"invoiceId = ? AND type = ?", Json::array({originalSaleId.toStdString(), "Return"})}};
    for (const Sell& earlier : findSales(filter)) {
        for (const SellItem& line : earlier.items) returned[line.unit] += std::abs(line.qty);
    }
    return returned;
}

// Primary units of each item that earlier returns of the sale took.
QHash<QString, double> SalesHelper::returnedByItem(const Sell& original, const SaleItemUnitCache& cache) {
    QHash<QString, double> returned;
    const QHash<QString, double> byUnit = getReturnedQuantities(*original.id);
    for (auto it = byUnit.begin(); it != byUnit.end(); ++it) {
        for (const SellItem& sold : original.items) {
            if (sold.unit != it.key()) continue;
            returned[sold.item] += it.value() * cache.factorOf(sold.item, sold.unit);
            break;
        }
    }
    return returned;
}

QStringList SalesHelper::validateReturn(const Sell& original, const std::vector<SellItem>& lines, bool fullReturn) {
    QStringList messages;
    if (original.type == QLatin1String("Return")) {
        messages << logicText("returnOfReturn", QStringLiteral("Cannot return a return transaction"));
    }
    if (!fullReturn && lines.empty()) {
        messages << logicText("returnNeedsItems", QStringLiteral("Return must have items for partial return"));
    }
    const qint64 ageDays = (DateTime::now().epochMicros() - original.createdAt.epochMicros()) / 86400000000LL;
    if (ageDays > kReturnWindowDays) {
        messages << logicText("returnPeriodExpired", QStringLiteral("Return period expired (30 days limit)"));
    }
    if (!fullReturn && saleCents(lines, {}).total > money::toCents(original.total)) {
        messages << logicText("returnExceedsTotal", QStringLiteral("Return amount cannot exceed original sale total"));
    }

    // Bounded by what remains of each item: sold less every earlier return, in primary units over
    // all lines of the item.
    std::vector<SellItem> all = original.items;
    all.insert(all.end(), lines.begin(), lines.end());
    const SaleItemUnitCache cache = preloadItemUnitData(all);
    QHash<QString, double> remaining;
    for (const SellItem& sold : original.items) remaining[sold.item] += sold.qty * cache.factorOf(sold.item, sold.unit);
    const QHash<QString, double> returned = returnedByItem(original, cache);
    for (auto it = returned.begin(); it != returned.end(); ++it) remaining[it.key()] -= it.value();
    QHash<QString, double> asked;
    for (const SellItem& line : lines) asked[line.item] += line.qty * cache.factorOf(line.item, line.unit);

    QSet<QString> reported;
    for (const SellItem& line : lines) {
        const QString name = lineName(line);
        const bool sold = std::any_of(original.items.begin(), original.items.end(),
                                      [&](const SellItem& s) { return s.unit == line.unit; });
        if (!sold) {
            messages << logicText("itemNotInOriginalSale", QStringLiteral("Item %1 not found in original sale").arg(name), {name});
            continue;
        }
        if (!(line.qty > 0)) {
            messages << logicText("itemQtyMustBePositive", QStringLiteral("Item %1 quantity must be positive").arg(name), {name});
            continue;
        }
        if (reported.contains(line.item)) continue;
        const double left = remaining.value(line.item, 0);
        if (left <= kQtyTolerance) {
            messages << logicText("itemFullyReturned", QStringLiteral("%1 has already been fully returned").arg(name), {name});
            reported.insert(line.item);
        } else if (asked.value(line.item) > left + kQtyTolerance) {
            const double factor = cache.factorOf(line.item, line.unit);
            const QString left_ = plainQuantity(factor != 0 ? left / factor : left);
            messages << logicText("returnExceedsRemaining",
                                  QStringLiteral("Return quantity for %1 exceeds remaining quantity (%2)").arg(name, left_), {name, left_});
            reported.insert(line.item);
        }
    }
    return messages;
}

QCoro::Task<std::optional<Sell>> SalesHelper::processReturn(bool fullReturn, QString originalSaleId, QString note,
                                                            std::vector<SellItem> lines, QString userId, QString userName,
                                                            std::optional<QString> returnId) {
    if (auto stored = storedDocument(returnId)) co_return stored;
    PostedDocument posted;
    try {
        posted = storeAfterSaleDocument(
            [&](const Sell& original) -> PreparedDocument {
                PreparedDocument prepared;
                std::vector<SellItem> given = fullReturn ? std::vector<SellItem>{} : lines;
                prepared.refusals = validateReturn(original, given, fullReturn);
                if (!prepared.refusals.isEmpty()) return prepared;
                std::vector<SellItem> returned = fullReturn ? remainingLines(original) : lines;
                if (returned.empty()) {
                    for (const SellItem& sold : original.items) {
                        const QString name = lineName(sold);
                        prepared.refusals << logicText("itemFullyReturned", QStringLiteral("%1 has already been fully returned").arg(name), {name});
                    }
                    return prepared;
                }
                prepared.doc = buildReturn(original, std::move(returned), fullReturn, note, userId, userName, returnId,
                                           remainingToGiveBack(original));
                return prepared;
            },
            originalSaleId, QStringLiteral("processReturn"));
    } catch (const std::exception& e) {
        refuse(logicText("errorProcessingReturn", QStringLiteral("Error processing return: %1").arg(QString::fromUtf8(e.what())),
                         {QString::fromUtf8(e.what())}));
        co_return std::nullopt;
    }
    co_return co_await finishAfterSaleDocument(std::move(posted));
}

// The lines of a full return: every sold line, less what earlier returns took of its item
// (in primary units, from the first lines of the item on).
std::vector<SellItem> SalesHelper::remainingLines(const Sell& original) {
    const SaleItemUnitCache cache = preloadItemUnitData(original.items);
    QHash<QString, double> returned = returnedByItem(original, cache);
    std::vector<SellItem> lines;
    for (const SellItem& sold : original.items) {
        const double factor = cache.factorOf(sold.item, sold.unit);
        double& taken = returned[sold.item];
        const double soldPrimary = sold.qty * factor;
        const double usedHere = std::min(taken, soldPrimary);
        taken -= usedHere;
        const double left = factor != 0 ? (soldPrimary - usedHere) / factor : 0;
        if (left <= kQtyTolerance) continue;
        SellItem copy = sold;
        copy.qty = left;
        lines.push_back(std::move(copy));
    }
    return lines;
}

SalesHelper::AfterSaleDocument SalesHelper::buildReturn(const Sell& original, std::vector<SellItem> lines, bool fullReturn,
                                                        const QString& note, const QString& userId, const QString& userName,
                                                        const std::optional<QString>& returnId, const GiveBack& left) {
    // A whole sale returned at once gives back exactly what was paid; what earlier partial
    // returns took is priced from the lines.
    bool untouched = fullReturn && lines.size() == original.items.size();
    for (std::size_t i = 0; untouched && i < lines.size(); ++i) untouched = std::abs(lines[i].qty - original.items[i].qty) <= kQtyTolerance;

    // In cents, as a sale's money is kept: a return priced from its lines is the sum of the
    // lines' own cents, so that its document, e-invoice and entry add up line by line.
    qint64 refund, vat, discount;
    const bool asSold = untouched && left.amount == money::toCents(original.total) && left.vat == money::toCents(original.tax);
    if (asSold) {
        refund = money::toCents(original.total);
        vat = money::toCents(original.tax);
        discount = money::toCents(original.discount);
    } else {
        // Each line gives back no more than it brought in, less what earlier returns and notes
        // took of it, whatever came first; a full return gives back all that is left of each,
        // its debit notes included.
        QHash<QString, GiveBack> room = lineRoomLeft(original);
        for (SellItem& line : lines) {
            GiveBack& own = room[line.unit];
            if (fullReturn) raiseLineToRoom(line, own.amount);
            capLineToRoom(line, own.amount, own.vat);
            const LineCents c = lineCents(line);
            own.amount -= c.net;
            own.vat -= c.tax;
        }
        const SaleCents cents = saleCents(lines, {});
        vat = cents.tax;
        discount = cents.discount;
        refund = cents.total;
    }

    Sell r;
    r.id = returnId && !returnId->isEmpty() ? returnId : std::optional<QString>(BsonId::generate());
    r.invoiceId = original.id;
    r.type = QStringLiteral("Return");
    r.createdAt = DateTime::now();
    r.user = userId;
    r.userName = userName;
    r.customer = original.customer;
    r.customerName = original.customerName;
    r.customerTaxNo = original.customerTaxNo;
    r.address = original.address;
    r.status = QStringLiteral("closed");
    r.orderType = QStringLiteral("dineIn");
    if (fullReturn) {
        // Fees that may be refunded go back with the goods; the others stay with the shop, so they
        // leave the refund of an untouched sale and never enter one priced from its lines.
        for (const SellFee& fee : original.fees) {
            const FeeCents feeMoney = feeCents(fee);
            if (!fee.refundable) {
                if (asSold) {
                    refund -= feeMoney.total();
                    vat -= feeMoney.tax;
                }
                continue;
            }
            SellFee back = fee;
            back.id = BsonId::generate();
            back.amount = -fee.amount;
            back.tax = -fee.tax;
            if (!asSold) {
                refund += feeMoney.total();
                vat += feeMoney.tax;
            }
            r.fees.push_back(std::move(back));
        }
    }
    // Returns and credit notes together give back no more than the sale and its debit notes
    // brought in: after a credit note the goods come back and only what remains is refunded, its
    // VAT in the same proportion.
    const qint64 asked = refund;
    const qint64 allowed = std::max<qint64>(0, left.amount);
    const qint64 vatCap = std::max<qint64>(0, std::min(allowed, left.vat));
    if (asked > allowed || vat > vatCap) {
        // The lines themselves come down to what is given back, each at its own rate, so that the
        // document adds up from its lines: first each to what earlier returns and notes left of
        // its sold line, then together to what is left of the sale beside the fees going back.
        // Their discounts stay as sold, so the entry reverses the same discount.
        qint64 feesTotal = 0, feesVat = 0;
        for (const SellFee& fee : r.fees) {
            const FeeCents c = feeCents(fee);
            feesTotal -= c.total();
            feesVat -= c.tax;
        }
        std::vector<SellItem> capped = lines;
        QHash<QString, GiveBack> room = lineRoomLeft(original);
        for (SellItem& line : capped) {
            GiveBack& own = room[line.unit];
            capLineToRoom(line, own.amount, own.vat);
            const LineCents c = lineCents(line);
            own.amount -= c.net;
            own.vat -= c.tax;
        }
        capLinesToGross(capped, allowed - feesTotal);
        const SaleCents c = saleCents(capped, {});
        if (allowed >= feesTotal && c.total + feesTotal <= allowed && c.tax + feesVat <= vatCap) {
            lines = std::move(capped);
            vat = c.tax + feesVat;
            refund = c.total + feesTotal;
        } else if (asked > allowed) {
            vat = std::clamp<qint64>(std::llround(double(vat) * double(allowed) / double(asked)), 0, vatCap);
            refund = allowed;
        } else {
            // The VAT credit notes already gave back is not given back again: the goods come back
            // at their net.
            refund -= vat - vatCap;
            vat = vatCap;
        }
    }
    r.total = r.cash = -money::fromCents(refund);
    r.paid = r.total;
    r.ePayment = 0;
    r.tax = -money::fromCents(vat);
    r.discount = -money::fromCents(discount);

    AfterSaleDocument doc;
    doc.document = std::move(r);
    doc.lines = std::move(lines);
    doc.lineSign = -1;
    doc.stockDirection = +1;
    doc.note = note;
    doc.movementReference = QStringLiteral("Return ");
    doc.movementNotes = QStringLiteral("Items returned by customer");
    return doc;
}

// ---- the steps every document after a sale shares ------------------------------------------

SalesHelper::PostedDocument SalesHelper::storeAfterSaleDocument(const std::function<PreparedDocument(const Sell&)>& prepare,
                                                                const QString& originalSaleId, const QString& tag) {
    if (!_service.device) throw std::runtime_error("Device not initialized");
    const QString cachedSellNo = _service.device->currentSell;
    PostedDocument posted;
    try {
        // The checks read the stored rows under the write lock: a second register on the same
        // database cannot return the same goods in between.
        SqliteTransaction txn(_db);
        const auto original = findSale(originalSaleId);
        if (!original || original->status != QLatin1String("closed")) {
            refuse(logicText("originalSaleNotFound", QStringLiteral("Original sale not found")));
            return posted;
        }
        PreparedDocument prepared = prepare(*original);
        if (!prepared.refusals.isEmpty()) {
            refuse(prepared.refusals.join(QStringLiteral(", ")));
            return posted;
        }
        AfterSaleDocument& doc = prepared.doc;
        Sell& document = doc.document;
        document.invoiceNo = sale_road::takeNumberNow(_service.reserveNextSellNo());
        insertSaleRow(document);
        // The lines are rows of their own, whatever lines of the sale they were copied from.
        for (SellItem& line : doc.lines) line.id = BsonId::generate();
        const SaleItemUnitCache cache = preloadItemUnitData(doc.lines);
        const QString context = QStringLiteral(" (invoiceNo=%1)").arg(document.invoiceNo);
        // A product made at the sale left as its materials: it comes back into its own stock at
        // the cost they left with, and its average cost takes that in.
        QHash<QString, double> madeCosts;
        double costDifference = 0;
        for (const SellItem& line : doc.lines) {
            sale_road::storageStep(tag + QStringLiteral(".salesItemsInsert"), context, [&] {
                Json row = line.toMap(*document.id);
                row["qty"] = doc.lineSign * line.qty;
                row["extras"] = wr::list(doc.note.isEmpty() ? QStringList{} : QStringList{doc.note});
                _db.insertRow("sales_items", row);
            });
            if (doc.stockDirection == 0 || !cache.keepsStock(line.item)) continue;
            const double factor = cache.factorOf(line.item, line.unit);
            const double primaryQty = line.qty * factor;
            if (doc.stockDirection > 0 && primaryQty > 0 && _production->isAutoModeProductionLine(line)) {
                if (!madeCosts.contains(line.item))
                    madeCosts.insert(line.item, _production->productionCostAtSale(line.item, movementReference(original->invoiceNo)));
                // Costed per line as sold, whatever its unit, as the sale costed it.
                const double value = line.qty * madeCosts.value(line.item);
                sale_road::storageStep(tag + QStringLiteral(".costUpdate"), context, [&] {
                    recomputeCostOn(_db, _service.syncService(), line.item, cache.primaryUnitByItem.value(line.item), primaryQty,
                                    value / primaryQty, costDifference);
                });
            }
            sale_road::storageStep(tag + QStringLiteral(".qtyUpdate"), context,
                                   [&] { _stock.applyItemStockDeltaInTxn(line.item, doc.stockDirection * primaryQty); });
            databaseConsole(QStringLiteral("[items.qty] +%1 for item=%2 invoiceNo=%3").arg(primaryQty).arg(line.item, document.invoiceNo));
            StockMovement movement;
            movement.itemUnit = line.item;
            movement.type = QStringLiteral("IN");
            movement.quantity = primaryQty;
            movement.priceAtTransaction = factor != 0 ? line.price / factor : line.price;
            movement.reference = doc.movementReference + document.invoiceNo;
            movement.notes = doc.movementNotes;
            movement.user = document.user;
            movement.createdAt = DateTime::now();
            sale_road::storageStep(tag + QStringLiteral(".stockMovement"), context, [&] { _stock.createStockMovementInTxn(movement); });
        }
        if (!document.fees.empty()) {
            sale_road::storageStep(tag + QStringLiteral(".sellFeesInsert"), context,
                                   [&] { _fees.insertSellFees(*document.id, document.fees); });
        }
        document.items = doc.lines;
        SalePosting posting = document.type == QLatin1String("Return") ? buildReturnAccountingEntry(document, *original, cache, madeCosts)
                                                                        : buildNoteAccountingEntry(document, *original);
        if (posting.entry) purchase_posting::postCostDifference(*posting.entry, costDifference, _service.accounts);
        try {
            posted.entry = postDocumentEntry(document, std::move(posting));
        } catch (const JournalEntryInvalid& refused) {
            // The ledger refused the document's entry: nothing of it is stored (the transaction
            // rolls back with its number), and the cashier is told why.
            _service.device->currentSell = cachedSellNo;
            refuse(QString::fromUtf8(refused.what()));
            return posted;
        }
        _service.syncService().markForSyncInTxn(QStringLiteral("sales"), *document.id, SyncService::kCreate);
        txn.commit();
        posted.stored = std::move(document);
    } catch (...) {
        if (_service.device) _service.device->currentSell = cachedSellNo;
        throw;
    }
    return posted;
}

QCoro::Task<std::optional<Sell>> SalesHelper::finishAfterSaleDocument(PostedDocument posted) {
    if (!posted.stored) co_return std::nullopt;
    if (posted.entry) {
        try {
            _service.journalEntryHelper->applyJournalEntryPostCommit(*posted.entry);
        } catch (const std::exception& e) {
            appLogError(QStringLiteral("createSale.accountingEntries"),
                        QString::fromUtf8(e.what()) + QStringLiteral(" (invoiceNo=%1 type=%2)").arg(posted.stored->invoiceNo, posted.stored->type));
        }
    }
    auto stored = findSale(*posted.stored->id);
    if (!stored) co_return std::nullopt;
    DatabaseListener::fire(_service.databaseListener().onSaleCreated, *stored);
    reportSaleLogged(*stored);
    co_return stored;
}

// ---- the return's entry ---------------------------------------------------------------------

// The type of the sale a document after a sale goes back to: a note on a note (or a return of a
// note) is paid the way the sale itself was.
QString SalesHelper::paymentTypeOf(const Sell& original) const {
    QString type = original.type;
    std::optional<QString> up = original.invoiceId;
    QSet<QString> seen;
    while (isAfterSaleType(type) && up && !up->isEmpty() && !seen.contains(*up)) {
        seen.insert(*up);
        const auto row = _db.queryOne("SELECT type, invoiceId FROM sales WHERE id = ? LIMIT 1", Json::array({up->toStdString()}));
        if (!row) break;
        type = (*row)["type"].is_string() ? qstr((*row)["type"]) : QString();
        up = (*row)["invoiceId"].is_string() ? std::optional<QString>(qstr((*row)["invoiceId"])) : std::nullopt;
    }
    return type;
}

// Where a document after a sale moves money: the till for a sale paid at the counter, otherwise
// the sale's own customer (the debtors' parent 125 only when the sale names none, which the
// ledger refuses as a group).
std::optional<JournalEntryLine> SalesHelper::counterpartLine(const Sell& original, qint64 cents, bool debit,
                                                             QStringList& missing) const {
    const QString type = paymentTypeOf(original);
    const bool paidAtCounter = type == QLatin1String("Cash") || type == QLatin1String("E-Payment") || type == QLatin1String("Dual");
    const auto make = [&](const QString& id, const QString& name, const QString& accountNo) {
        return debit ? JournalEntryLine::makeDebit(id, name, accountNo, money::fromCents(cents))
                     : JournalEntryLine::makeCredit(id, name, accountNo, money::fromCents(cents));
    };
    if (paidAtCounter) {
        const Account* cash = getAccountByNo(no(sa::kMainCash));
        if (!cash) {
            missing << no(sa::kMainCash);
            return std::nullopt;
        }
        return make(cash->id.value_or(QString()), cash->name, cash->accountNo);
    }
    if (original.customer && !original.customer->isEmpty()) {
        const Account* customer = _service.accounts.findById(*original.customer);
        QString name = original.customerName.value_or(QString());
        if (name.isEmpty() && customer) name = customer->name;
        return make(*original.customer, name, customer ? customer->accountNo : QString());
    }
    const Account* debtors = getAccountByNo(no(sa::kDebtors));
    if (!debtors) {
        missing << no(sa::kDebtors);
        return std::nullopt;
    }
    return make(debtors->id.value_or(QString()), debtors->name, debtors->accountNo);
}

SalePosting SalesHelper::buildReturnAccountingEntry(const Sell& saleReturn, const Sell& original, const SaleItemUnitCache& cache,
                                                    const QHash<QString, double>& madeCosts) {
    SalePosting posting;
    const Account* returns = getAccountByNo(no(sa::kSalesReturns));
    const qint64 refund = std::abs(money::toCents(saleReturn.total));
    if (!returns) {
        posting.missingAccounts << no(sa::kSalesReturns);
        return posting;
    }
    // A return that credit notes left nothing to refund still brings the goods' cost back.
    std::optional<JournalEntryLine> refundLine;
    if (refund > 0) {
        refundLine = counterpartLine(original, refund, false, posting.missingAccounts);
        if (!refundLine) return posting;
    }

    std::vector<JournalEntryLine> others;
    const qint64 vat = -money::toCents(saleReturn.tax);
    if (const Account* output = getAccountByNo(no(sa::kOutputVat)); output && vat != 0) {
        others.push_back(signedDebit(*output, vat, QStringLiteral("VAT reversal")));
    }
    const qint64 discount = std::abs(money::toCents(saleReturn.discount));
    if (const Account* discounts = getAccountByNo(no(sa::kSalesDiscount)); discounts && discount > 1) {
        others.push_back(creditTo(*discounts, discount, QStringLiteral("Discount reversal")));
    }
    for (JournalEntryLine& l : feeLines(saleReturn.fees)) others.push_back(std::move(l));
    for (JournalEntryLine& cost : buildCOGSLines(saleReturn, true, &cache, madeCosts)) others.push_back(std::move(cost));

    // 422 takes what the other lines leave, so the entry balances to the cent.
    std::vector<JournalEntryLine> lines;
    if (const qint64 net = refund - debitBalance(others); net != 0) lines.push_back(signedDebit(*returns, net));
    if (refundLine) lines.push_back(std::move(*refundLine));
    for (JournalEntryLine& l : others) lines.push_back(std::move(l));
    if (lines.empty()) return posting;

    posting.entry = documentEntry(saleReturn, QStringLiteral("sale_return"), QStringLiteral("SellReturn"),
                                   QStringLiteral("Return ") + saleReturn.invoiceNo, std::move(lines));
    return posting;
}

}  // namespace korvi
