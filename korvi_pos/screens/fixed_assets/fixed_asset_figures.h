#pragma once
// How the fixed-asset screens show an asset's figures: amounts as "#,##0.00", days as
// "yyyy-MM-dd" in local time, and the tone of a net book value.
#include "korvi_shared/utils/date_time.h"

#include <QString>

namespace korvi::fixed_asset_figures {

QString money(double amount);
QString day(const DateTime& at);
// Cost − accumulated depreciation; what summed monthly charges leave over (~1e-13) counts as 0.
double bookValue(double cost, double accumulated);
// "good" from a fifth of the cost up, "low" above 0 and below a fifth, "none" at 0 or below.
QString bookValueTone(double bookValue, double cost);

}  // namespace korvi::fixed_asset_figures
