#pragma once
#include <QString>
#include <QStringList>

namespace korvi::platform {

// The shop's books, settings, log and secret key are readable by the owner's account alone:
// folders 0700, files 0600.

// Sets `path` to 0600 (0700 for a folder); false when the mode could not be set.
bool restrictToOwner(const QString& path);

// Creates an empty file at `path` with mode 0600 unless something exists there already, so that
// a writer that creates files with the default mode (SQLite) starts from a private file.
bool createPrivateFile(const QString& path);

// Tightens `folder` and everything under it to the modes above; returns the paths whose mode
// changed (empty on every start after the first).
QStringList tightenFolder(const QString& folder);

}  // namespace korvi::platform
