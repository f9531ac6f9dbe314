#pragma once
// The kinds of voucher the quick entry screen records, each with its journal entry type, accent
// colour and the account subtypes each side accepts (the from side is credited, the to side
// debited), and the amount texts' reading and typing rules.
#include <QSet>
#include <QString>

#include <array>

namespace korvi {

enum class VoucherKind { transfer, receipt, payment, expense, deposit, withdrawal, compound };

struct VoucherKindDef {
    VoucherKind kind;
    const char* key;         // stable name for views and tests
    const char* labelKey;    // string-table key
    const char* labelEn;
    const char* entryType;
    const char* accent;
    const char* icon;
    QSet<QString> fromSubTypes;  // empty: any account
    QSet<QString> toSubTypes;
    // Every posting account under the equity root also fits this side (the seeded chart marks
    // them "budget").
    bool fromTakesEquity = false;
    bool toTakesEquity = false;
};

const std::array<VoucherKindDef, 7>& voucherKinds();
const VoucherKindDef& voucherKind(VoucherKind kind);
QString voucherKindLabel(VoucherKind kind);

// An amount text read as a number: every character but the digits and "." dropped; 0 when empty
// or unreadable (never negative).
double readAmount(const QString& text);
// The money field's formatter: the amount as written, its whole part grouped ("10000" →
// "10,000", "1250.5" → "1,250.5"); characters other than digits and the first point are
// dropped, decimals past the second too; no digit gives an empty text.
QString formatMoneyInput(const QString& typed);
// "1,234.50" for positive amounts, "—" otherwise (the preview's cells).
QString previewAmount(double amount);

}  // namespace korvi
