#pragma once

namespace korvi {

// The QML types of the users screen (module Korvi.Users); safe to call more than once.
void registerUsersTypes();

}  // namespace korvi
