#pragma once
#include <QString>
#include <optional>

namespace korvi {

// Appends "[<local ISO time>] [<tag>] <message>" (then the stack trace on its own line, when
// given) and a line break to app_log.txt. Never throws; when the file cannot be written the
// whole entry goes to the console (stderr) instead. The file is created 0600.
// Never pass a secret (password, token, key, Authorization header) in the message.
void appLogError(const QString& tag, const QString& message, const std::optional<QString>& stackTrace = std::nullopt);

// An error the user interface reported and nobody handled: its text, a line break and the
// stack ("null" when there is none), without time or tag.
void appLogUncaughtError(const QString& text, const std::optional<QString>& stackTrace);

// A failed step of the device recovery.
void appLogRecoveryFailure(const QString& step, const QString& error);

}  // namespace korvi
