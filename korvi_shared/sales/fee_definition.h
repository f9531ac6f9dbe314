#pragma once
// An extra charge or invoice-level discount the shop offers at the register. Row of
// `fee_definitions`.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

struct FeeDefinition {
    std::optional<QString> id{};
    QString name{};
    std::optional<QString> nameEn{};
    QString calcMode = QStringLiteral("fixed");  // "fixed", "percentOfNet" or "percentOfGross"
    double percent = 0;
    double fixedAmount = 0;
    bool taxable = false;
    bool refundable = true;
    bool isDiscount = false;
    bool autoApply = false;
    QString accountId{};
    QString accountNo{};
    QString accountName{};
    qint64 sortOrder = 9999;
    bool isActive = true;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static FeeDefinition fromMap(const Json& map);
    static FeeDefinition fromServer(const Json& server);
    // The cloud form, for creates and updates alike.
    Json toServerCreate() const;
    QString displayName() const;

    // The fee's amount without VAT over the base net and base gross of a sale: a percentage of
    // one of them, or the fixed amount for any other mode. Positive also for a discount.
    double amountFor(double baseNet, double baseGross) const;
};

}  // namespace korvi
