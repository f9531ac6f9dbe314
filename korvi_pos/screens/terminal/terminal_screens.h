#pragma once

namespace korvi {

// The terminal screens' state types, under "Korvi.Terminal".
void installTerminalScreens();

}  // namespace korvi
