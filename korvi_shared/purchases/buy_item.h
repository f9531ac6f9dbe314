#pragma once
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

// One line of a purchase: an item bought in one of its units. Amounts are per unit bought
// and without VAT; the line adds `qty` × the unit's conversion factor to the stock.
struct BuyItem {
    std::optional<QString> id;
    QString item;
    QString name;
    std::optional<QString> nameEn;
    QString unit;
    QString unitName;
    std::optional<QString> unitNameEn;
    double qty = 0;
    double price = 0;
    double tax = 0;  // VAT of one unit bought
    QString invoiceId;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();
    std::optional<DateTime> expiryDate;

    // The `purchases_items` row, with `invoiceId` taken from the argument.
    Json toMap(const QString& purchaseId) const;
    // Never fails on an amount or a date: malformed amounts read 0, `lastModified` now and
    // `expiryDate` null.
    static BuyItem fromMap(const Json& m);
    // The cloud line carries the VAT of the whole line: it is divided by a positive `qty`.
    static BuyItem fromServer(const Json& m);
    // The line nested in its purchase's cloud form; `tax` per unit as held, local times.
    Json toServerCreate() const;

    QString displayName() const;
    QString unitDisplayName() const;
};

}  // namespace korvi
