#pragma once
// The process-wide holder of the device's signing credentials. Every document re-initialises it
// and runs from initialisation to the signed XML without yielding to the event loop, so callers
// never see each other's credentials.
#include "korvi_shared/zatca/certificate_util.h"
#include "korvi_shared/zatca/signature_util.h"
#include "korvi_shared/zatca/zatca_models.h"
#include "korvi_shared/utils/date_time.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>

namespace korvi {

// The QR data of one document.
struct ZatcaQr {
    std::string sellerName;
    std::string vatNumber;
    std::string timestamp;             // yyyy-MM-ddTHH:mm:ss, no zone letter
    std::string invoiceHash;           // base64
    std::string digitalSignature;      // base64
    std::string publicKey;             // base64 DER SubjectPublicKeyInfo
    std::string certificateSignature;  // base64
    std::shared_ptr<const BaseInvoice> invoice;
    std::string xmlString;             // the unsigned invoice with its declaration line
};

class ZatcaManager {
public:
    // The program's manager, for signing on its event loop.
    static ZatcaManager& instance();
    // A manager of its own, for a thread that signs apart from the loop.
    ZatcaManager() = default;

    // Replaces all five values. The certificate and the key are read once and kept for as long
    // as the same texts are given again.
    void initializeZacta(std::optional<QString> certificate, std::optional<QString> privateKey,
                         std::optional<QString> sellerName, std::optional<QString> sellerVatNumber,
                         std::optional<Supplier> supplier);

    // The unsigned XML, its hash and signature, and the certificate's values. Throws ZatcaError
    // when a credential is missing or the private key does not belong to the certificate.
    ZatcaQr generateZatcaQrInit(std::shared_ptr<const BaseInvoice> invoice) const;
    // The same without the signature: the unsigned XML and its hash fix the document's place in
    // the chain, so the signature can be made later, elsewhere.
    ZatcaQr prepareZatcaQr(std::shared_ptr<const BaseInvoice> invoice) const;
    // The QR text and signed XML of a document prepareZatcaQr made, its signature put in `qr`. Any
    // manager holding the same credentials signs it, so each thread that signs keeps its own.
    struct Signed {
        std::string qrText;
        std::string signedXml;
    };
    Signed signPrepared(ZatcaQr& qr, const std::string& signingTime) const;
    // The signed nine-field QR text (base64).
    static std::string getQrString(const ZatcaQr& qr);
    // The signed invoice text. Throws ZatcaError when no certificate is held.
    std::string generateUBLXml(const std::string& signature, const std::string& invoiceHash,
                               const std::string& unsignedXml, const std::string& qrText,
                               const std::string& signingTime) const;

    // The signing time as the signature carries it: UTC, yyyy-MM-ddTHH:mm:ssZ.
    static std::string signingTime(const DateTime& moment);

private:
    const DeviceCertificate& certificate() const;
    const SigningKey& signingKey() const;
    // `ownText`: the unsigned XML is as prepareZatcaQr wrote it, so the signature parts go straight in.
    std::string signedXml(const std::string& signature, const std::string& invoiceHash, const std::string& unsignedXml,
                          const std::string& qrText, const std::string& signingTime, bool ownText) const;

    std::optional<std::string> _certificate;
    std::optional<std::string> _privateKey;
    std::optional<Supplier> _supplier;
    std::optional<std::string> _sellerName;
    std::optional<std::string> _sellerVatNumber;
    // Read from _certificate and _privateKey on first use.
    mutable std::optional<DeviceCertificate> _readCertificate;
    mutable std::optional<SigningKey> _readKey;
    mutable std::optional<bool> _keyMatches;
    // The unsigned text of the last document built here.
    mutable std::string _lastUnsignedXml;
};

}  // namespace korvi
