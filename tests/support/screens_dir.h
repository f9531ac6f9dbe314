#pragma once
// scripts/screens asks for routes by name (KORVI_SCREENS_ROUTES, space-separated) and names the
// folder the pictures go to (KORVI_SCREENS_DIR).
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace korvi::test {

// The folder scripts/screens writes to when it asks for `route`; empty otherwise.
inline QString screensDir(const QString& route) {
    const QString dir = qEnvironmentVariable("KORVI_SCREENS_DIR");
    const bool asked = qEnvironmentVariable("KORVI_SCREENS_ROUTES").split(QLatin1Char(' ')).contains(route);
    return asked ? dir : QString();
}

}  // namespace korvi::test
