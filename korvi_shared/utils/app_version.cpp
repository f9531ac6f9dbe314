#include "korvi_shared/utils/app_version.h"

#include <QCoreApplication>

namespace korvi {

QString AppVersion::version;

const QString& AppVersion::ensureInitialized() {
    static const bool loaded = [] {
        QString v = QCoreApplication::applicationVersion();
        const int plus = v.indexOf(QLatin1Char('+'));
        version = plus < 0 ? v : v.left(plus);
        return true;
    }();
    (void)loaded;
    return version;
}

}  // namespace korvi
