#pragma once
// A fee definition applied to one sale, with its amount and VAT as worked out at the time of sale.
// Row of `sell_fees`, keyed to the sale by the sale's id. `amount` and `tax` are stored positive,
// also for a discount fee; sums subtract a fee whose `isDiscount` is set.
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvi {

struct SellFee {
    std::optional<QString> id{};
    QString feeDefinitionId{};
    QString name{};
    std::optional<QString> nameEn{};
    double amount = 0;
    double tax = 0;
    QString accountId{};
    QString accountNo{};
    QString accountName{};
    bool taxable = false;
    bool refundable = true;
    bool isDiscount = false;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap(const QString& saleId) const;
    static SellFee fromMap(const Json& map);
    Json toServerSubdoc() const;
    static SellFee fromServerSubdoc(const Json& subdoc);

    // A copy with a new amount and tax (a reversed fee on a return). The copy has no id, so it is
    // stored as a row of its own and never takes the original's key.
    SellFee copyWith(double newAmount, double newTax) const;

    // `amount` and `tax` with the sign rule applied: negative for a discount fee.
    double signedAmount() const { return isDiscount ? -amount : amount; }
    double signedTax() const { return isDiscount ? -tax : tax; }

    // The definition applied at a VAT rate in percent over the base net and gross of a sale.
    static SellFee fromDefinition(const FeeDefinition& definition, double vatRate, double baseNet,
                                  double baseGross);
};

// Signed sums of a sale's fees.
double feesNetOf(const std::vector<SellFee>& fees);
double feesTaxOf(const std::vector<SellFee>& fees);

}  // namespace korvi
