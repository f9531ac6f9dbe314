#pragma once
// Journal lines of the sales documents, in cents: no line carries a sign, a negative amount
// goes to the other side.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/utils/money.h"

#include <QString>

#include <optional>

namespace korvi::sale_posting {

inline QString no(const char* accountNo) { return QString::fromLatin1(accountNo); }

// The documents written after a sale, each pointing to the document it corrects.
inline bool isAfterSaleType(const QString& type) {
    return type == QLatin1String("Return") || type == QLatin1String("CreditNote") || type == QLatin1String("DebitNote");
}

inline JournalEntryLine debitTo(const Account& a, qint64 cents, const std::optional<QString>& note = std::nullopt) {
    return JournalEntryLine::makeDebit(a.id.value_or(QString()), a.name, a.accountNo, money::fromCents(cents), note);
}

inline JournalEntryLine creditTo(const Account& a, qint64 cents, const std::optional<QString>& note = std::nullopt) {
    return JournalEntryLine::makeCredit(a.id.value_or(QString()), a.name, a.accountNo, money::fromCents(cents), note);
}

// A credit of `cents`, on the debit side when it is negative (no ledger line carries a sign).
inline void setSigned(JournalEntryLine& line, qint64 cents) {
    line.credit = cents > 0 ? money::fromCents(cents) : 0;
    line.debit = cents < 0 ? money::fromCents(-cents) : 0;
}

inline JournalEntryLine signedCredit(const Account& a, qint64 cents, const std::optional<QString>& note = std::nullopt) {
    JournalEntryLine line = creditTo(a, 0, note);
    setSigned(line, cents);
    return line;
}

inline JournalEntryLine signedDebit(const Account& a, qint64 cents, const std::optional<QString>& note = std::nullopt) {
    return signedCredit(a, -cents, note);
}

// Σ debits − Σ credits in cents.
inline qint64 debitBalance(const std::vector<JournalEntryLine>& lines) {
    qint64 sum = 0;
    for (const JournalEntryLine& l : lines) sum += money::toCents(l.debit) - money::toCents(l.credit);
    return sum;
}

// The lines of a document's fees on their own accounts (a fee without one stays in revenue):
// a charge is credited and a discount debited, each by its sign.
inline std::vector<JournalEntryLine> feeLines(const std::vector<SellFee>& fees) {
    std::vector<JournalEntryLine> lines;
    for (const SellFee& fee : fees) {
        const qint64 amount = money::toCents(fee.amount);
        if (amount == 0 || fee.accountId.isEmpty()) continue;
        const QString name = fee.accountName.isEmpty() ? fee.name : fee.accountName;
        JournalEntryLine feeLine = JournalEntryLine::makeCredit(fee.accountId, name, fee.accountNo, 0);
        setSigned(feeLine, fee.isDiscount ? -amount : amount);
        feeLine.note = (fee.isDiscount ? QStringLiteral("Fee discount: ") : QStringLiteral("Fee: ")) + fee.name;
        lines.push_back(std::move(feeLine));
    }
    return lines;
}

// The entry of a sales document, dated and signed as the document.
inline JournalEntry documentEntry(const Sell& document, const QString& type, const QString& sourceType, const QString& note,
                                  std::vector<JournalEntryLine> lines) {
    JournalEntry entry;
    entry.date = document.createdAt;
    entry.createdAt = document.createdAt;
    entry.type = type;
    entry.sourceType = sourceType;
    entry.sourceId = document.id;
    entry.note = note;
    entry.user = document.user;
    entry.userName = document.userName;
    entry.lines = std::move(lines);
    return entry;
}

}  // namespace korvi::sale_posting
