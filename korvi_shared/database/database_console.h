#pragma once
// Console lines of the database layer ("[database] …"): operator diagnostics on standard error,
// never shown to the user and never written to app_log.txt.
#include <QDebug>
#include <QString>

namespace korvi {

inline void databaseConsole(const QString& line) { qInfo().noquote() << line; }

}  // namespace korvi
