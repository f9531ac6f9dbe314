#pragma once

namespace korvi {

// The dining tables' screen, form and picker states for QML (module Korvi.Tables).
void registerTablesTypes();

}  // namespace korvi
