/*
 * Builds the shop, device, sale, purchase and journal entry in memory from constants, so equal
 * arguments give equal documents from run to run. The caller picks the size through a line or
 * asset count, and quantities and prices follow from the line index. Totals are summed while the
 * lines are added, which keeps the header figures in step with the lines. The device takes its
 * identity from the shop, so documents built from either show the same seller.
 */
#pragma once
// The shop, font and sales that the document benches render.
#include "korvi_shared/documents/sale_document.h"
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/ledger/journal_entry.h"

#include <QFile>
#include <QString>

namespace korvi::bench {

// Reads the font from the Qt resources on each call, so callers fetch it before timing. If the
// resource can't be opened the result is an empty array, not an error.
inline QByteArray font() {
    QFile f(QStringLiteral(":/assets/fonts/NotoSansArabic-Bold.ttf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline DocShop shop() {
    DocShop s;
    s.companyName = QStringLiteral("شركة الواحة للتجارة");
    s.shopName = QStringLiteral("مطعم الواحة");
    s.taxNo = QStringLiteral("300123456700003");
    s.address = QStringLiteral("الرياض، حي العليا");
    s.note = QStringLiteral("بنك الراجحي");
    s.contacts = {QStringLiteral("0501234567")};
    return s;
}

// `lines` lines named by `nameFormat` with the line number as %1.
inline DocSale sale(int lines, const QString& nameFormat = QStringLiteral("صنف رقم %1")) {
    DocSale s;
    s.invoiceNo = QStringLiteral("000000042");
    s.userName = QStringLiteral("أحمد");
    s.type = QStringLiteral("Cash");
    s.createdAt = DateTime::fromCivil(2025, 3, 7, 21, 5);
    for (int i = 0; i < lines; ++i) {
        DocSaleLine l;
        // Names count from 1. A format without %1 would give all lines the same name and a Qt
        // warning for each.
        l.name = nameFormat.arg(i + 1);
        l.qty = 1 + i % 3;
        l.price = 10 + i;
        // Tax for one unit at 15 percent: 1.5 on the first line's price of 10. The sum below
        // therefore multiplies by the quantity.
        l.tax = l.price * 0.15;
        s.items.push_back(l);
        s.total += l.totalPrice();
        s.tax += l.taxAfterDisc() * l.qty;
    }
    s.cash = s.total;
    return s;
}

inline Device device() {
    const DocShop s = shop();
    Device d;
    d.shopName = s.shopName;
    d.taxNo = s.taxNo;
    d.address = s.address;
    d.contacts = s.contacts;
    return d;
}

inline Buy purchase(int lines) {
    Buy b;
    b.invoiceNo = QStringLiteral("000000042");
    b.userName = QStringLiteral("أحمد");
    b.supplierName = QStringLiteral("مؤسسة التوريد");
    b.type = QStringLiteral("Cash");
    b.createdAt = DateTime::fromCivil(2025, 3, 7, 21, 5);
    for (int i = 0; i < lines; ++i) {
        BuyItem l;
        l.name = QStringLiteral("مادة رقم %1").arg(i + 1);
        // Quantities cycle 1, 2, 3 while prices climb from 10, so three lines total 10 + 22 + 36 =
        // 68.
        l.qty = 1 + i % 3;
        l.price = 10 + i;
        b.items.push_back(l);
        b.total += l.price * l.qty;
    }
    b.cash = b.total;
    return b;
}

// A monthly depreciation entry: an expense and an accumulated-depreciation line per asset.
inline JournalEntry depreciationEntry(int assets) {
    JournalEntry e;
    e.serialNo = QStringLiteral("000000077");
    e.date = DateTime::fromCivil(2025, 3, 31, 23, 59);
    e.userName = QStringLiteral("أحمد");
    for (int i = 0; i < assets; ++i) {
        // Two lines of the same amount per asset keep the entry balanced for any count; with no
        // assets it has no lines.
        e.lines.push_back(JournalEntryLine::makeDebit(QStringLiteral("x"), QStringLiteral("مصروف الإهلاك"),
                                                      QStringLiteral("5301"), 125.5));
        e.lines.push_back(JournalEntryLine::makeCredit(QStringLiteral("y"), QStringLiteral("مجمع إهلاك أصل %1").arg(i + 1),
                                                       QStringLiteral("1209"), 125.5));
    }
    return e;
}

}  // namespace korvi::bench
