#pragma once

namespace korvi {

// The report pages' state types for QML (module Korvi.Reports) and the hub's own pages.
void registerReportTypes();

}  // namespace korvi
