#pragma once
// The ECDSA signature of the invoice hash, made on the private key's own curve.
#include <openssl/types.h>

#include <memory>
#include <string>

namespace korvi {

class DeviceCertificate;

// An EC private key read once, for the many invoice hashes signed with it.
class SigningKey {
public:
    // The SEC 1 key, with or without armour. Throws ZatcaError when it cannot be read.
    explicit SigningKey(const std::string& privateKeyPem);

    // ECDSA with SHA-256 over the 32 decoded hash bytes; the DER (r, s) pair in base64. Each call
    // draws a fresh random nonce. Throws ZatcaError on a hash that cannot be read.
    std::string sign(const std::string& invoiceHash) const;
    bool belongsTo(const DeviceCertificate& certificate) const;

private:
    std::shared_ptr<EVP_PKEY> _key;
};

class SignatureUtil {
public:
    // As SigningKey::sign, with the key read for this one signature.
    static std::string createInvoiceDigitalSignature(const std::string& invoiceHash, const std::string& privateKeyPem);
    // Whether the EC private key (SEC 1, with or without armour) belongs to the certificate.
    static bool privateKeyMatchesCertificate(const std::string& privateKeyPem, const std::string& certificate);
};

}  // namespace korvi
