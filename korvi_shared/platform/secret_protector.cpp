/*
 * Encrypts secrets for storage with AES-256-GCM under a key file in the application-support
 * folder, created on first use. A stored value is a prefix followed by the base64 of nonce,
 * ciphertext and tag; protect writes this layout and unprotect takes it apart, so the two must
 * change together. Both get the key from loadOrCreateKey. Once the key file is lost or replaced,
 * values stored under the old key can no longer be read.
 */
#include "korvi_shared/platform/secret_protector.h"

#include "korvi_shared/platform/app_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QMutex>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <memory>
#include <stdexcept>

namespace korvi::platform {
namespace {

// OpenSSL's GCM takes a 12-byte nonce by default, so no length is set on the context; another
// value here would need that call.
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;

// Reports the state of the key file and creates nothing. The bytes are handed out only when the
// state is Present, and a null `key` asks for the state alone.
SecretProtector::KeyStatus readKey(QByteArray* key) {
    SecretProtector::KeyStatus status;
    status.path = appSupportFile(QStringLiteral("secret.key"));
    const QFileInfo info(status.path);
    // exists() follows links and is false for a dangling one; the link test keeps that from
    // counting as Missing, and it ends as Unreadable below.
    if (!info.exists() && !info.isSymLink()) return status;  // Missing
    if (!info.isFile()) {
        status.kind = SecretProtector::KeyStatus::Kind::Unreadable;
        status.reason = QStringLiteral("not a regular file");
        return status;
    }
    QFile f(status.path);
    if (!f.open(QIODevice::ReadOnly)) {
        status.kind = SecretProtector::KeyStatus::Kind::Unreadable;
        status.reason = f.errorString();
        return status;
    }
    // Asks for one byte too many, so that a longer file shows up as WrongSize instead of being cut
    // to a fitting key.
    const QByteArray bytes = f.read(SecretProtector::kKeyLength + 1);
    if (bytes.size() != SecretProtector::kKeyLength || !f.atEnd()) {
        status.kind = SecretProtector::KeyStatus::Kind::WrongSize;
        status.size = qMax<qint64>(f.size(), bytes.size());
        return status;
    }
    status.kind = SecretProtector::KeyStatus::Kind::Present;
    if (key) *key = bytes;
    return status;
}

// Writes a new key beside the final name and links it into place: link() never replaces an
// existing file, so a key made by another process at the same moment wins and is used. The
// temporary name is removed in every case.
void createKey(const QString& path) {
    QTemporaryFile tmp(path + QStringLiteral(".XXXXXX"));  // created 0600
    if (!tmp.open()) throw SecretKeyError("cannot create " + path.toStdString() + ": " + tmp.errorString().toStdString());
    const QByteArray key = SecretProtector::randomBytes(SecretProtector::kKeyLength);
    // The bytes must be on disk before the final name appears, or a power cut could leave a key
    // file that is empty or short.
    if (tmp.write(key) != key.size() || !tmp.flush() || ::fsync(tmp.handle()) != 0)
        throw SecretKeyError("cannot write " + path.toStdString() + ": " + tmp.errorString().toStdString());
    if (::link(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(path).constData()) != 0 &&
        errno != EEXIST) {
        throw SecretKeyError("cannot store " + path.toStdString() + ": " + std::strerror(errno));
    }
}

QByteArray loadOrCreateKey() {
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    QByteArray key;
    SecretProtector::KeyStatus status = readKey(&key);
    if (status.kind == SecretProtector::KeyStatus::Kind::Missing) {
        createKey(status.path);
        // Read back from the file instead of using the generated bytes, since another process's
        // key may have won.
        status = readKey(&key);
    }
    // A key file of the wrong size or one that cannot be read is never replaced here, because
    // stored values depend on it.
    if (status.kind != SecretProtector::KeyStatus::Kind::Present) throw SecretKeyError(status.describe().toStdString());
    return key;
}

using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

SecretProtector::KeyStatus SecretProtector::checkKey() { return readKey(nullptr); }

QString SecretProtector::KeyStatus::describe() const {
    const QString tail = QStringLiteral("; stored passwords and e-invoice secrets depend on it");
    switch (kind) {
    case Kind::Present: return path + QStringLiteral(": present");
    case Kind::Missing: return path + QStringLiteral(": missing");
    case Kind::WrongSize:
        return path + QStringLiteral(": holds %1 bytes instead of %2").arg(size).arg(kKeyLength) + tail;
    case Kind::Unreadable: return path + QStringLiteral(": cannot be read (") + reason + QLatin1Char(')') + tail;
    }
    return path;
}

QByteArray SecretProtector::randomBytes(int count) {
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        throw std::runtime_error("secure random generator failed");
    return out;
}

QString SecretProtector::protect(const QString& plain) {
    const QByteArray key = loadOrCreateKey();
    // A nonce must not repeat under one key in GCM, so each call draws a new one; the same text
    // therefore gives a different stored value each time.
    const QByteArray nonce = randomBytes(kNonceLen);
    const QByteArray in = plain.toUtf8();
    QByteArray ct(in.size(), Qt::Uninitialized);
    QByteArray tag(kTagLen, Qt::Uninitialized);
    CtxPtr ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    auto u = [](QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); };
    auto cu = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key), cu(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), u(ct), &len, cu(in), int(in.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), u(ct) + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, tag.data()) != 1) {
        throw std::runtime_error("secret protection failed");
    }
    // A text of 5 bytes gives 12 + 5 + 16 = 33 bytes, so 44 base64 characters after the prefix.
    return QLatin1String(kPrefix) + QString::fromLatin1((nonce + ct + tag).toBase64());
}

std::optional<QString> SecretProtector::unprotect(const QString& stored) {
    // A value that isProtected does not recognise comes back unchanged.
    if (!isProtected(stored)) return stored;
    const QByteArray blob = QByteArray::fromBase64(stored.mid(int(strlen(kPrefix))).toLatin1());
    // Exactly 28 bytes is accepted: that is an empty text, with nonce and tag but no ciphertext.
    if (blob.size() < kNonceLen + kTagLen) return std::nullopt;
    QByteArray key;
    try {
        key = loadOrCreateKey();
    } catch (const SecretKeyError&) {
        return std::nullopt;  // reads as a value this installation cannot turn back
    }
    const QByteArray nonce = blob.left(kNonceLen);
    const QByteArray tag = blob.right(kTagLen);
    const QByteArray ct = blob.mid(kNonceLen, blob.size() - kNonceLen - kTagLen);
    QByteArray pt(ct.size(), Qt::Uninitialized);
    CtxPtr ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    auto cu = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    QByteArray tagCopy = tag;
    // The tag has to be set before the final step, which is where it is checked. Until that
    // succeeds the bytes in pt are unverified, so a wrong key or an altered value gives nullopt
    // and never a garbled text.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key), cu(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(pt.data()), &len, cu(ct), int(ct.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tagCopy.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(pt.data()) + len, &len) != 1) {
        return std::nullopt;
    }
    return QString::fromUtf8(pt);
}

}  // namespace korvi::platform
