#pragma once
class QQmlEngine;

namespace korvi {
// The home's state types for QML ("Korvi.Home").
void registerHomeTypes();
}  // namespace korvi
