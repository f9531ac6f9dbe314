#pragma once
// The ECDSA signature of the invoice hash, made on the private key's own curve.
#include <string>

namespace korvi {

class SignatureUtil {
public:
    // ECDSA with SHA-256 over the 32 decoded hash bytes; the DER (r, s) pair in base64. Each call
    // draws a fresh random nonce. Throws ZatcaError on a hash or key that cannot be read.
    static std::string createInvoiceDigitalSignature(const std::string& invoiceHash, const std::string& privateKeyPem);
    // Whether the EC private key (SEC 1, with or without armour) belongs to the certificate.
    static bool privateKeyMatchesCertificate(const std::string& privateKeyPem, const std::string& certificate);
};

}  // namespace korvi
