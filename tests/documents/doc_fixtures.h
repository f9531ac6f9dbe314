/*
 * Supplies the fonts, one made-up shop and ready-made sales to the document tests, so that
 * expected texts and sums rest on the same figures. The shop comes as a DocShop or, copied from
 * it, as a Device. The sales grow from a single line with a discount to any number of lines, and
 * their totals agree with their lines.
 */
#pragma once
// Fonts, a shop and sales shared by the document tests.
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/sale_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvi::test {

inline QByteArray fontAsset(const char* name) {
    // Read from the program's embedded resources. A font that cannot be opened gives an empty
    // array, not an error, so a missing resource first shows in the document built with it.
    QFile f(QStringLiteral(":/assets/fonts/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
inline QByteArray docFont() { return fontAsset("NotoSansArabic-Bold.ttf"); }
inline QByteArray docFontRegular() { return fontAsset("NotoNaskhArabic-Regular.ttf"); }

// Copies a written document aside when KORVI_DOC_DUMP_DIR is set, to look at it by eye.
inline void keepForViewing(const QString& path, const QString& name) {
    const QString dir = qEnvironmentVariable("KORVI_DOC_DUMP_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    // QFile::copy does not overwrite, so without the removal a second run would leave the old
    // document in place.
    QFile::remove(dir + QLatin1Char('/') + name);
    QFile::copy(path, dir + QLatin1Char('/') + name);
}

inline DocShop sampleShop() {
    DocShop s;
    s.companyName = QStringLiteral("شركة الواحة للتجارة");
    s.shopName = QStringLiteral("مطعم الواحة");
    s.taxNo = QStringLiteral("300123456700003");
    s.regNo = QStringLiteral("1010123456");
    s.address = QStringLiteral("الرياض، حي العليا، شارع التحلية");
    s.note = QStringLiteral("بنك الراجحي\nSA0380000000608010167519");
    s.taxPerc = 15;
    s.contacts = {QStringLiteral("0501234567"), QStringLiteral("0112345678")};
    return s;
}

// The same shop as a device row, for the builders that take the record.
inline Device sampleDevice() {
    // Copied from sampleShop() so the two forms cannot drift apart. A field a builder reads from
    // the device must be carried over here as well.
    const DocShop shop = sampleShop();
    Device d;
    d.companyName = shop.companyName;
    d.shopName = shop.shopName;
    d.taxNo = shop.taxNo;
    d.regNo = shop.regNo;
    d.address = shop.address;
    d.note = shop.note;
    d.taxPerc = shop.taxPerc;
    d.contacts = shop.contacts;
    return d;
}

// Price, tax and discount are per unit, not for the whole line, and the tax is the one before the
// discount.
inline DocSaleLine line(const QString& name, double qty, double price, double tax, double discount = 0,
                        const QString& unit = QString()) {
    DocSaleLine l;
    l.name = name;
    l.unitName = unit;
    l.category = QStringLiteral("c1");
    l.qty = qty;
    l.price = price;
    l.tax = tax;
    l.discount = discount;
    return l;
}

// One line: 2 at 100 with VAT 15 a unit and 10 off a unit.
inline DocSale oneLineSale() {
    DocSale s;
    s.invoiceNo = QStringLiteral("000000042");
    s.userName = QStringLiteral("أحمد");
    s.type = QStringLiteral("Cash");
    s.orderType = QStringLiteral("dineIn");
    s.createdAt = DateTime::fromCivil(2025, 3, 7, 21, 5);
    s.items = {line(QStringLiteral("قهوة عربية"), 2, 100, 15, 10, QStringLiteral("كوب"))};
    // The sums follow from the line: 2 * 10 = 20 off, 2 * (100 - 10) = 180 net, 15% of it is 27,
    // and 180 + 27 = 207, paid in full in cash.
    s.discount = 20;
    s.tax = 27;
    s.total = 207;
    s.cash = 207;
    return s;
}

// Keeps the number, user and date of the one-line sale and replaces its lines and sums. With 0
// lines it gives an empty sale with zero totals.
inline DocSale longSale(int lines) {
    DocSale s = oneLineSale();
    s.items.clear();
    double total = 0, tax = 0;
    for (int i = 0; i < lines; ++i) {
        // Quantities go round 1, 2, 3 and prices rise from 10, so the third line is 3 at 12 with a
        // tax of 1.80 a unit.
        s.items.push_back(line(QStringLiteral("صنف رقم %1").arg(i + 1), 1 + i % 3, 10 + i, (10 + i) * 0.15));
        total += s.items.back().totalPrice();
        // taxAfterDisc() is per unit, so it is multiplied by the quantity before it joins the
        // sale's tax.
        tax += s.items.back().taxAfterDisc() * s.items.back().qty;
    }
    s.discount = 0;
    s.tax = tax;
    s.total = total;
    s.cash = total;
    return s;
}

}  // namespace korvi::test
