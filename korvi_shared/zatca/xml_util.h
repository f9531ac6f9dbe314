#pragma once
// The UBL 2.1 invoice of the tax authority's profile, its totals, and the XML parts of its
// enveloped XAdES signature.
#include "korvi_shared/zatca/xml_element.h"
#include "korvi_shared/zatca/zatca_models.h"

#include <string>
#include <utility>
#include <vector>

namespace korvi {

struct ZatcaTaxGroup {
    std::string category;  // "S" or "Z"
    double percent = 0;
    double taxableAmount = 0;
    double taxAmount = 0;
};

struct ZatcaDocTotals {
    double taxableAmount = 0;        // sum of the groups' taxable amounts
    double taxAmount = 0;            // sum of the groups' VAT
    double taxInclusiveAmount = 0;   // taxable plus VAT
    // In the order the groups were first met; the key is category and percent.
    std::vector<std::pair<std::string, ZatcaTaxGroup>> groups;
    double lineExtensionAmount = 0;  // the lines alone: taxable less charges plus allowances
    double allowanceTotalAmount = 0;
    double chargeTotalAmount = 0;
};

// The unsigned invoice's pretty text (with its declaration line) and its hash, the input of the
// signature and of the signed document.
std::string normalizeXml(const std::string& text);

class XmlUtil {
public:
    static ZatcaDocTotals computeDocTotals(const BaseInvoice& invoice);
    // The unsigned invoice tree; serialise it with prettyDocument.
    static XmlElement generateZATCAXml(const BaseInvoice& invoice, const Supplier& supplier);
    // Base64 of the SHA-256 of the text's UTF-8 bytes.
    static std::string generateHash(const std::string& text);
    // The invoice hash of the unsigned document's pretty text (declaration line optional): the
    // hash of the signed document's canonical form without the signature, extension and QR parts.
    static std::string invoiceHash(const std::string& unsignedXml);

    static XmlElement defaultUBLExtensionsSignedPropertiesForSigning(const std::string& certificateHash,
                                                                     const std::string& issuerName,
                                                                     const std::string& serialNumber,
                                                                     const std::string& signingTime);
    static XmlElement defaultUBLExtensionsSignedProperties(const std::string& certificateHash,
                                                           const std::string& issuerName,
                                                           const std::string& serialNumber,
                                                           const std::string& signingTime);
    // Base64 of the hex SHA-256 of the hashing form as it stands inside the signed document.
    static std::string signedPropertiesHash(const XmlElement& signedPropertiesForSigning);
    static XmlElement generateUBLSignExtensionsXml(const std::string& certificateBody, const std::string& signature,
                                                   const std::string& invoiceHash,
                                                   const std::string& signedPropertiesHash);
    // The QR reference and the signature element, in this order.
    static std::vector<XmlElement> generateQrAndSignatureXMl(const std::string& qrText);
};

}  // namespace korvi
