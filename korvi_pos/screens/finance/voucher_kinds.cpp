#include "korvi_pos/screens/finance/voucher_kinds.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/utils/number_helpers.h"

namespace korvi {

namespace {
QSet<QString> set(std::initializer_list<const char*> names) {
    QSet<QString> out;
    for (const char* n : names) out.insert(QString::fromLatin1(n));
    return out;
}
}  // namespace

const std::array<VoucherKindDef, 7>& voucherKinds() {
    static const QSet<QString> money = set({"cash", "bank", "budget"});
    static const QSet<QString> equity = set({"equity", "capital", "loan"});
    static const std::array<VoucherKindDef, 7> kinds = {{
        {VoucherKind::transfer, "transfer", "bondTransfer", "Transfer", "cash_transfer", "#3B82F6", "\u21C4", money, money},
        {VoucherKind::receipt, "receipt", "bondReceiptVoucher", "Receipt voucher", "customer_payment", "#0E7C5A", "\u2199",
         set({"customer", "receivable", "debtor", "budget"}), money},
        {VoucherKind::payment, "payment", "bondPaymentVoucher", "Payment voucher", "supplier_payment", "#B3261E", "\u2197", money,
         set({"supplier", "payable", "creditor", "budget"})},
        {VoucherKind::expense, "expense", "jeExpense", "Expense", "expense", "#F59E0B", "\u2630", money,
         set({"expense", "profits_and_losses"})},
        {VoucherKind::deposit, "deposit", "bondDeposit", "Deposit", "cash_in", "#6366F1", "\u2193", equity, money, true, false},
        {VoucherKind::withdrawal, "withdrawal", "bondWithdrawal", "Withdrawal", "cash_out", "#8B5CF6", "\u2191", money, equity,
         false, true},
        {VoucherKind::compound, "compound", "bondCompoundEntry", "Compound entry", "manual", "#0EA5E9", "\u2261", {}, {}},
    }};
    return kinds;
}

const VoucherKindDef& voucherKind(VoucherKind kind) { return voucherKinds()[std::size_t(kind)]; }

QString voucherKindLabel(VoucherKind kind) {
    const VoucherKindDef& def = voucherKind(kind);
    return logicText(def.labelKey, QString::fromLatin1(def.labelEn));
}

double readAmount(const QString& text) {
    bool ok = false;
    const double value = unFormatCurrency(text).toDouble(&ok);
    return ok && value > 0 ? value : 0;
}

QString formatMoneyInput(const QString& typed) {
    QString digits;
    for (const QChar c : typed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    while (digits.size() > 1 && digits.front() == QLatin1Char('0')) digits.remove(0, 1);
    if (digits.isEmpty()) return {};
    // Past 15 digits a double no longer holds every cent.
    if (digits.size() > 15) digits.truncate(15);
    return formatCurrency(digits.toLongLong() / 100.0);
}

QString previewAmount(double amount) { return amount > 0 ? formatCurrency(amount) : QStringLiteral("\u2014"); }

}  // namespace korvi
