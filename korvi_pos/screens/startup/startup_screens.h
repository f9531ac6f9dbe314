#pragma once
namespace korvi {
// Registers the start-up screens' state classes for QML ("Korvi.Startup"); once per process.
void installStartupScreens();
}  // namespace korvi
