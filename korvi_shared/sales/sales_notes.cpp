// Credit and debit notes: price corrections of a stored sale. Their lines carry the sold quantity
// and the difference of unit price; they move no stock and post no cost of goods.
#include "korvi_shared/sales/sales_helper.h"

#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/sales_posting_lines.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/money.h"

#include <algorithm>
#include <cmath>

namespace korvi {
namespace {

namespace sa = system_accounts;
using namespace sale_posting;

// Returns the first line sold under this unit, or null when the sale has none. The pointer looks
// into original.items, so it holds only while that vector lives unchanged.
const SellItem* soldLine(const Sell& original, const QString& unit) {
    const auto it = std::find_if(original.items.begin(), original.items.end(), [&](const SellItem& s) { return s.unit == unit; });
    return it == original.items.end() ? nullptr : &*it;
}

// A line as a document carries it, whatever the sign of its quantity.
SellItem absoluteLine(SellItem line) {
    // Dropping the signs here lets lineRoomLeft set the direction from the document type alone, so
    // a quantity stored as -2 or 2 counts the same.
    line.qty = std::fabs(line.qty);
    line.discount = std::fabs(line.discount);
    return line;
}

}  // namespace

// Works out, per unit and in cents, the net and VAT that can still be credited. A line sold at net
// 1000 and VAT 150, credited 200 and 30, then debited 100 and 15, has 900 and 135 left.
QHash<QString, SalesHelper::GiveBack> SalesHelper::lineRoomLeft(const Sell& original) {
    // Each document's lines at the cents it was stored with, its VAT shared over them.
    QHash<QString, GiveBack> left;
    const SaleCents sold = saleCents(original.items, {});
    for (size_t i = 0; i < original.items.size(); ++i) {
        // Adding rather than assigning pools sale lines that share a unit. QHash creates the entry
        // on first use.
        left[original.items[i].unit].amount += sold.lines[i].net;
        left[original.items[i].unit].vat += sold.lines[i].tax;
    }
    // Only closed documents whose invoiceId points at this sale count; buildNote sets both fields,
    // which is how a stored note reduces or widens the room of the next one.
    const Json filter = {{"invoiceId = ? AND status = 'closed' AND type IN ('Return', 'CreditNote', 'DebitNote')",
                          Json::array({original.id.value_or(QString()).toStdString()})}};
    for (const Sell& earlier : findSales(filter)) {
        // A debit note raised what was charged, so it gives room back; returns and credit notes
        // use it up.
        const int sign = earlier.type == QLatin1String("DebitNote") ? 1 : -1;
        std::vector<SellItem> lines = earlier.items;
        for (SellItem& line : lines) line = absoluteLine(line);
        const SaleCents given = saleCents(lines, {});
        for (size_t i = 0; i < lines.size(); ++i) {
            // A unit the sale itself did not carry gets an entry here too, and room may end up
            // negative. Callers that print it clamp at zero.
            GiveBack& room = left[lines[i].unit];
            room.amount += sign * given.lines[i].net;
            room.vat += sign * given.lines[i].tax;
        }
    }
    return left;
}

// Gathers the refusals instead of stopping at the first, so the user sees them together. An empty
// list is what lets createNote go on to build the document.
QStringList SalesHelper::validateCreditNote(const Sell& original, const std::vector<SellItem>& lines) {
    QStringList messages;
    if (isAfterSaleType(original.type)) {
        messages << logicText("creditNoteWrongType", QStringLiteral("Cannot create credit note for this transaction type"));
    }
    if (lines.empty()) messages << logicText("creditNoteNeedsLines", QStringLiteral("Credit note must have price adjustments"));

    // Every credit of the sale together (earlier notes and returns included) stays within it and
    // its debit notes.
    if (saleCents(lines, {}).total > remainingToGiveBack(original).amount) {
        messages << logicText("creditExceedsTotal", QStringLiteral("Credit amount cannot exceed original sale total"));
    }
    // Nor more VAT than the sale still holds, and per line no more net or VAT than earlier returns
    // and notes left of it.
    const GiveBack saleLeft = remainingToGiveBack(original);
    // When the VAT left is negative it counts as zero, so a note without VAT is not refused by
    // this check.
    if (saleCents(lines, {}).tax > std::max<qint64>(saleLeft.vat, 0)) {
        const QString left = money::toFixed(money::fromCents(std::max<qint64>(saleLeft.vat, 0)), 2);
        messages << logicText("creditExceedsVatLeft",
                              QStringLiteral("Credit VAT cannot exceed the VAT left on the sale: %1").arg(left), {left});
    }
    // A working copy for this call: the loop below uses it up line by line and nothing is written
    // back.
    QHash<QString, GiveBack> roomLeft = lineRoomLeft(original);
    for (const SellItem& line : lines) {
        const QString name = line.displayName();
        const SellItem* sold = soldLine(original, line.unit);
        if (!sold) {
            messages << logicText("itemNotInOriginalSale", QStringLiteral("Item %1 not found in original sale").arg(name), {name});
            // The checks below need the sold line for its price, so an unknown unit ends here with
            // its one message.
            continue;
        }
        // Must be a reference, since the subtraction below has to reach the map for a later line
        // of the same unit.
        GiveBack& room = roomLeft[line.unit];
        const LineCents asked = lineCents(line);
        if (asked.net > room.amount || asked.tax > room.vat) {
            const QString net = money::toFixed(money::fromCents(std::max<qint64>(room.amount, 0)), 2);
            const QString vat = money::toFixed(money::fromCents(std::max<qint64>(room.vat, 0)), 2);
            messages << logicText("creditExceedsLineLeft",
                                  QStringLiteral("Credit for %1 cannot exceed what is left of it: %2 and VAT %3")
                                      .arg(name, net, vat),
                                  {name, net, vat});
        }
        // Taken off even after a refusal, so repeated units share one allowance. With net room of
        // 1000, two lines of 600 fail on the second, because the first leaves 400.
        room.amount -= asked.net;
        room.vat -= asked.tax;
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // values.
        if (!(line.qty > 0)) {
            messages << logicText("itemQtyMustBePositive", QStringLiteral("Item %1 quantity must be positive").arg(name), {name});
        }
        if (!(line.price > 0)) {
            // Half a cent of slack absorbs floating-point residue when the whole price is
            // credited: against a sold price of 10.00, an adjustment of 10.00 passes and 10.01 is
            // refused.
            messages << logicText("priceAdjustmentPositive", QStringLiteral("Price adjustment for %1 must be positive").arg(name), {name});
        } else if (line.price > sold->price + 0.005) {
            // The corrected price would fall below zero.
            messages << logicText("priceAdjustmentExceedsPrice",
                                  QStringLiteral("Price adjustment for %1 exceeds its sold price").arg(name), {name});
        }
    }
    return messages;
}

// Sets no ceiling from the sale, since a debit note adds to the charge instead of giving money
// back. Unlike a credit note, it is refused by type only on a return.
QStringList SalesHelper::validateDebitNote(const Sell& original, const std::vector<SellItem>& lines) {
    QStringList messages;
    if (original.type == QLatin1String("Return")) {
        messages << logicText("debitNoteOnReturn", QStringLiteral("Cannot create debit note for return transaction"));
    }
    if (lines.empty()) messages << logicText("debitNoteNeedsLines", QStringLiteral("Debit note must have price adjustments"));
    for (const SellItem& line : lines) {
        const QString name = line.displayName();
        if (!(line.qty > 0)) {
            messages << logicText("itemQtyMustBePositive", QStringLiteral("Item %1 quantity must be positive").arg(name), {name});
        }
        if (!(line.price > 0)) {
            messages << logicText("priceAdjustmentPositive", QStringLiteral("Price adjustment for %1 must be positive").arg(name), {name});
        }
    }
    return messages;
}

QCoro::Task<std::optional<Sell>> SalesHelper::createCreditNote(std::vector<SellItem> lines, QString originalSaleId, QString note,
                                                               QString userId, QString userName, std::optional<QString> noteId) {
    // Not a coroutine itself: it moves its arguments on and hands back the task of createNote.
    return createNote(true, std::move(lines), std::move(originalSaleId), std::move(note), std::move(userId),
                      std::move(userName), std::move(noteId));
}

QCoro::Task<std::optional<Sell>> SalesHelper::createDebitNote(std::vector<SellItem> lines, QString originalSaleId, QString note,
                                                              QString userId, QString userName, std::optional<QString> noteId) {
    return createNote(false, std::move(lines), std::move(originalSaleId), std::move(note), std::move(userId),
                      std::move(userName), std::move(noteId));
}

// Shared path of both notes: look for a stored document, validate and build inside the storing
// call, then finish. Parameters are taken by value because they must live in the coroutine frame
// across suspension.
QCoro::Task<std::optional<Sell>> SalesHelper::createNote(bool credit, std::vector<SellItem> lines, QString originalSaleId,
                                                         QString note, QString userId, QString userName,
                                                         std::optional<QString> noteId) {
    // A repeated call with the id of a stored note gets that document back and posts nothing a
    // second time.
    if (auto stored = storedDocument(noteId)) co_return stored;
    // Declared outside the try block because the finishing step after it needs the result. That
    // step is awaited outside the try, so its exceptions are not turned into a refusal here.
    PostedDocument posted;
    try {
        // The callback borrows this frame's variables by reference and must not be kept beyond the
        // call. It receives the sale to check against from storeAfterSaleDocument.
        posted = storeAfterSaleDocument(
            [&](const Sell& original) -> PreparedDocument {
                PreparedDocument prepared;
                prepared.refusals = credit ? validateCreditNote(original, lines) : validateDebitNote(original, lines);
                // The document is filled in only when there are no refusals. The lines are copied,
                // not moved, so the captured vector stays intact.
                if (prepared.refusals.isEmpty()) prepared.doc = buildNote(original, lines, credit, note, userId, userName, noteId);
                return prepared;
            },
            originalSaleId, credit ? QStringLiteral("createCreditNote") : QStringLiteral("createDebitNote"));
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        refuse(credit ? logicText("errorCreatingCreditNote", QStringLiteral("Error creating credit note: %1").arg(what), {what})
                      : logicText("errorCreatingDebitNote", QStringLiteral("Error creating debit note: %1").arg(what), {what}));
        co_return std::nullopt;
    }
    co_return co_await finishAfterSaleDocument(std::move(posted));
}

// Assembles the note in memory and stores nothing. The invoice number is not set here, yet the
// journal text later reads it.
SalesHelper::AfterSaleDocument SalesHelper::buildNote(const Sell& original, std::vector<SellItem> lines, bool credit,
                                                      const QString& note, const QString& userId, const QString& userName,
                                                      const std::optional<QString>& noteId) {
    Sell n;
    // A caller's id is kept, which is what allows createNote to recognise a retry; otherwise a new
    // one is generated.
    n.id = noteId && !noteId->isEmpty() ? noteId : std::optional<QString>(BsonId::generate());
    n.invoiceId = original.id;
    n.type = credit ? QStringLiteral("CreditNote") : QStringLiteral("DebitNote");
    n.createdAt = DateTime::now();
    n.user = userId;
    n.userName = userName;
    n.customer = original.customer;
    n.customerName = original.customerName;
    n.customerTaxNo = original.customerTaxNo;
    n.address = original.address;
    // The sum of the lines' own cents, as a sale's money is kept.
    const SaleCents cents = saleCents(lines, {});
    n.tax = money::fromCents(cents.tax);
    n.total = money::fromCents(cents.total);
    n.cash = n.ePayment = n.discount = 0;
    // A credit note counts as settled in full, while a debit note starts with nothing paid.
    n.paid = credit ? n.total : 0.0;
    n.status = QStringLiteral("closed");
    n.orderType = QStringLiteral("dineIn");

    AfterSaleDocument doc;
    doc.document = std::move(n);
    doc.lines = std::move(lines);
    doc.note = note;
    return doc;
}

// Credit note: Dr 422 net, Dr 216 "VAT reversal", Cr the till or the customer. Debit note: the
// mirror image on revenue and output VAT, as a sale posts.
SalePosting SalesHelper::buildNoteAccountingEntry(const Sell& note, const Sell& original) {
    SalePosting posting;
    const bool credit = note.type == QLatin1String("CreditNote");
    const char* revenueNo = credit ? sa::kSalesReturns : sa::kSales;
    const Account* revenue = getAccountByNo(no(revenueNo));
    if (!revenue) {
        posting.missingAccounts << no(revenueNo);
        return posting;
    }
    const qint64 total = money::toCents(note.total);
    if (total <= 0) return posting;
    // Posts the full total, VAT included, on the side opposite to revenue. On failure the posting
    // goes back with whatever accounts the call added to the missing list.
    auto counterpart = counterpartLine(original, total, !credit, posting.missingAccounts);
    if (!counterpart) return posting;

    std::vector<JournalEntryLine> others;
    const qint64 vat = money::toCents(note.tax);
    // With no output VAT account or no VAT, the list stays empty and revenue takes the whole
    // total.
    if (const Account* output = getAccountByNo(no(sa::kOutputVat)); output && vat != 0) {
        others.push_back(credit ? signedDebit(*output, vat, QStringLiteral("VAT reversal")) : signedCredit(*output, vat, QStringLiteral("VAT")));
    }
    // The revenue side takes what the VAT leaves, so the entry balances to the cent.
    std::vector<JournalEntryLine> lines;
    if (credit) {
        // For a total of 11500 cents with 1500 VAT, the VAT debit gives a balance of 1500, so
        // revenue is debited 10000 against a credit of 11500.
        lines.push_back(signedDebit(*revenue, total - debitBalance(others)));
        for (JournalEntryLine& l : others) lines.push_back(std::move(l));
        lines.push_back(std::move(*counterpart));
    } else {
        lines.push_back(std::move(*counterpart));
        // VAT is a credit here, so its debit balance is negative and is added: 11500 plus -1500
        // credits revenue with 10000.
        lines.push_back(signedCredit(*revenue, total + debitBalance(others)));
        for (JournalEntryLine& l : others) lines.push_back(std::move(l));
    }

    // The note must already carry its invoice number, as the entry's text is made from it.
    posting.entry = documentEntry(note, credit ? QStringLiteral("sale_return") : QStringLiteral("debit_note"),
                                   credit ? QStringLiteral("SellReturn") : QStringLiteral("Sell"),
                                   (credit ? QStringLiteral("Credit Note ") : QStringLiteral("Debit Note ")) + note.invoiceNo, std::move(lines));
    return posting;
}

}  // namespace korvi
