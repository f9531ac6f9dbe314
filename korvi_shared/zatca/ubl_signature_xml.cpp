// The XML parts of the enveloped XAdES signature.
#include "korvi_shared/zatca/xml_util.h"

#include "korvi_shared/zatca/zatca_crypto.h"

namespace korvi {

namespace {

// These URIs are identifiers compared as text and never fetched; each character counts, as they
// end up in signed or hashed content.
const char* const kXadesNs = "http://uri.etsi.org/01903/v1.3.2#";
const char* const kDsNs = "http://www.w3.org/2000/09/xmldsig#";
const char* const kSha256 = "http://www.w3.org/2001/04/xmlenc#sha256";
const char* const kC14n11 = "http://www.w3.org/2006/12/xml-c14n11";
const char* const kEcdsaSha256 = "http://www.w3.org/2001/04/xmldsig-more#ecdsa-sha256";
const char* const kXPath = "http://www.w3.org/TR/1999/REC-xpath-19991116";

// The signed properties; `forHashing` declares the ds namespace on each ds element and leaves
// the digest method without content, as the digest of the signed properties expects.
XmlElement signedProperties(const std::string& hash, const std::string& issuer, const std::string& serial,
                            const std::string& time, bool forHashing) {
    // Both forms come from this one function so that their values and structure can't drift apart.
    // The Id set here is what the second reference of the signature points to.
    XmlElement props("xades:SignedProperties");
    props.setAttribute("xmlns:xades", kXadesNs).setAttribute("Id", "xadesSignedProperties");
    XmlElement& ssp = props.add("xades:SignedSignatureProperties");
    ssp.addText("xades:SigningTime", time);
    XmlElement& cert = ssp.add("xades:SigningCertificate").add("xades:Cert");
    XmlElement& digest = cert.add("xades:CertDigest");
    // Adds the namespace only for hashing. In the signed document the ds:Signature element further
    // out already declares it.
    auto ds = [forHashing](XmlElement& e) -> XmlElement& {
        if (forHashing) e.setAttribute("xmlns:ds", kDsNs);
        return e;
    };
    XmlElement& method = forHashing ? digest.add("ds:DigestMethod") : digest.addText("ds:DigestMethod", "");
    ds(method).setAttribute("Algorithm", kSha256);
    ds(digest.addText("ds:DigestValue", hash));
    XmlElement& issuerSerial = cert.add("xades:IssuerSerial");
    ds(issuerSerial.addText("ds:X509IssuerName", issuer));
    ds(issuerSerial.addText("ds:X509SerialNumber", serial));
    return props;
}

}  // namespace

// The form to pass to signedPropertiesHash. It must get the same four values as
// defaultUBLExtensionsSignedProperties, signing time included, or the digest won't fit the
// properties in the document.
XmlElement XmlUtil::defaultUBLExtensionsSignedPropertiesForSigning(const std::string& certificateHash,
                                                                   const std::string& issuerName,
                                                                   const std::string& serialNumber,
                                                                   const std::string& signingTime) {
    return signedProperties(certificateHash, issuerName, serialNumber, signingTime, true);
}

// The form placed in the signed document, wrapped in the element that ties it to its signature:
// Target repeats the Id that generateUBLSignExtensionsXml gives to ds:Signature.
XmlElement XmlUtil::defaultUBLExtensionsSignedProperties(const std::string& certificateHash,
                                                         const std::string& issuerName,
                                                         const std::string& serialNumber,
                                                         const std::string& signingTime) {
    XmlElement root("xades:QualifyingProperties");
    root.setAttribute("Target", "signature").setAttribute("xmlns:xades", kXadesNs);
    root.append(signedProperties(certificateHash, issuerName, serialNumber, signingTime, false));
    return root;
}

std::string XmlUtil::signedPropertiesHash(const XmlElement& signedPropertiesForSigning) {
    // Inside the signed document the signed properties stand at depth 8 (32 spaces).
    const std::string text = prettyText(signedPropertiesForSigning);
    std::string indented;
    indented.reserve(text.size() + 1024);
    // Each line after the first is moved in by 32 spaces. The first gets none, since the digest
    // starts at the element itself and not at the white space before it. A change in nesting depth
    // would change this number and so the hash.
    for (char c : text) {
        indented.push_back(c);
        if (c == '\n') indented.append(32, ' ');
    }
    // The digest is turned into 64 hex digits before encoding, which gives 88 characters, not the
    // 44 of an invoice hash.
    return zatca::base64Encode(zatca::toHex(zatca::sha256(indented)));
}

// Only puts finished values in place: both hashes and the signature must be worked out before the
// call, and nothing here checks that they belong together.
XmlElement XmlUtil::generateUBLSignExtensionsXml(const std::string& certificateBody, const std::string& signature,
                                                 const std::string& invoiceHash,
                                                 const std::string& signedPropertiesHash) {
    XmlElement root("ext:UBLExtensions");
    XmlElement& ext = root.add("ext:UBLExtension");
    ext.addText("ext:ExtensionURI", "urn:oasis:names:specification:ubl:dsig:enveloped:xades");
    XmlElement& sigs = ext.add("ext:ExtensionContent").add("sig:UBLDocumentSignatures");
    sigs.setAttribute("xmlns:sac", "urn:oasis:names:specification:ubl:schema:xsd:SignatureAggregateComponents-2")
        .setAttribute("xmlns:sbc", "urn:oasis:names:specification:ubl:schema:xsd:SignatureBasicComponents-2")
        .setAttribute("xmlns:sig", "urn:oasis:names:specification:ubl:schema:xsd:CommonSignatureComponents-2");
    XmlElement& info = sigs.add("sac:SignatureInformation");
    info.addText("cbc:ID", "urn:oasis:names:specification:ubl:signature:1");
    info.addText("sbc:ReferencedSignatureID", "urn:oasis:names:specification:ubl:signature:Invoice");
    XmlElement& sig = info.add("ds:Signature");
    sig.setAttribute("Id", "signature").setAttribute("xmlns:ds", kDsNs);

    // Two references follow, one for the invoice and one for the signed properties, each with its
    // own digest.
    XmlElement& signedInfo = sig.add("ds:SignedInfo");
    signedInfo.addText("ds:CanonicalizationMethod", "").setAttribute("Algorithm", kC14n11);
    signedInfo.addText("ds:SignatureMethod", "").setAttribute("Algorithm", kEcdsaSha256);
    XmlElement& ref = signedInfo.add("ds:Reference");
    // In XML signatures an empty URI means the document that contains the signature.
    ref.setAttribute("Id", "invoiceSignedData").setAttribute("URI", "");
    XmlElement& transforms = ref.add("ds:Transforms");
    // These filters take out what signing adds to the invoice: the extension block, the signature
    // element and the QR reference. A verifier thus gets back to the content that invoiceHash
    // covers. The last one tests the ID, so the ICV and PIH references stay in the digest.
    for (const char* xpath : {"not(//ancestor-or-self::ext:UBLExtensions)", "not(//ancestor-or-self::cac:Signature)",
                              "not(//ancestor-or-self::cac:AdditionalDocumentReference[cbc:ID='QR'])"}) {
        XmlElement& t = transforms.add("ds:Transform");
        t.setAttribute("Algorithm", kXPath);
        t.addText("ds:XPath", xpath);
    }
    // Canonicalisation comes last, since transforms run in order and the digest needs the bytes of
    // the filtered result.
    transforms.addText("ds:Transform", "").setAttribute("Algorithm", kC14n11);
    ref.addText("ds:DigestMethod", "").setAttribute("Algorithm", kSha256);
    ref.addText("ds:DigestValue", invoiceHash);
    XmlElement& propsRef = signedInfo.add("ds:Reference");
    // The URI is the Id set in signedProperties with a # in front; the two must be changed
    // together.
    propsRef.setAttribute("Type", std::string(kDsNs) + "SignatureProperties")
        .setAttribute("URI", "#xadesSignedProperties");
    propsRef.addText("ds:DigestMethod", "").setAttribute("Algorithm", kSha256);
    propsRef.addText("ds:DigestValue", signedPropertiesHash);

    sig.addText("ds:SignatureValue", signature);
    sig.add("ds:KeyInfo").add("ds:X509Data").addText("ds:X509Certificate", certificateBody);
    sig.add("ds:Object-1");  // replaced by the qualifying properties in their exact text form
    return root;
}

// Returns the QR reference first and the signature element second, as separate elements for the
// caller to place in the invoice.
std::vector<XmlElement> XmlUtil::generateQrAndSignatureXMl(const std::string& qrText) {
    XmlElement qr("cac:AdditionalDocumentReference");
    qr.addText("cbc:ID", "QR");
    qr.add("cac:Attachment").addText("cbc:EmbeddedDocumentBinaryObject", qrText).setAttribute("mimeCode", "text/plain");
    XmlElement signature("cac:Signature");
    // The same text as the ReferencedSignatureID in generateUBLSignExtensionsXml, which is how the
    // signature information finds this element.
    signature.addText("cbc:ID", "urn:oasis:names:specification:ubl:signature:Invoice");
    signature.addText("cbc:SignatureMethod", "urn:oasis:names:specification:ubl:dsig:enveloped:xades");
    std::vector<XmlElement> out;
    out.push_back(std::move(qr));
    out.push_back(std::move(signature));
    return out;
}

}  // namespace korvi
