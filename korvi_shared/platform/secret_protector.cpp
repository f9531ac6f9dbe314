#include "korvi_shared/platform/secret_protector.h"

#include "korvi_shared/platform/app_support.h"

#include <QFile>
#include <QMutex>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <memory>
#include <stdexcept>

namespace korvi::platform {
namespace {

constexpr int kKeyLen = 32;
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;

QByteArray loadOrCreateKey() {
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QString path = appSupportFile(QStringLiteral("secret.key"));
    QFile f(path);
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        QByteArray key = f.readAll();
        if (key.size() == kKeyLen) return key;
    }
    QByteArray key = SecretProtector::randomBytes(kKeyLen);
    QFile out(path + QStringLiteral(".tmp"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write secret key");
    ::chmod(QFile::encodeName(out.fileName()).constData(), 0600);
    out.write(key);
    out.close();
    QFile::remove(path);
    if (!QFile::rename(out.fileName(), path)) throw std::runtime_error("cannot store secret key");
    ::chmod(QFile::encodeName(path).constData(), 0600);
    return key;
}

using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

QByteArray SecretProtector::randomBytes(int count) {
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        throw std::runtime_error("secure random generator failed");
    return out;
}

QString SecretProtector::protect(const QString& plain) {
    const QByteArray key = loadOrCreateKey();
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
    return QLatin1String(kPrefix) + QString::fromLatin1((nonce + ct + tag).toBase64());
}

std::optional<QString> SecretProtector::unprotect(const QString& stored) {
    if (!isProtected(stored)) return stored;
    const QByteArray blob = QByteArray::fromBase64(stored.mid(int(strlen(kPrefix))).toLatin1());
    if (blob.size() < kNonceLen + kTagLen) return std::nullopt;
    const QByteArray key = loadOrCreateKey();
    const QByteArray nonce = blob.left(kNonceLen);
    const QByteArray tag = blob.right(kTagLen);
    const QByteArray ct = blob.mid(kNonceLen, blob.size() - kNonceLen - kTagLen);
    QByteArray pt(ct.size(), Qt::Uninitialized);
    CtxPtr ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    auto cu = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    QByteArray tagCopy = tag;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, cu(key), cu(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(pt.data()), &len, cu(ct), int(ct.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tagCopy.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(pt.data()) + len, &len) != 1) {
        return std::nullopt;
    }
    return QString::fromUtf8(pt);
}

}  // namespace korvi::platform
