// The journal entry of a sale: payment by type, revenue, output VAT, line discounts, fees and the
// cost of the goods, posted inside the sale's own transaction with its balance roll-up.
#include "korvi_shared/sales/sales_helper.h"

#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/ledger/journal_posting.h"
#include "korvi_shared/sales/sales_posting_lines.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/money.h"

#include <cmath>

namespace korvi {
namespace {

namespace sa = system_accounts;
using namespace sale_posting;

}  // namespace

const Account* SalesHelper::getAccountByNo(const QString& accountNo) const { return _service.accounts.findByNo(accountNo); }

// Same build against mainSide(), with no cents handed on by the caller.
SalePosting SalesHelper::buildSaleAccountingEntry(const Sell& sale, const SaleItemUnitCache& cache) {
    return buildSaleAccountingEntry(mainSide(), sale, cache);
}

// The result has three states, which postDocumentEntry tells apart: `entry` set means post it;
// missingAccounts or failure without an entry means report it; all of them empty means there is
// nothing to post. Payment debits go into `lines` first, then VAT, discount, fees and goods cost
// into `others`, and the sales line is worked out last from both. An amount added after that sum
// would leave the entry out of balance.
SalePosting SalesHelper::buildSaleAccountingEntry(const SaleWriteSide& side, const Sell& sale, const SaleItemUnitCache& cache,
                                                  const SaleCents* cents) {
    SalePosting posting;
    const Account* sales = side.chart.findByNo(no(sa::kSales));
    const Account* cash = side.chart.findByNo(no(sa::kMainCash));
    const Account* ePayment = side.chart.findByNo(no(sa::kEPayment));
    // `vat` and `discount` may be null without stopping the build. Their line is then skipped and
    // the amount falls into the sales line: 115.00 with 15.00 of VAT and no VAT account credits
    // sales with 11500 cents rather than 10000.
    const Account* vat = side.chart.findByNo(no(sa::kOutputVat));
    const Account* discount = side.chart.findByNo(no(sa::kSalesDiscount));
    // Checked up front because the balancing line dereferences it whatever the payment type; the
    // cash and e-payment accounts are checked in the branch that needs them.
    if (!sales) {
        posting.missingAccounts << no(sa::kSales);
        return posting;
    }

    // Every amount is posted in cents; the revenue line takes whatever the others leave, so the
    // entry balances exactly and 216 holds the VAT printed on the receipt.
    const qint64 total = money::toCents(sale.total);
    std::vector<JournalEntryLine> lines;
    const QString& type = sale.type;
    if (type == QLatin1String("Cash")) {
        if (!cash) {
            posting.missingAccounts << no(sa::kMainCash);
            return posting;
        }
        if (total > 0) lines.push_back(debitTo(*cash, total, QStringLiteral("Cash")));
    } else if (type == QLatin1String("E-Payment")) {
        if (!ePayment) {
            posting.missingAccounts << no(sa::kEPayment);
            return posting;
        }
        if (total > 0) lines.push_back(debitTo(*ePayment, total, QStringLiteral("E-Payment")));
    } else if (type == QLatin1String("Delayed")) {
        // The debt is debited to the customer's own account id. The check comes before the one on
        // the total, so a credit sale of 0.00 needs a customer as well.
        if (!sale.customer || sale.customer->isEmpty()) {
            posting.failure = QStringLiteral("credit sale without customer");
            return posting;
        }
        if (total > 0) {
            // The customer may be absent from the chart: the line still carries the sale's
            // customer id and name, with an empty account number. A name stored on the sale wins
            // over the one in the chart.
            const Account* customer = side.chart.findById(*sale.customer);
            QString name = sale.customerName.value_or(QString());
            if (name.isEmpty() && customer) name = customer->name;
            lines.push_back(JournalEntryLine::makeDebit(*sale.customer, name, customer ? customer->accountNo : QString(),
                                                        money::fromCents(total), QStringLiteral("Delayed")));
        }
    } else if (type == QLatin1String("Dual")) {
        // The two parts are debited as the sale states them, not derived from `total`: cash 40.00
        // and card 75.00 give debits of 4000 and 7500 cents, and the sales line later follows
        // their sum.
        const qint64 cashPart = money::toCents(sale.cash), cardPart = money::toCents(sale.ePayment);
        if (cashPart > 0) {
            if (cash) lines.push_back(debitTo(*cash, cashPart, QStringLiteral("Cash portion")));
            else posting.missingAccounts << no(sa::kMainCash);
        }
        if (cardPart > 0) {
            if (ePayment) lines.push_back(debitTo(*ePayment, cardPart, QStringLiteral("E-Payment portion")));
            else posting.missingAccounts << no(sa::kEPayment);
        }
    }
    // Nothing paid: only a sale of nothing at all has nothing to post; one given away still moves
    // its goods out at cost.
    if (lines.empty() && (total != 0 || !posting.missingAccounts.isEmpty() || !posting.failure.isEmpty())) return posting;

    std::vector<JournalEntryLine> others;
    const qint64 tax = money::toCents(sale.tax);
    // A negative tax comes out as a debit, since signedCredit picks the side by the sign.
    if (tax != 0 && vat) others.push_back(signedCredit(*vat, tax, QStringLiteral("VAT")));
    const qint64 lineDiscount = cents ? cents->discount : saleCents(sale.items, {}).discount;
    // A discount of a single cent gets no line and stays netted in sales; from 2 cents on it is
    // debited to its own account. buildReturnAccountingEntry uses the same limit for the reversal,
    // so the two must change together, or a return would credit a discount the sale did not debit.
    if (lineDiscount > 1 && discount) others.push_back(debitTo(*discount, lineDiscount, QStringLiteral("Discount")));
    for (JournalEntryLine& l : feeLines(sale.fees)) others.push_back(std::move(l));
    // With madeCosts empty, products made at the sale are costed by calculateProductionCost; a
    // return passes the costs looked up for its original sale instead.
    for (JournalEntryLine& cost : buildCOGSLines(side, sale, false, &cache, {})) others.push_back(std::move(cost));

    qint64 revenue = 0;  // credit still needed for the entry to balance
    // Debits count plus and credits minus, each turned back into whole cents so that no fractions
    // add up. Cash 115.00, VAT 15.00 and a discount of 5.00 give 11500 - 1500 + 500 = 10500,
    // credited to sales: 12000 cents on either side.
    for (const JournalEntryLine& l : lines) revenue += money::toCents(l.debit);
    for (const JournalEntryLine& l : others) revenue += money::toCents(l.debit) - money::toCents(l.credit);
    if (lines.empty() && others.empty()) return posting;
    // Goods given away at a cost of 8.00 have no payment line and their cost pair nets to 0, so no
    // sales line is written. With a 5.00 line discount on top, the discount's debit makes revenue
    // 500 and sales is credited with it.
    if (revenue != 0 || !lines.empty()) lines.push_back(signedCredit(*sales, revenue));
    for (JournalEntryLine& l : others) lines.push_back(std::move(l));

    // The entry takes its date from the sale's createdAt, not from the clock; postDocumentEntry
    // may still move it into the open period.
    posting.entry = documentEntry(sale, QStringLiteral("sale"), QStringLiteral("Sell"), logicText("saleEntryNote", QStringLiteral("Sale ") + sale.invoiceNo, {sale.invoiceNo}), std::move(lines));
    return posting;
}

std::vector<JournalEntryLine> SalesHelper::buildCOGSLines(const Sell& sale, bool reversed, const SaleItemUnitCache* given,
                                                          const QHash<QString, double>& madeCosts) {
    return buildCOGSLines(mainSide(), sale, reversed, given, madeCosts);
}

// Sums the cost of the lines before going to cents, so the conversion happens once and both lines
// of the pair carry the same amount. The pair balances by itself, so an empty result, as when
// either account is missing, leaves the rest of the entry in balance.
std::vector<JournalEntryLine> SalesHelper::buildCOGSLines(const SaleWriteSide& side, const Sell& sale, bool reversed,
                                                          const SaleItemUnitCache* given, const QHash<QString, double>& madeCosts) {
    const Account* cogs = side.chart.findByNo(no(sa::kCostOfGoodsSold));
    const Account* inventory = side.chart.findByNo(no(sa::kInventory));
    if (!cogs || !inventory) return {};
    SaleItemUnitCache own;
    // `own` is declared outside the condition because `cache` may refer to it until the method
    // ends.
    if (!given) own = preloadItemUnitData(side.db, sale.items);
    const SaleItemUnitCache& cache = given ? *given : own;

    double cost = 0;
    for (const SellItem& line : sale.items) {
        // Direction comes from `reversed`, not from the sign, so a negative quantity costs the
        // same as a positive one.
        const double qty = std::abs(line.qty);
        // Stands before the stock check and ends with `continue`, so a made product is not costed
        // by purchase price as well. The quantity is taken as sold, without the unit factor;
        // storeAfterSaleDocument values returned goods the same way, and the two have to agree.
        if (side.production.isAutoModeProductionLine(line)) {
            const auto made = madeCosts.constFind(line.item);
            cost += qty * (made != madeCosts.cend() ? *made : side.production.calculateProductionCost(line.item));
            continue;
        }
        if (!cache.keepsStock(line.item)) continue;  // a service costs nothing out of inventory
        const QString primary = cache.primaryUnitByItem.value(line.item);
        // The price is that of the primary unit, so the quantity is converted first: 2 boxes with
        // a factor of 12 at 0.50 cost 2 * 12 * 0.50 = 12.00. An item with no known price adds 0.
        cost += qty * cache.factorOf(line.item, line.unit) * cache.purchasePriceByUnit.value(primary, 0);
    }
    const qint64 cents = money::toCents(cost);
    if (cents < 1) return {};
    if (reversed) return {debitTo(*inventory, cents), creditTo(*cogs, cents)};
    return {debitTo(*cogs, cents), creditTo(*inventory, cents)};
}

// Builds and posts the entry inside a savepoint of the sale's transaction (header, lines, balances
// and journal counter): a storage failure of the entry undoes the entry alone, and the sale stays;
// an entry the ledger refuses throws JournalEntryInvalid, and the sale is refused whole.
std::optional<JournalEntry> SalesHelper::postSaleEntry(const SaleWriteSide& side, const Sell& sale, const SaleItemUnitCache& cache,
                                                       LedgerBalances* deferred, const SaleCents* cents) {
    SalePosting posting;
    try {
        posting = buildSaleAccountingEntry(side, sale, cache, cents);
    } catch (const std::exception& e) {
        // The assignment did not happen, so `entry` is still unset: postDocumentEntry reports this
        // text and returns nullopt, and the exception does not reach the caller.
        posting.failure = QString::fromUtf8(e.what());
    }
    return postDocumentEntry(side, sale, std::move(posting), deferred);
}

// Any sales document's entry (sale, return or note), in a savepoint of its transaction.
std::optional<JournalEntry> SalesHelper::postDocumentEntry(const SaleWriteSide& side, const Sell& sale, SalePosting posting,
                                                           LedgerBalances* deferred) {
    try {
        if (!posting.entry) {
            if (!posting.missingAccounts.isEmpty() || !posting.failure.isEmpty()) {
                reportPostingFailure(side, sale, posting.failure, posting.missingAccounts);
            }
            return std::nullopt;
        }
        // Ends in the std::exception handler below, so the document is kept without its entry and
        // the user is alerted.
        if (!side.device || !side.device->id) throw std::runtime_error("Device not initialized");
        const QString deviceId = *side.device->id;
        posting.entry->serialNo = nextJournalSerialNoOn(side.db, deviceId);
        // A sale that arrives dated inside a closed period is booked in the open one.
        FinancialPeriodHelper::intoOpenPeriodOn(side.db, *posting.entry);
        SqliteTransaction savepoint(side.db);
        try {
            JournalEntry stored = postJournalEntryOn(side.db, side.queue, side.chart, deviceId, *posting.entry, deferred).entry;
            savepoint.commit();
            return stored;
        } catch (const JournalEntryInvalid& refused) {
            // The ledger refused the document's entry: the document is refused with it.
            appLogError(QStringLiteral("createSale.accountingEntries"),
                        QStringLiteral("refused: %1 (type=%2)").arg(QString::fromUtf8(refused.what()), sale.type));
            throw;
        }
    } catch (const JournalEntryInvalid&) {
        // Stands ahead of the std::exception handler so that a refusal leaves the method instead
        // of being taken for a storage failure, which would keep the document.
        throw;
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("createSale.accountingEntries"),
                    QString::fromUtf8(e.what()) + QStringLiteral(" (invoiceNo=%1 type=%2)").arg(sale.invoiceNo, sale.type));
        // The sale stays without its entry: the user must know, not only the log.
        const MessageData message{logicText("sales", QStringLiteral("Sales")),
                                  QStringLiteral("Sale %1 was stored without its journal entry: %2")
                                      .arg(sale.invoiceNo, QString::fromUtf8(e.what()))};
        // The message is captured by value, so the callback does not depend on this call's locals;
        // the service is captured by reference and must outlive it.
        side.tell([&service = _service, message] { service.showAlert(message, true); });
        return std::nullopt;
    }
}

void SalesHelper::reportPostingFailure(const SaleWriteSide& side, const Sell& sale, const QString& reason, const QStringList& missing) {
    QString detail = reason;
    // Reason and accounts can both be present: reason R with accounts A and B logs as "R; missing
    // account A, B". The alert names just the accounts in that case, as they are what the user can
    // add.
    if (!missing.isEmpty()) {
        const QString accounts = QStringLiteral("missing account ") + missing.join(QStringLiteral(", "));
        detail = detail.isEmpty() ? accounts : detail + QStringLiteral("; ") + accounts;
    }
    appLogError(QStringLiteral("createSale.accountingEntries"),
                QStringLiteral("no journal entry: %1 (invoiceNo=%2 type=%3)").arg(detail, sale.invoiceNo, sale.type));
    const QString message =
        missing.isEmpty()
            ? QStringLiteral("Sale %1 was stored without its journal entry: %2").arg(sale.invoiceNo, detail)
            : QStringLiteral("Sale %1 was stored without its journal entry: add account %2 to the chart of accounts")
                  .arg(sale.invoiceNo, missing.join(QStringLiteral(", ")));
    const MessageData alert{logicText("sales", QStringLiteral("Sales")), message};
    side.tell([&service = _service, alert] { service.showAlert(alert, true); });
}

}  // namespace korvi
