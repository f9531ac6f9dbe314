#pragma once
// A line of a sale document or open order (`sales_items`, keyed by the sale's id): one meaning, every road.
#include "korvi_shared/catalog/item_unit.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace korvi {

struct SellItem {
    std::optional<QString> id{};
    QString item{};
    QString category{};
    QString name{};
    std::optional<QString> nameEn{};
    QString unit{};
    QString unitName{};
    std::optional<QString> unitNameEn{};
    double qty = 0;       // as sold
    double price = 0;     // per unit, without VAT
    double tax = 0;       // VAT per unit on `price`, before the line discount
    double discount = 0;  // per unit, on the price without VAT
    QString invoiceId{};
    QStringList extras{};   // add-on item ids, newest first
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();
    // The register's catalog unit of the line; never stored or sent.
    std::optional<ItemUnit> itemUnit{};
    // The register's handle on the line while a dialog is open; never stored or sent.
    quint64 key = 0;

    // The values a copy takes in place of the line's own.
    struct Changes {
        std::optional<double> discount{};
        std::optional<double> price{};
        std::optional<double> qty{};
        std::optional<double> tax{};
    };

    Json toMap(const QString& saleId) const;
    static SellItem fromMap(const Json& map);
    static SellItem fromServer(const Json& server);
    Json toServerUpdate() const;

    // VAT rate of the line in percent, rounded to two decimals.
    double taxPerc() const;
    double taxAfterDisc() const;
    // (price - discount) plus its VAT, times qty; unrounded.
    double totalPrice() const;

    QString displayName() const;
    QString unitDisplayName() const;

    // A new, unstored line: no id, syncStatus 0, lastModified now; the add-on list is its own.
    SellItem copyWith(const Changes& changes) const;

    // Splits a VAT-inclusive unit price at `ratePercent` into {price without VAT, VAT}.
    static std::pair<double, double> splitVatInclusive(double gross, double ratePercent);
};

}  // namespace korvi
