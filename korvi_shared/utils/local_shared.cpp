/*
 * Keeps the settings as one JSON object in memory and mirrors it to a single encoded file. load()
 * runs read(), which decodes, parses and shortens the keys, and then write(), so the file matches
 * memory from the start. The getters look only at memory, while each setter and remove() changes
 * memory first and then has write() encode the whole object again. Nothing here takes a lock, so
 * callers on several threads must take turns.
 */
#include "korvi_shared/utils/local_shared.h"

#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/private_files.h"
#include "korvi_shared/utils/app_log.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace korvi {

QString EncryptData::encryptAES(const QString& text) const {
    return QString::fromLatin1(text.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

std::optional<QString> EncryptData::decryptAES(const QString& text) const {
    // Surrounding white space is tolerated, but a stray character inside the text makes the whole
    // decode fail instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(
        text.trimmed().toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily: converting to QString is what runs it, so hasError() has an answer
    // only after this line. Being stateless, it also reports a character cut off at the end of the
    // bytes.
    QString out = utf8.decode(*decoded);
    if (utf8.hasError()) return std::nullopt;
    return out;
}

LocalShared::LocalShared(QString path) : _path(std::move(path)) {}

LocalShared& LocalShared::getInstance() {
    // Built once, even if several threads arrive together, and never deleted, so it can still be
    // used while other statics are destroyed.
    static LocalShared* instance = [] {
        auto* s = new LocalShared(platform::appSupportFile(QStringLiteral("store.bl")));
        s->load();
        return s;
    }();
    return *instance;
}

QString LocalShared::keyAtLoad(const std::string& key) {
    const QString k = qstr(key);
    // The repair markers of the local database hold points in their names; they are kept whole.
    if (k.startsWith(QLatin1String("heal:"))) return k;
    // Only the part after the last point is kept: "app.ui.theme" becomes "theme", and "theme"
    // stays as it is. The setters do not shorten their keys.
    const int dot = k.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? k : k.mid(dot + 1);
}

bool LocalShared::load() {
    // The copy has to be made before write(), which replaces the file at the same path. The result
    // tells only whether the new file was written.
    if (!read()) keepDamagedFile();
    return write();
}

bool LocalShared::read() {
    // Emptied first, so every early return leaves an empty store and not the values of an earlier
    // read.
    _values = Json::object();
    QFile file(_path);
    if (!file.exists()) return true;
    // Starts as null, so a failed open, a failed decode and a failed parse (which gives a
    // discarded value) all end at the is_object() test below.
    Json parsed;
    if (file.open(QIODevice::ReadOnly)) {
        if (const auto text = _enc.decryptAES(QString::fromLatin1(file.readAll())))
            parsed = Json::parse(text->toStdString(), nullptr, /*allow_exceptions=*/false);
    }
    if (!parsed.is_object()) return false;
    // When two keys shorten to the same name, the later one in the file wins.
    for (auto it = parsed.begin(); it != parsed.end(); ++it) _values[keyAtLoad(it.key()).toStdString()] = it.value();
    return true;
}

std::optional<QString> LocalShared::getString(const QString& key) const {
    auto it = _values.find(key.toStdString());
    if (it == _values.end() || !it->is_string()) return std::nullopt;
    return qstr(*it);
}

std::optional<bool> LocalShared::getBool(const QString& key) const {
    auto it = _values.find(key.toStdString());
    if (it == _values.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<double> LocalShared::getDouble(const QString& key) const {
    auto it = _values.find(key.toStdString());
    // Strict about the stored type: 50.0 is returned, whereas an integer 50 gives nullopt here and
    // is served by getInt().
    if (it == _values.end() || !it->is_number_float()) return std::nullopt;
    return it->get<double>();
}

std::optional<qint64> LocalShared::getInt(const QString& key) const {
    auto it = _values.find(key.toStdString());
    if (it == _values.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<qint64>();
}

bool LocalShared::contains(const QString& key) const { return _values.contains(key.toStdString()); }

QStringList LocalShared::keys() const {
    QStringList out;
    for (auto it = _values.begin(); it != _values.end(); ++it) out << qstr(it.key());
    return out;
}

bool LocalShared::setString(const QString& key, const QString& value) {
    _values[key.toStdString()] = value.toStdString();
    return write();
}

bool LocalShared::setBool(const QString& key, bool value) {
    _values[key.toStdString()] = value;
    return write();
}

bool LocalShared::setDouble(const QString& key, double value) {
    _values[key.toStdString()] = value;  // a JSON real: 50 is written 50.0 and reads back as a real
    return write();
}

bool LocalShared::remove(const QString& key) {
    // Removing an absent key changes nothing in memory, but the file is still rewritten.
    _values.erase(key.toStdString());
    return write();
}

void LocalShared::keepDamagedFile() const {
    // Kept beside the new store so that the settings can still be recovered by hand.
    const QString kept = _path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // QFile::copy refuses to overwrite, so an earlier kept file is never lost; the milliseconds in
    // the name keep two copies apart.
    if (QFile::copy(_path, kept)) {
        platform::restrictToOwner(kept);
        appLogError(QStringLiteral("localShared.load"),
                    QStringLiteral("store.bl could not be read; it was kept as %1 and replaced by an empty store").arg(kept));
    } else {
        appLogError(QStringLiteral("localShared.load"),
                    QStringLiteral("store.bl could not be read and could not be kept as %1; it was replaced by an empty store").arg(kept));
    }
}

bool LocalShared::write() {
    // A temporary file then an atomic rename: a crash mid-write leaves the old settings intact.
    QSaveFile file(_path);
    if (!file.open(QIODevice::WriteOnly)) {
        appLogError(QStringLiteral("localShared.write"), file.errorString());
        return false;
    }
    file.write(_enc.encryptAES(qstr(_values.dump())).toLatin1());
    // QSaveFile remembers a failed write, so commit() also reports errors from the unchecked
    // write() above.
    if (!file.commit()) {
        appLogError(QStringLiteral("localShared.write"), file.errorString());
        return false;
    }
    // Comes after commit(), because until then the path still names the old file.
    platform::restrictToOwner(_path);
    return true;
}

}  // namespace korvi
