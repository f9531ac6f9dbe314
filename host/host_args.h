#pragma once
#include <QStringList>

namespace korvi::host {

// The program's arguments as UTF-8 texts, without the program path; an argument that is not
// valid UTF-8 becomes "" in its place.
QStringList commandLineArguments(int argc, char** argv);

}  // namespace korvi::host
