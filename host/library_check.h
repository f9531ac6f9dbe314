#pragma once
#include <QString>

namespace korvi::host {

// What is wrong with the shared library at `path` before the loader maps it: missing, not a
// regular file, not a 64-bit ELF shared object of this machine, or cut short (a segment or table
// reaching past the end of the file, which the loader would turn into a crash). Empty when
// nothing is wrong.
QString checkLibraryFile(const QString& path);

}  // namespace korvi::host
