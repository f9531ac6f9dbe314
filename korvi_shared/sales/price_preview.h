#pragma once
// Price quotations: a saved copy of a register cart handed to a customer as an offer. They stay
// on the device (no sync bookkeeping, no cloud form).
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvi {

// One quotation line, copied from a cart line.
struct PricePreviewItem {
    std::optional<QString> id;
    QString previewId;
    QString item;
    QString name;
    QString unit;
    QString unitName;
    double qty = 0;
    double price = 0;     // one unit without VAT
    double tax = 0;       // VAT of one unit
    double taxPerc = 0;
    double discount = 0;  // on one unit without VAT

    Json toMap() const;
    static PricePreviewItem fromMap(const Json& m);
};

// The quotation header.
struct PricePreview {
    std::optional<QString> id;
    QString previewNo;  // "PV-yyyyMMdd-nnnn", set when stored
    std::optional<QString> customer;
    std::optional<QString> customerName;
    std::optional<QString> customerTaxNo;
    QString user;
    QString userName;
    double tax = 0;
    double discount = 0;
    double total = 0;
    std::optional<QString> notes;
    DateTime createdAt = DateTime::now();
    std::vector<PricePreviewItem> items;

    // The `price_previews` row, without the lines.
    Json toMap() const;
    // Strict; the lines stay empty.
    static PricePreview fromMap(const Json& m);
};

}  // namespace korvi
