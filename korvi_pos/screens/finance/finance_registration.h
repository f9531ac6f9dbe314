#pragma once

namespace korvi {
// The finance screens' state types for QML ("Korvi.Finance").
void registerFinanceTypes();
}  // namespace korvi
