/*
 * Works out the amounts of a sale's lines and fees, and prepares add-on names and logo bytes for a
 * document. The taxed figures of a line start from the rate that taxPerc() derives from price and
 * tax.
 */
#include "korvi_shared/utils/invoice/sale_document.h"

#include "korvi_shared/platform/app_support.h"

#include <QFile>

namespace korvi {

double DocSaleLine::taxPerc() const {
    if (price <= 0) return 0;
    // Rounded through its two-decimal text, as the stored rate is.
    return QString::number(tax / price * 100.0, 'f', 2).toDouble();
}

double DocSaleLine::taxAfterDisc() const {
    const double rate = taxPerc();
    if (price <= 0 || rate <= 0) return 0;
    // Price 200, tax 30 and discount 20 give rate 15 and 180 * 15 / 100 = 27, for one unit.
    return (price - discount) * rate / 100.0;
}

double DocSaleLine::totalPrice() const {
    const double net = price - discount;
    const double rate = taxPerc();
    // The same line with qty 2 gives (180 + 27) * 2 = 414.
    return (net + (rate > 0 ? rate / 100.0 * net : 0.0)) * qty;
}

double DocSale::feesAmount() const {
    double sum = 0;
    for (const auto& f : fees) sum += f.amount;
    return sum;
}

QStringList resolveExtras(const QStringList& ids, const AddOnNames& names) {
    QStringList out;
    for (const QString& id : ids) {
        const auto it = names.constFind(id);
        // Unknown ids are left out; the other names keep the order of the ids.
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
    // Checked before opening, so a path outside the app support folder is not read.
    if (!path || !platform::isInsideAppSupport(*path)) return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

}  // namespace korvi
