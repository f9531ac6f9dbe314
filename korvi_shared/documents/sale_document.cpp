/*
 * Feeds the printed copy of a sale back into the sale's own record types, so that line figures
 * come from SellItem's getters instead of a second calculation. Three small helpers serve the same
 * documents: they look up add-on names, join them into one string and load the logo.
 */
#include "korvi_shared/documents/sale_document.h"

#include "korvi_shared/platform/app_support.h"

#include <QFile>

namespace korvi {

// The sale line's own getters, so the documents print what the sale stored and summed.
SellItem DocSaleLine::asSellItem() const {
    // Unit name, category and extras are not carried over and keep SellItem's defaults.
    SellItem l;
    l.name = name;
    l.qty = qty;
    l.price = price;
    l.tax = tax;
    l.discount = discount;
    return l;
}

double DocSaleLine::taxPerc() const { return asSellItem().taxPerc(); }
double DocSaleLine::taxAfterDisc() const { return asSellItem().taxAfterDisc(); }
double DocSaleLine::totalPrice() const { return asSellItem().totalPrice(); }

// Customer, staff, table and payment fields are left at Sell's defaults, so the result is a basis
// for calculation and not a full copy of the sale.
Sell DocSale::asSell() const {
    Sell s;
    s.invoiceNo = invoiceNo;
    s.type = type;
    s.createdAt = createdAt;
    s.tax = tax;
    s.discount = discount;
    s.total = total;
    for (const auto& l : items) s.items.push_back(l.asSellItem());
    for (const auto& f : fees) {
        SellFee fee;
        fee.name = f.name;
        fee.amount = f.amount;
        fee.tax = f.tax;
        fee.taxable = f.taxable;
        fee.isDiscount = f.isDiscount;
        s.fees.push_back(fee);
    }
    return s;
}

double DocSale::feesAmount() const {
    double sum = 0;
    // A fee of 10 and a discount fee of 4 sum to 6.
    for (const auto& f : fees) sum += f.isDiscount ? -f.amount : f.amount;
    return sum;
}

QStringList resolveExtras(const QStringList& ids, const AddOnNames& names) {
    QStringList out;
    // An id that occurs twice yields its name twice.
    for (const QString& id : ids) {
        const auto it = names.constFind(id);
        if (it == names.constEnd()) continue;
        const QString name = it->trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

QString inlineExtras(const QStringList& names) {
    if (names.isEmpty()) return {};
    return QStringLiteral("  + ") + names.join(QStringLiteral("، "));
}

std::optional<QByteArray> documentLogo(const std::optional<QString>& path) {
    // The folder check runs before the file is opened, so a path outside the folder is not even
    // read.
    if (!path || !platform::isInsideAppSupport(*path)) return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // An empty file counts as no logo.
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

}  // namespace korvi
