#pragma once
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

// The codec of store.bl: base64url (with "=" padding) of the UTF-8 text. No cipher is involved,
// whatever the names say; they are kept because other parts of the system know them.
class EncryptData {
public:
    QString encryptAES(const QString& text) const;
    // nullopt when the text is not base64url or the bytes are not UTF-8.
    std::optional<QString> decryptAES(const QString& text) const;
};

// The device-local settings (store.bl in the application-support folder): loaded once, served
// from memory, rewritten whole on every change.
class LocalShared {
public:
    explicit LocalShared(QString path);

    // The process-wide store, loaded from the application-support folder on first use.
    static LocalShared& getInstance();

    // Reads the file and writes it anew. An unreadable one counts as empty: it is first kept as
    // store.bl.damaged-<time> and logged.
    bool load();
    // Reads the file into memory and writes nothing (for a look before the program may write);
    // false when the file exists but cannot be understood (the store is then empty).
    bool read();

    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    // Each setter changes the value in memory at once, then rewrites the file; false when the
    // file could not be written (the change stays in memory for the rest of the run).
    bool setString(const QString& key, const QString& value);
    bool setBool(const QString& key, bool value);
    bool setDouble(const QString& key, double value);
    bool remove(const QString& key);

    const QString& path() const { return _path; }
    const Json& values() const { return _values; }

private:
    bool write();
    void keepDamagedFile() const;
    static QString keyAtLoad(const std::string& key);

    EncryptData _enc;
    QString _path;
    Json _values = Json::object();
};

}  // namespace korvi
