/*
 * Keeps a flat JSON object of keys to protected strings, loading the whole file for each call and
 * rewriting it whole for each change, with nothing cached in between. Values pass through
 * SecretProtector on the way in and out; the keys stay readable.
 */
#include "korvi_shared/platform/secure_storage.h"

#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/private_files.h"
#include "korvi_shared/platform/secret_protector.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace korvi::platform {
namespace {

QString storagePath() { return appSupportFile(QStringLiteral("secure_storage.json")); }

QJsonObject loadStorage() {
    QFile f(storagePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

bool saveStorage(const QJsonObject& o) {
    QSaveFile f(storagePath());
    if (!f.open(QIODevice::WriteOnly)) return false;
    // QSaveFile writes to a temporary file, and commit() fails if a write failed, so the previous
    // store stays whole until the new one is complete.
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    if (!f.commit()) return false;
    restrictToOwner(storagePath());
    return true;
}

}  // namespace

QString SecureStorage::read(const QString& key) {
    const QJsonObject o = loadStorage();
    if (!o.contains(key)) return {};
    return SecretProtector::unprotect(o.value(key).toString()).value_or(QString());
}

bool SecureStorage::containsKey(const QString& key) { return loadStorage().contains(key); }

bool SecureStorage::write(const QString& key, const QString& value) {
    QJsonObject o = loadStorage();
    // protect() can throw SecretKeyError; that happens before saving, so the file stays as it was.
    o.insert(key, SecretProtector::protect(value));
    return saveStorage(o);
}

bool SecureStorage::remove(const QString& key) {
    QJsonObject o = loadStorage();
    if (!o.contains(key)) return true;
    o.remove(key);
    return saveStorage(o);
}

QString SecureStorage::storedForm(const QString& key) { return loadStorage().value(key).toString(); }

}  // namespace korvi::platform
