/*
 * Wraps OpenSSL's SHA-256 and Qt's base64 around std::string used as a byte buffer. Digests come
 * back as raw bytes, and toHex or base64Encode turns such bytes into text. A failed digest or
 * refused base64 text throws ZatcaError.
 */
#include "korvi_shared/zatca/zatca_crypto.h"

#include "korvi_shared/zatca/zatca_error.h"

#include <QByteArray>
#include <openssl/evp.h>

#include <memory>

namespace korvi::zatca {

std::string sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr) != 1)
        throw ZatcaError("SHA-256 failed");
    return std::string(reinterpret_cast<const char*>(digest), len);
}

std::string sha256(std::initializer_list<std::string_view> parts) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1;
    // After a failed step `ok` stays false and the remaining updates are skipped, so a failure is
    // raised once, below.
    for (std::string_view part : parts) ok = ok && EVP_DigestUpdate(ctx.get(), part.data(), part.size()) == 1;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!ok || EVP_DigestFinal_ex(ctx.get(), digest, &len) != 1) throw ZatcaError("SHA-256 failed");
    return std::string(reinterpret_cast<const char*>(digest), len);
}

std::string toHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned type matters: as a signed char, a byte of 0x80 or more would shift to a
    // negative index.
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

std::string base64Encode(const std::string& bytes) {
    // fromRawData borrows the bytes without a copy, which works as the encoding is finished before
    // `bytes` can go away.
    return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())).toBase64().toStdString();
}

std::string base64Decode(const std::string& text, const char* what) {
    auto result = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                 QByteArray::AbortOnBase64DecodingErrors);
    // The length has to be a multiple of four, so text with its padding left off is refused: "QQ"
    // has 2 characters.
    if (!result || (text.size() % 4) != 0) throw ZatcaError(std::string("The ") + what + " is not valid base64");
    return result.decoded.toStdString();
}

}  // namespace korvi::zatca
