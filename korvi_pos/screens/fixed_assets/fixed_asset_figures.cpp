/*
 * Formats asset figures for display and grades the net book value against the cost.
 */
#include "korvi_pos/screens/fixed_assets/fixed_asset_figures.h"

#include "korvi_shared/utils/number_helpers.h"

#include <cmath>

namespace korvi::fixed_asset_figures {

QString money(double amount) { return formatCurrency(amount); }

QString day(const DateTime& at) { return QString::fromStdString(at.toLocal().toIso().substr(0, 10)); }

double bookValue(double cost, double accumulated) {
    const double value = cost - accumulated;
    // The tolerance scales with the cost: at 1,200.00 a remainder up to 0.0000012 becomes 0, while
    // a larger negative one is kept.
    return std::fabs(value) > std::fabs(cost) * 1e-9 ? value : 0.0;
}

QString bookValueTone(double bookValue, double cost) {
    if (!(bookValue > 0)) return QStringLiteral("none");
    return bookValue >= 0.2 * cost ? QStringLiteral("good") : QStringLiteral("low");
}

}  // namespace korvi::fixed_asset_figures
