/*
 * Reads an EC private key from text, signs an invoice's SHA-256 digest with it, and checks it
 * against a device certificate. The SigningKey constructor parses the text once into a shared
 * OpenSSL key, which sign and belongsTo then only read. The static SignatureUtil functions build a
 * SigningKey for a single call, so they parse the text again each time. A key that can't be read
 * or a hash that can't be signed ends in a ZatcaError, while a key that doesn't match gives false.
 */
#include "korvi_shared/zatca/signature_util.h"

#include "korvi_shared/zatca/certificate_util.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_error.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace korvi {

namespace {

// The SEC 1 key with its named curve; the armour lines and line breaks are not part of the DER.
std::shared_ptr<EVP_PKEY> readPrivateKey(const std::string& pem) {
    std::string body;
    body.reserve(pem.size());
    size_t pos = 0;
    while (pos < pem.size()) {
        size_t end = pem.find('\n', pos);
        if (end == std::string::npos) end = pem.size();
        // Near the end of the text compare looks only at the characters left, so a short last line
        // is handled too. A key without armour has no such line and is taken whole.
        if (pem.compare(pos, 5, "-----") != 0)
            for (size_t i = pos; i < end; ++i)
                if (pem[i] != '\r' && pem[i] != ' ' && pem[i] != '\t') body.push_back(pem[i]);
        pos = end + 1;
    }
    const std::string der = zatca::base64Decode(body, "private key");
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    // d2i_PrivateKey moves p past the bytes it read, so it gets a pointer of its own.
    std::shared_ptr<EVP_PKEY> key(d2i_PrivateKey(EVP_PKEY_EC, nullptr, &p, long(der.size())), &EVP_PKEY_free);
    if (!key) throw ZatcaError("The private key is not an EC private key with a named curve");
    return key;
}

}  // namespace

SigningKey::SigningKey(const std::string& privateKeyPem) : _key(readPrivateKey(privateKeyPem)) {}

std::string SigningKey::sign(const std::string& invoiceHash) const {
    const std::string digest = zatca::base64Decode(invoiceHash, "invoice hash");
    // A hash sent as base64 of its hex digits would decode to 64 bytes and is refused here.
    if (digest.size() != 32) throw ZatcaError("The invoice hash is not a SHA-256 digest");
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    size_t len = 0;
    // The first EVP_DigestSign has no output buffer and only reports the largest size the
    // signature can take.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, _key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(digest.data()),
                       digest.size()) != 1)
        throw ZatcaError("The invoice hash could not be signed");
    std::string signature(len, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &len,
                       reinterpret_cast<const unsigned char*>(digest.data()), digest.size()) != 1)
        throw ZatcaError("The invoice hash could not be signed");
    // The DER form varies in length with r and s, so the unused tail must go before encoding.
    signature.resize(len);
    return zatca::base64Encode(signature);
}

bool SigningKey::belongsTo(const DeviceCertificate& certificate) const {
    const EVP_PKEY* certKey = certificate.publicKey();
    // EVP_PKEY_eq can also return negative values, for keys it can't compare; only 1 means equal.
    return certKey && EVP_PKEY_eq(certKey, _key.get()) == 1;
}

std::string SignatureUtil::createInvoiceDigitalSignature(const std::string& invoiceHash,
                                                         const std::string& privateKeyPem) {
    return SigningKey(privateKeyPem).sign(invoiceHash);
}

bool SignatureUtil::privateKeyMatchesCertificate(const std::string& privateKeyPem, const std::string& certificate) {
    const SigningKey key(privateKeyPem);
    return key.belongsTo(DeviceCertificate(certificate));
}

}  // namespace korvi
