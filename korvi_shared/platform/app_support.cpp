/*
 * Works out the program's folders and keeps its data folder private to the account.
 * privateTempDir, appSupportFile and isInsideAppSupport build on appSupportDir, which reads the
 * environment variable anew on each call.
 */
#include "korvi_shared/platform/app_support.h"

#include "korvi_shared/platform/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace korvi::platform {

QString appSupportDir() {
    QString dir = qEnvironmentVariable("KORVI_APP_SUPPORT_DIR");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/korvi_pos");
    }
    // Made private to the account from the start; an existing folder is tightened by the shell.
    if (!QFileInfo::exists(dir) && QDir().mkpath(dir)) restrictToOwner(dir);
    return QDir::cleanPath(QDir(dir).absolutePath());
}

QString privateTempDir() {
    const QString dir = appSupportDir() + QStringLiteral("/tmp");
    // The mode is set on every call, not just at creation, and a failure throws instead of handing
    // out the folder.
    if (!QDir().mkpath(dir) || !restrictToOwner(dir))
        throw std::runtime_error("folder cannot be made private: " + dir.toStdString());
    return dir;
}

QString appSupportFile(const QString& name) { return appSupportDir() + QLatin1Char('/') + name; }

bool isInsideAppSupport(const QString& path) {
    if (path.isEmpty()) return false;
    const QString root = QFileInfo(appSupportDir()).canonicalFilePath();
    QFileInfo info(path);
    // An existing path is resolved through symbolic links; one that does not exist has no
    // canonical form and is only cleaned as text.
    const QString resolved = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    // The added slash keeps a sibling such as korvi_pos2 from matching korvi_pos; the folder
    // itself gives false.
    return !root.isEmpty() && resolved.startsWith(root + QLatin1Char('/'));
}

QString programDir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

}  // namespace korvi::platform
