/*
 * Turns an invoice object into its unsigned XML, hash, signature, QR text and signed XML.
 * Credentials go in first through initializeZacta; then either generateZatcaQrInit signs at once,
 * or prepareZatcaQr fixes the hash and signPrepared adds the signature later, possibly in another
 * manager. Both routes end in signedXml, which puts the signature parts into the unsigned text.
 * The const methods fill mutable caches without a lock, so one manager must not be used by two
 * threads at once.
 */
#include "korvi_shared/zatca/zatca_manager.h"

#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/zatca_amounts.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_error.h"
#include "korvi_shared/zatca/zatca_tlv.h"

#include <cstdio>

namespace korvi {

namespace {

std::optional<std::string> utf8(const std::optional<QString>& s) {
    return s ? std::optional<std::string>(s->toStdString()) : std::nullopt;
}

// `zone` only appends the letter and converts nothing, so a caller passing true must hand in a UTC
// time. With it, 5 March 2024 at 9:07:02 gives "2024-03-05T09:07:02Z", without it the same text
// less the Z.
std::string civilText(const DateTime& t, bool zone) {
    char buf[40];
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%s", t.year(), t.month(), t.day(),
                                t.hour(), t.minute(), t.second(), zone ? "Z" : "");
    return std::string(buf, size_t(n));
}

}  // namespace

ZatcaManager& ZatcaManager::instance() {
    static ZatcaManager manager;
    return manager;
}

void ZatcaManager::initializeZacta(std::optional<QString> certificate, std::optional<QString> privateKey,
                                   std::optional<QString> sellerName, std::optional<QString> sellerVatNumber,
                                   std::optional<Supplier> supplier) {
    std::optional<std::string> certificateText = utf8(certificate);
    std::optional<std::string> keyText = utf8(privateKey);
    // The comparisons must run before the new texts are stored below. Equal texts keep the parsed
    // objects, while a change to either one also drops _keyMatches, since that verdict is about
    // the pair.
    if (certificateText != _certificate) {
        _readCertificate.reset();
        _keyMatches.reset();
    }
    if (keyText != _privateKey) {
        _readKey.reset();
        _keyMatches.reset();
    }
    _certificate = std::move(certificateText);
    _privateKey = std::move(keyText);
    _sellerName = utf8(sellerName);
    _sellerVatNumber = utf8(sellerVatNumber);
    _supplier = std::move(supplier);
}

// Parsed on first use; if parsing throws, the optional stays empty and the next call tries again.
// value() throws when no certificate is held, so callers test for that first. The reference holds
// until initializeZacta is given a different text.
const DeviceCertificate& ZatcaManager::certificate() const {
    if (!_readCertificate) _readCertificate.emplace(_certificate.value());
    return *_readCertificate;
}

const SigningKey& ZatcaManager::signingKey() const {
    if (!_readKey) _readKey.emplace(_privateKey.value());
    return *_readKey;
}

ZatcaQr ZatcaManager::generateZatcaQrInit(std::shared_ptr<const BaseInvoice> invoice) const {
    ZatcaQr qr = prepareZatcaQr(std::move(invoice));
    // Signing comes second because prepareZatcaQr has by then checked the credentials and computed
    // the hash that is signed.
    qr.digitalSignature = signingKey().sign(qr.invoiceHash);
    return qr;
}

ZatcaQr ZatcaManager::prepareZatcaQr(std::shared_ptr<const BaseInvoice> invoice) const {
    if (!_supplier || !_privateKey || !_certificate || !_sellerName || !_sellerVatNumber)
        throw ZatcaError(
            "Supplier, private key, certificate, seller name, and seller TRN must be initialized before generating "
            "the QR code.");
    if (!invoice) throw ZatcaError("No invoice to build the QR code of");
    const SigningKey& key = signingKey();
    const CertificateInfo& cert = certificate().info();
    // A negative verdict is kept too: a mismatched pair is refused for every document until one of
    // the two texts changes.
    if (!_keyMatches) _keyMatches = key.belongsTo(certificate());
    if (!*_keyMatches)
        throw ZatcaError("The private key does not belong to the certificate");

    ZatcaQr qr;
    qr.sellerName = *_sellerName;
    qr.vatNumber = *_sellerVatNumber;
    qr.xmlString = prettyDocument(XmlUtil::generateZATCAXml(*invoice, *_supplier));
    // This copy is how generateUBLXml later recognises the text as written here.
    _lastUnsignedXml = qr.xmlString;
    qr.invoiceHash = XmlUtil::invoiceHash(qr.xmlString);
    qr.publicKey = cert.publicKey;
    qr.certificateSignature = cert.signature;
    const auto issued = DateTime::parse(invoice->issueDate.toStdString() + "T" + invoice->issueTime.toStdString());
    if (!issued) throw ZatcaError("The invoice's issue date and time cannot be read");
    qr.timestamp = civilText(*issued, false);
    // Moved last, because the XML and the issue time above are still read through `invoice`.
    qr.invoice = std::move(invoice);
    return qr;
}

// The signature must already be in `qr`; an empty one is not noticed here. Fields 6 and 7 go in as
// the base64 text itself, whereas 8 and 9 are decoded to raw bytes first.
std::string ZatcaManager::getQrString(const ZatcaQr& qr) {
    if (!qr.invoice) throw ZatcaError("The QR data holds no invoice");
    return tlvQrText({
        {1, qr.sellerName},
        {2, qr.vatNumber},
        {3, qr.timestamp},
        {4, zatcaFixed2(qr.invoice->totalAmount)},
        {5, zatcaFixed2(qr.invoice->taxAmount)},
        {6, qr.invoiceHash},
        {7, qr.digitalSignature},
        {8, zatca::base64Decode(qr.publicKey, "public key")},
        {9, zatca::base64Decode(qr.certificateSignature, "certificate signature")},
    });
}

ZatcaManager::Signed ZatcaManager::signPrepared(ZatcaQr& qr, const std::string& signingTime) const {
    if (!_privateKey || !_certificate) throw ZatcaError("No private key or certificate is held to sign the invoice with");
    // The signature has to be set before getQrString, which writes it as field 7. The `true` below
    // is passed without a comparison, so qr.xmlString must be exactly as prepareZatcaQr left it.
    qr.digitalSignature = signingKey().sign(qr.invoiceHash);
    Signed out;
    out.qrText = getQrString(qr);
    out.signedXml = signedXml(qr.digitalSignature, qr.invoiceHash, qr.xmlString, out.qrText, signingTime, true);
    return out;
}

// Only a text identical to the last one prepared by this manager takes the direct splice; a
// different one is parsed and written out again.
std::string ZatcaManager::generateUBLXml(const std::string& signature, const std::string& invoiceHash,
                                         const std::string& unsignedXml, const std::string& qrText,
                                         const std::string& signingTime) const {
    return signedXml(signature, invoiceHash, unsignedXml, qrText, signingTime, unsignedXml == _lastUnsignedXml);
}

std::string ZatcaManager::signedXml(const std::string& signature, const std::string& invoiceHash,
                                    const std::string& unsignedXml, const std::string& qrText,
                                    const std::string& signingTime, bool ownText) const {
    if (!_certificate) throw ZatcaError("No certificate is held to sign the invoice with");
    const DeviceCertificate& device = certificate();
    const CertificateInfo& cert = device.info();
    // The digest is taken from the signing form of the properties and the other form is embedded,
    // so both must be built from the same certificate values and the same signingTime.
    const std::string propertiesHash = XmlUtil::signedPropertiesHash(
        XmlUtil::defaultUBLExtensionsSignedPropertiesForSigning(cert.hash, cert.issuer, cert.serialNumber,
                                                                signingTime));
    const XmlElement qualifying =
        XmlUtil::defaultUBLExtensionsSignedProperties(cert.hash, cert.issuer, cert.serialNumber, signingTime);
    XmlElement extensions =
        XmlUtil::generateUBLSignExtensionsXml(device.body(), signature, invoiceHash, propertiesHash);
    std::vector<XmlElement> qrAndSignature = XmlUtil::generateQrAndSignatureXMl(qrText);

    std::string signedXml;
    // An unsigned text a manager wrote itself reads back as the very same text, so the signature
    // parts go straight into it at their places instead of through a parsed tree.
    const size_t supplierAt = ownText ? unsignedXml.find("\n    <cac:AccountingSupplierParty>") : std::string::npos;
    if (supplierAt != std::string::npos) {
        // The second line break ends the root tag's line: the first one closes the declaration,
        // and the inner find locates it.
        const size_t rootTagEnd = unsignedXml.find('\n', unsignedXml.find('\n') + 1);
        signedXml.reserve(unsignedXml.size() + 16384);
        signedXml.append(unsignedXml, 0, rootTagEnd).push_back('\n');
        appendPrettyText(signedXml, extensions, 1);
        // This stretch brings its own leading line break and stops just before the one ahead of
        // the supplier. That is why each QR or signature element gets a break pushed first, and
        // the tail appended afterwards needs none.
        signedXml.append(unsignedXml, rootTagEnd, supplierAt - rootTagEnd);
        for (const XmlElement& e : qrAndSignature) {
            signedXml.push_back('\n');
            appendPrettyText(signedXml, e, 1);
        }
        signedXml.append(unsignedXml, supplierAt);
    } else {
        XmlElement root = parseXml(unsignedXml);
        if (root.localName() != "Invoice") throw ZatcaError("The unsigned XML is not an invoice");
        // Inserted before the supplier is searched for, so that the index found below already
        // counts it. Without a supplier element `at` stays at the end, and at++ keeps the QR and
        // signature elements in their order.
        root.insert(0, std::move(extensions));
        size_t at = root.children().size();
        for (size_t i = 0; i < root.children().size(); ++i)
            if (root.children()[i].localName() == "AccountingSupplierParty") {
                at = i;
                break;
            }
        for (XmlElement& e : qrAndSignature) root.insert(at++, std::move(e));
        signedXml = prettyDocument(root);
    }
    // The qualifying properties go in as text so that the signed properties stand exactly at
    // the indentation their digest was taken with.
    const std::string indent(28, ' ');
    // Each line after the first is shifted by 28 spaces here, and the first gets its indent in the
    // replacement below. A line that prettyText indented by 4 therefore ends up at column 32.
    std::string props;
    for (char c : prettyText(qualifying)) {
        props.push_back(c);
        if (c == '\n') props += indent;
    }
    const std::string placeholder = "<ds:Object-1/>";
    // Done after both branches, so spliced and parsed documents receive the same properties text.
    const size_t pos = signedXml.find(placeholder);
    if (pos == std::string::npos) throw ZatcaError("The signature block has no object placeholder");
    signedXml.replace(pos, placeholder.size(),
                      "<ds:Object>\n" + indent + props + "\n" + indent + "</ds:Object>");
    return signedXml;
}

// The conversion must come first, as civilText would put a Z on local time: 12:00:00 at UTC+3
// becomes 09:00:00Z.
std::string ZatcaManager::signingTime(const DateTime& moment) { return civilText(moment.toUtc(), true); }

}  // namespace korvi
