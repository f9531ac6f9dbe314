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
    QString whole, decimals;
    bool point = false;
    for (const QChar c : typed) {
        if (c == QLatin1Char('.')) {
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (!point) whole += c;
            else if (decimals.size() < 2) decimals += c;
        }
    }
    while (whole.size() > 1 && whole.front() == QLatin1Char('0')) whole.remove(0, 1);
    if (whole.isEmpty() && decimals.isEmpty()) return point ? QStringLiteral("0.") : QString();
    if (whole.isEmpty()) whole = QStringLiteral("0");
    // Past 13 whole digits a double no longer holds every cent.
    if (whole.size() > 13) whole.truncate(13);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, QLatin1Char(','));
    return point ? whole + QLatin1Char('.') + decimals : whole;
}

QString previewAmount(double amount) { return amount > 0 ? formatCurrency(amount) : QStringLiteral("\u2014"); }

}  // namespace korvi
