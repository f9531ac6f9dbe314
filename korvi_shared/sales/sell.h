#pragma once
// The sale document: a sale by tender, a return, a credit or debit note, or an open table order.
// Row of `sales`; its lines and fees have rows of their own.
#include "korvi_shared/sales/sell_fee.h"
#include "korvi_shared/sales/sell_item.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvi {

struct Sell {
    std::optional<QString> id{};
    std::optional<QString> invoiceId{};  // the sale a return or note refers to
    QString invoiceNo{};
    std::optional<QString> customer{};
    std::optional<QString> customerName{};
    std::optional<QString> customerTaxNo{};
    QString user{};
    QString userName{};
    QString type{};  // "Cash", "E-Payment", "Dual", "Delayed", "Return", "CreditNote", "DebitNote"
    double cash = 0;
    double ePayment = 0;
    double tax = 0;
    double discount = 0;
    double total = 0;
    std::optional<double> paid{};
    std::optional<QString> address{};
    std::optional<QString> tableId{};
    std::optional<QString> tableName{};
    std::optional<QString> waiter{};
    std::optional<QString> waiterName{};
    QString orderType = QStringLiteral("dineIn");
    QString status = QStringLiteral("closed");
    std::vector<SellItem> items{};
    std::vector<SellFee> fees{};
    DateTime createdAt{};
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();
    // Written by the e-invoicing report into the row, and sent to the cloud with the document.
    std::optional<QString> zatcaStatus{};
    std::optional<QString> zatcaHash{};
    std::optional<QString> zatcaUuid{};
    std::optional<QString> zatcaErrors{};
    std::optional<QString> zatcaWarnings{};
    std::optional<QString> zatcaReportedAt{};
    // A sale stored by the primary for a terminal: the QR of the e-invoice the primary reports
    // and its seller block (name, VAT number), which the terminal's receipt prints. Never stored.
    std::optional<QString> primaryQr{};
    std::optional<Json> primarySeller{};

    Json toMap() const;
    // A `sales` row, or a map nesting the lines (cloud line form) under `items` and the fees
    // (subdocuments) under `fees`.
    static Sell fromMap(const Json& map);
    Json toServerCreate() const;
    Json toServerUpdate() const { return toServerCreate(); }
};

}  // namespace korvi
