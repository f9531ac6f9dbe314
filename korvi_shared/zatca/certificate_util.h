#pragma once
// Reading the device's X.509 certificate: the values the signature and the QR code carry.
#include <openssl/types.h>

#include <memory>
#include <string>

namespace korvi {

struct CertificateInfo {
    std::string hash;          // base64 of the hex SHA-256 of the certificate's base64 body text
    std::string issuer;        // "CN=…, DC=…": the last RDN of the certificate first
    std::string serialNumber;  // decimal digits
    std::string publicKey;     // base64 of the DER SubjectPublicKeyInfo
    std::string signature;     // base64 of the certificate's own signature bytes
    std::string publicKeyPoint;  // the raw key bytes (an uncompressed point), for matching a private key
    std::string curveName;       // the key's named curve ("secp256k1"), empty when it names none
};

// A certificate read once, for the many documents signed with it.
class DeviceCertificate {
public:
    // Throws ZatcaError when the text is not a base64 DER certificate.
    explicit DeviceCertificate(const std::string& certificate);

    const std::string& body() const { return _body; }  // as cleanCertificatePem gives it
    const CertificateInfo& info() const { return _info; }
    const EVP_PKEY* publicKey() const;

private:
    std::string _body;
    CertificateInfo _info;
    std::shared_ptr<X509> _x509;
};

class CertificateUtil {
public:
    // The base64 body: armour lines and every line feed and carriage return removed.
    static std::string cleanCertificatePem(const std::string& certificate);
    // Throws ZatcaError when the text is not a base64 DER certificate.
    static CertificateInfo getCertificateInfo(const std::string& certificate);
};

}  // namespace korvi
