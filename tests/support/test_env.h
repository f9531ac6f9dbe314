/*
 * Redirects KORVI_APP_SUPPORT_DIR to a temporary folder for an object's lifetime, and declares
 * helpers for whole files.
 */
#pragma once
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QString>

namespace korvi::test {

// Points the application-support folder at a fresh temporary folder for one test.
class TempAppSupport {
public:
    TempAppSupport() : _old(qgetenv("KORVI_APP_SUPPORT_DIR")), _hadOld(qEnvironmentVariableIsSet("KORVI_APP_SUPPORT_DIR")) {
        qputenv("KORVI_APP_SUPPORT_DIR", _dir.path().toUtf8());
    }
    ~TempAppSupport() {
        // qgetenv returns an empty array for both an unset and an empty variable, so _hadOld
        // decides between restoring and removing it.
        if (_hadOld) qputenv("KORVI_APP_SUPPORT_DIR", _old);
        else qunsetenv("KORVI_APP_SUPPORT_DIR");
    }
    QString path() const { return _dir.path(); }
    QString file(const QString& name) const { return _dir.filePath(name); }

private:
    QTemporaryDir _dir;
    QByteArray _old;
    bool _hadOld;
};

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

}  // namespace korvi::test
