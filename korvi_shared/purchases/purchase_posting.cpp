// The journal entries of purchases and purchase returns. Amounts are posted in cents: each line is
// rounded, and the line of account 124 takes what rounding leaves, so every entry balances exactly.
#include "korvi_shared/purchases/purchase_helper.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/ledger/account_cache.h"
#include "korvi_shared/ledger/posting_account.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/money.h"

#include <algorithm>
#include <cmath>

namespace korvi::purchase_posting {
namespace {

namespace sa = system_accounts;

// The chart's account numbers are plain char constants, while the cache lookups and the list of
// missing accounts work with QString.
QString no(const char* accountNo) { return QString::fromLatin1(accountNo); }

// Half a cent or more goes up, the rest falls away: 12.344 becomes 12.34. The tests for zero in
// this code use the rounded figure, so an amount of 0.004 counts as nothing to post.
double cents(double amount) { return money::roundTo(amount, 2); }

// An account without an id still yields a line, with an empty account id beside its name and
// number.
JournalEntryLine debitTo(const Account& a, double amount, const std::optional<QString>& note = std::nullopt) {
    return JournalEntryLine::makeDebit(a.id.value_or(QString()), a.name, a.accountNo, amount, note);
}

JournalEntryLine creditTo(const Account& a, double amount, const std::optional<QString>& note = std::nullopt) {
    return JournalEntryLine::makeCredit(a.id.value_or(QString()), a.name, a.accountNo, amount, note);
}

// The supplier's side of a credit purchase: the cached account when there is one, else the id
// and name the document carries.
JournalEntryLine supplierLine(const Buy& doc, double amount, bool debit, const AccountCache& accounts,
                              const std::optional<QString>& note) {
    // A supplier that is not in the cache still gets a line, only with an empty account number; it
    // is not reported as a missing account.
    const Account* supplier = accounts.findById(doc.supplier);
    const QString accountNo = supplier ? supplier->accountNo : QString();
    return debit ? JournalEntryLine::makeDebit(doc.supplier, doc.supplierName, accountNo, amount, note)
                 : JournalEntryLine::makeCredit(doc.supplier, doc.supplierName, accountNo, amount, note);
}

// The VAT of a document when it is posted on its own line: |VAT| of at least a cent on the
// unrounded figure, with account 129 in the chart.
std::optional<double> postedVat(double tax, const Account* inputVat) {
    // No value means that the VAT stays inside the amount handed to splitNet and so lands in
    // inventory or expenses. The test comes before rounding: a tax of 0.009 is not posted,
    // although it would round to 0.01.
    if (!inputVat || std::abs(tax) < 0.01) return std::nullopt;
    return cents(tax);
}

// The amount posted net of VAT, split between the lines of services (an expense, account 52) and
// the goods (inventory, 124) in proportion to the lines' net totals; the goods take the odd cent.
struct NetSplit {
    // Both parts are whole cents and add up to the net they were split from.
    double goods = 0, services = 0;
};
// For a net of 100.00 with goods worth 10 and services worth 20, services get round(10000 × 20 /
// 30) = 6667 cents, and goods the other 3333. The lines serve only as weights, so they need not
// add up to the net.
NetSplit splitNet(const Buy& doc, double net, const QSet<QString>& services) {
    double all = 0, bought = 0;
    for (const BuyItem& line : doc.items) {
        const double value = line.qty * line.price;
        all += value;
        if (services.contains(line.item)) bought += value;
    }
    const qint64 netCents = money::toCents(net);
    // Lines worth nothing in total give no proportion, so the whole net goes to goods. Goods are
    // found by subtraction in whole cents; rounding both parts separately could lose or add a
    // cent.
    const qint64 serviceCents = all > 0 ? std::llround(double(netCents) * bought / all) : 0;
    return {money::fromCents(netCents - serviceCents), money::fromCents(serviceCents)};
}

// Both dates come from the document and not from the clock, so the entry falls on the day of the
// purchase or return. The source type and id lead from the entry back to its document.
JournalEntry entryOf(const Buy& doc, const char* type, const char* sourceType, const QString& note,
                     std::vector<JournalEntryLine> lines) {
    JournalEntry entry;
    entry.date = doc.createdAt;
    entry.createdAt = doc.createdAt;
    entry.type = QString::fromLatin1(type);
    entry.sourceType = QString::fromLatin1(sourceType);
    entry.sourceId = doc.id;
    entry.note = note;
    entry.user = doc.user;
    entry.userName = doc.userName;
    entry.lines = std::move(lines);
    return entry;
}

}  // namespace

// The credits are built first, because the rounded payments fix the entry's total; the debits are
// then cut out of that sum. The entry is left unfilled both when an account is missing and when
// there is nothing to pay, and only the first case leaves something in missingAccounts.
PurchasePosting buildPurchaseEntry(const Buy& purchase, const AccountCache& accounts, const QSet<QString>& services) {
    PurchasePosting out;
    const Account* inventory = accounts.findByNo(no(sa::kInventory));
    const Account* cash = accounts.findByNo(no(sa::kMainCash));
    const Account* ePayment = accounts.findByNo(no(sa::kEPayment));
    const Account* expenses = postingAccountIn(accounts, no(sa::kOperatingExpenses));
    // Inventory is required even when all lines are services, which also lets the debit below
    // dereference it without another check.
    if (!inventory) out.missingAccounts << no(sa::kInventory);

    std::vector<JournalEntryLine> credits;
    auto payFrom = [&](const Account* account, const char* accountNo, double amount, const QString& note) {
        // A portion that rounds to zero or less is dropped before its account is looked at, so a
        // Dual purchase paid wholly in cash does not need the e-payment account.
        if (cents(amount) <= 0) return;
        if (!account) out.missingAccounts << no(accountNo);
        else credits.push_back(creditTo(*account, cents(amount), note));
    };
    const QString& type = purchase.type;
    if (type == QLatin1String("E-Payment")) {
        payFrom(ePayment, sa::kEPayment, purchase.total, type);
    } else if (type == QLatin1String("Delayed")) {
        if (cents(purchase.total) > 0) credits.push_back(supplierLine(purchase, cents(purchase.total), false, accounts, type));
    } else if (type == QLatin1String("Dual")) {
        payFrom(cash, sa::kMainCash, purchase.cash, QStringLiteral("Cash portion"));
        payFrom(ePayment, sa::kEPayment, purchase.ePayment, QStringLiteral("E-Payment portion"));
    } else {
        // Any type not named above is taken as paid from the main cash account.
        payFrom(cash, sa::kMainCash, purchase.total, type);
    }
    if (!out.missingAccounts.isEmpty() || credits.empty()) return out;

    // The sum of the rounded credits is used, not the document's total. Cash of 10.004 and an
    // e-payment of 5.004 post as 10.00 and 5.00, so the debits must make 15.00, while the total of
    // 15.008 would round to 15.01.
    double paid = 0;
    for (const JournalEntryLine& c : credits) paid += c.credit;
    const auto vat = postedVat(purchase.tax, accounts.findByNo(no(sa::kInputVat)));
    const NetSplit net = splitNet(purchase, paid - vat.value_or(0), services);
    // This can only be decided after the split: the expense account matters when some cents really
    // fall to services, so a purchase of goods posts without it.
    if (net.services != 0 && !expenses) {
        out.missingAccounts << no(sa::kOperatingExpenses);
        return out;
    }
    std::vector<JournalEntryLine> lines;
    // If nothing falls to either side, for instance when VAT takes the whole amount, the inventory
    // line is still written with zero.
    if (net.goods != 0 || net.services == 0) lines.push_back(debitTo(*inventory, net.goods));
    if (net.services != 0) lines.push_back(debitTo(*expenses, net.services));
    // postedVat gives a value only when this account was found, so the same lookup succeeds again
    // here.
    if (vat) lines.push_back(debitTo(*accounts.findByNo(no(sa::kInputVat)), *vat, QStringLiteral("VAT")));
    for (JournalEntryLine& c : credits) lines.push_back(std::move(c));
    out.netOfVat = net.goods + net.services;
    const QString note = logicText("purchaseEntryNote", QStringLiteral("Purchase ") + purchase.invoiceNo, {purchase.invoiceNo});
    out.entry = entryOf(purchase, "purchase", "Buy", note, std::move(lines));
    return out;
}

// The mirror of a purchase: one debit for the whole refund, against credits that take the goods,
// services and VAT back out. A refund of 51.75 with 6.75 VAT on goods alone debits 51.75 and
// credits inventory 45.00 and VAT 6.75.
PurchasePosting buildReturnEntry(const Buy& ret, const Buy& original, double refund, const AccountCache& accounts,
                                 const QSet<QString>& services) {
    PurchasePosting out;
    const Account* inventory = accounts.findByNo(no(sa::kInventory));
    const Account* cash = accounts.findByNo(no(sa::kMainCash));
    const Account* expenses = postingAccountIn(accounts, no(sa::kOperatingExpenses));
    if (!inventory) out.missingAccounts << no(sa::kInventory);
    const QString& paidBy = original.type;
    // How the original was paid decides the debit. An e-payment or Dual purchase is also refunded
    // through main cash, whereas a "Delayed" one debits the supplier and so lowers what is owed.
    const bool toCashBox = paidBy == QLatin1String("Cash") || paidBy == QLatin1String("E-Payment") ||
                           paidBy == QLatin1String("Dual");
    if (toCashBox && !cash) out.missingAccounts << no(sa::kMainCash);
    const double amount = cents(refund);
    if (!out.missingAccounts.isEmpty() || amount <= 0) return out;

    const Account* inputVat = accounts.findByNo(no(sa::kInputVat));
    // The return stores its tax as a negative figure, while journal lines carry positive amounts
    // on the debit or credit side.
    const auto vat = postedVat(std::abs(ret.tax), inputVat);
    // The weights are the return's own lines, so the split follows what is sent back and not the
    // mix of the whole purchase.
    const NetSplit net = splitNet(ret, amount - vat.value_or(0), services);
    if (net.services != 0 && !expenses) {
        out.missingAccounts << no(sa::kOperatingExpenses);
        return out;
    }
    std::vector<JournalEntryLine> lines;
    lines.push_back(toCashBox ? debitTo(*cash, amount) : supplierLine(original, amount, true, accounts, std::nullopt));
    if (net.goods != 0 || net.services == 0) lines.push_back(creditTo(*inventory, net.goods));
    if (net.services != 0) lines.push_back(creditTo(*expenses, net.services));
    if (vat) lines.push_back(creditTo(*inputVat, *vat, QStringLiteral("VAT reversal")));
    out.netOfVat = net.goods + net.services;
    const QString note = logicText("purchaseReturnEntryNote", QStringLiteral("Purchase Return ") + ret.invoiceNo, {ret.invoiceNo});
    out.entry = entryOf(ret, "purchase_return", "BuyReturn", note, std::move(lines));
    return out;
}

// Shifts part of an entry's inventory credit to cost of goods sold without changing the entry's
// total. With a credit of 100 and 30 beyond stock, inventory keeps 70 and cost takes 30; with 150
// beyond stock only the 100 that is there can move.
void moveBeyondStockToCost(JournalEntry& entry, double beyondStock, const AccountCache& accounts) {
    const double amount = cents(beyondStock);
    const Account* cogs = accounts.findByNo(no(sa::kCostOfGoodsSold));
    // The negated comparison stops a NaN as well as zero and negative amounts.
    if (!(amount > 0) || !cogs) return;
    const auto inventory = std::find_if(entry.lines.begin(), entry.lines.end(), [](const JournalEntryLine& l) {
        return l.accountNo == no(sa::kInventory) && l.credit > 0;
    });
    if (inventory == entry.lines.end()) return;
    const double moved = std::min(amount, inventory->credit);
    inventory->credit = cents(inventory->credit - moved);
    // The credit is lowered before this insert, because inserting may move the vector's storage
    // and invalidate the iterator. A line that would be left at zero is replaced instead, so no
    // empty inventory credit remains.
    if (inventory->credit > 0) entry.lines.insert(inventory + 1, creditTo(*cogs, moved));
    else *inventory = creditTo(*cogs, moved);
}

// Adds a pair of lines of equal amount, so an entry that balanced before still does. If either
// account is missing, neither line is written.
void postCostDifference(JournalEntry& entry, double difference, const AccountCache& accounts) {
    const double amount = cents(std::abs(difference));
    const Account* inventory = accounts.findByNo(no(sa::kInventory));
    const Account* adjustment = accounts.findByNo(no(sa::kInventoryAdjustment));
    if (!(amount > 0) || !inventory || !adjustment) return;
    // A positive difference raises the value of inventory against the adjustment account, a
    // negative one lowers it. The sign is read from the unrounded figure, and the amount is
    // already known to be at least a cent.
    if (difference > 0) {
        entry.lines.push_back(debitTo(*inventory, amount));
        entry.lines.push_back(creditTo(*adjustment, amount));
    } else {
        entry.lines.push_back(debitTo(*adjustment, amount));
        entry.lines.push_back(creditTo(*inventory, amount));
    }
}

}  // namespace korvi::purchase_posting
