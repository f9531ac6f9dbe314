#pragma once

namespace korvi {

// Takes the data folder for this process, before anything reads or writes in it. When another
// running program holds the folder, says so on the console (in the user's language) and
// returns false: the caller ends without touching the database or the settings.
bool claimDataFolder();

}  // namespace korvi
