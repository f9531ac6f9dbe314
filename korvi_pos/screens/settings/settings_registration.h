#pragma once

namespace korvi {
// The settings pages' state types for QML ("Korvi.Settings") and the hub's landed pages.
void registerSettingsTypes();
}  // namespace korvi
