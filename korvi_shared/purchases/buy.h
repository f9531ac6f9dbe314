#pragma once
#include "korvi_shared/purchases/buy_item.h"

#include <vector>

namespace korvi {

// A purchase invoice from a supplier, or a purchase return (`type` "Return").
struct Buy {
    std::optional<QString> id;
    std::optional<QString> invoiceId;  // for a return, the purchase returned
    QString supplier;
    QString supplierName;
    std::optional<QString> supplierTaxNo;
    std::optional<QString> supplierInvoiceNo;
    QString user;
    QString userName;
    QString type;
    QString invoiceNo;
    double cash = 0;
    double ePayment = 0;
    double tax = 0;
    double discount = 0;
    double total = 0;
    DateTime createdAt;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();
    std::vector<BuyItem> items;

    // The `purchases` row, without the lines.
    Json toMap() const;
    // Strict: a missing or malformed amount or date fails. The lines stay empty.
    static Buy fromMap(const Json& m);
    // Forgiving: amounts read 0 and dates now when missing or malformed; lines from `items`.
    static Buy fromServer(const Json& m);
    // The cloud form with the lines nested; `createdAt` and `lastModified` in UTC.
    Json toServerCreate() const;
    Json toServerUpdate() const { return toServerCreate(); }
};

}  // namespace korvi
