#pragma once
// The fields of the device row and of a sale that the sale documents print, taken from the
// records by `of`.
#include "korvi_shared/device/device.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/utils/date_time.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvi {

struct DocShop {
    QString companyName;
    QString shopName;
    std::optional<QString> taxNo;
    std::optional<QString> regNo;
    std::optional<QString> address;
    std::optional<QString> note;
    double taxPerc = 15;
    QStringList contacts;

    static DocShop of(const Device& d) {
        DocShop s;
        s.companyName = d.companyName;
        s.shopName = d.shopName;
        s.taxNo = d.taxNo;
        s.regNo = d.regNo;
        s.address = d.address;
        s.note = d.note;
        s.taxPerc = d.taxPerc;
        for (const auto& c : d.contacts) s.contacts << c;
        return s;
    }
};

struct DocSaleLine {
    QString name;
    QString unitName;
    QString category;
    double qty = 0;
    double price = 0;     // per unit, without VAT
    double tax = 0;       // VAT per unit on the price
    double discount = 0;  // per unit, without VAT
    QStringList extras;   // add-on item ids

    // VAT rate in percent, two decimals; 0 without a price.
    double taxPerc() const;
    // VAT per unit after the discount.
    double taxAfterDisc() const;
    // Line total with VAT.
    double totalPrice() const;
    SellItem asSellItem() const;

    // The names as the interface shows them: the English ones outside Arabic.
    static DocSaleLine of(const SellItem& l) {
        DocSaleLine d;
        d.name = l.displayName();
        d.unitName = l.unitName.isEmpty() ? QString() : l.unitDisplayName();
        d.category = l.category;
        d.qty = l.qty;
        d.price = l.price;
        d.tax = l.tax;
        d.discount = l.discount;
        for (const auto& e : l.extras) d.extras << e;
        return d;
    }
};

struct DocSaleFee {
    QString name;
    std::optional<QString> nameEn;
    double amount = 0;  // positive, also for a fee that lowers the total
    bool isDiscount = false;
    double tax = 0;  // the fee's VAT
    bool taxable = false;

    static DocSaleFee of(const SellFee& f) {
        return DocSaleFee{f.name, f.nameEn, f.amount, f.isDiscount, f.tax, f.taxable};
    }
};

struct DocSale {
    QString invoiceNo;
    std::optional<QString> customerName;
    std::optional<QString> customerTaxNo;
    std::optional<QString> address;
    QString userName;
    std::optional<QString> waiterName;
    std::optional<QString> tableName;
    QString orderType;
    QString type;
    DateTime createdAt;
    double cash = 0;
    double ePayment = 0;
    double tax = 0;
    double discount = 0;
    double total = 0;
    std::optional<double> paid;
    std::vector<DocSaleLine> items;
    std::vector<DocSaleFee> fees;
    // The invoice number a return or note corrects; the caller reads it from the sale it refers to.
    std::optional<QString> correctedInvoiceNo;

    // The fees as they move the total: a fee that lowers it counts negative.
    double feesAmount() const;
    // The sale record the e-invoice figures are worked out from.
    Sell asSell() const;

    static DocSale of(const Sell& s, std::optional<QString> correctedInvoiceNo = std::nullopt) {
        DocSale d;
        d.invoiceNo = s.invoiceNo;
        d.customerName = s.customerName;
        d.customerTaxNo = s.customerTaxNo;
        d.address = s.address;
        d.userName = s.userName;
        d.waiterName = s.waiterName;
        d.tableName = s.tableName;
        d.orderType = s.orderType;
        d.type = s.type;
        d.createdAt = s.createdAt;
        d.cash = s.cash;
        d.ePayment = s.ePayment;
        d.tax = s.tax;
        d.discount = s.discount;
        d.total = s.total;
        d.paid = s.paid;
        for (const auto& l : s.items) d.items.push_back(DocSaleLine::of(l));
        for (const auto& f : s.fees) d.fees.push_back(DocSaleFee::of(f));
        d.correctedInvoiceNo = std::move(correctedInvoiceNo);
        return d;
    }
};

// Add-on item id -> name.
using AddOnNames = QHash<QString, QString>;

// The names of a line's add-ons in the order of the ids, trimmed; unknown ids and blank names left out.
QStringList resolveExtras(const QStringList& ids, const AddOnNames& names);
// "" for no names, else "  + " and the names joined by "، ".
QString inlineExtras(const QStringList& names);

// The shop logo, read only from inside the application-support folder; none otherwise or
// when the file cannot be read.
std::optional<QByteArray> documentLogo(const std::optional<QString>& path);

}  // namespace korvi
