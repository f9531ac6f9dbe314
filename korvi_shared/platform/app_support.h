#pragma once
#include <QString>

namespace korvi::platform {

// The per-user application-support folder. KORVI_APP_SUPPORT_DIR overrides it, so that tests and
// several installations can run side by side. The folder is created (0700) when missing.
QString appSupportDir();
// A folder for the program's own passing files (a document handed to a viewer), inside the
// application-support folder and private to the account (0700), created when missing. Never a
// fixed name in a folder that other accounts can write to.
QString privateTempDir();
// A file inside the folder; `name` must be a plain file name.
QString appSupportFile(const QString& name);
// True when `path` lies inside the application-support folder (after resolving "." and "..").
bool isInsideAppSupport(const QString& path);
// The folder of the running program (where print_relay lives beside korvi_pos).
QString programDir();

}  // namespace korvi::platform
