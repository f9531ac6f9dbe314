/*
 * Stores the host's version text, without its build tag, on the first ensureInitialized() call;
 * later calls return the stored text.
 */
#include "korvi_shared/utils/app_version.h"

#include <QCoreApplication>

namespace korvi {

QString AppVersion::version;

QString AppVersion::fromApplicationVersion(const QString& text) {
    const int plus = text.indexOf(QLatin1Char('+'));
    // "2.3.1+45" gives "2.3.1".
    return plus < 0 ? text : text.left(plus);
}

const QString& AppVersion::ensureInitialized() {
    static const bool loaded = [] {
        version = fromApplicationVersion(QCoreApplication::applicationVersion());
        return true;
    }();
    (void)loaded;
    return version;
}

}  // namespace korvi
