/*
 * Gives the tests reference files, throwaway certificates and ready-made sale and invoice objects,
 * and checks results by a second route: libxml2 computes the canonical form and OpenSSL verifies
 * signatures directly. File access runs from sharedDir through dataDir to readFile, which throws
 * on a missing file, so a test asks dataDir() first and skips when it is empty. The canonical text
 * of a signed document goes into canonicalInvoiceHash, and a base64 hash of that kind is what
 * verifyWithCertificate takes beside the signature. The functions keep no state between calls, and
 * they are inline so that several test sources can include them.
 */
#pragma once
// Fixtures of the e-invoice tests: the authority's published test material (read in place),
// certificates made on the fly, and libxml2's C14N 1.1 as the oracle of the invoice hash.
#include "korvi_shared/device/device.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_models.h"
#include "korvi_shared/zatca/zatca_sale_document.h"

#include <QString>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace korvi::ztest {

// The shared reference folder: the environment's KORVI_SHARED_DIR when set (a worktree that is
// not beside it), else the build's.
inline std::string sharedDir() {
    // The quoted name is looked up at run time, while the bare KORVI_SHARED_DIR below is a macro
    // fixed when the tests are built. A variable that is set but empty counts as unset.
    const char* env = std::getenv("KORVI_SHARED_DIR");
    return env && *env ? std::string(env) : std::string(KORVI_SHARED_DIR);
}

// <shared>/testdata/zatca/Data, or empty when the folder is absent.
inline std::string dataDir() {
    const std::string dir = sharedDir() + "/testdata/zatca/Data";
    // The empty string is the signal on which tests skip, so a missing folder must not come back
    // as a path.
    return std::filesystem::is_directory(dir) ? dir : std::string();
}

inline std::string readFile(const std::string& path) {
    // Binary mode keeps line ends as they are stored, which matters because digests are taken over
    // these bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The SDK's test certificate (one base64 line) and its secp256k1 private key (SEC 1 base64).
inline std::string sdkCertificate() { return readFile(dataDir() + "/Certificates/cert.pem"); }
inline std::string sdkPrivateKey() { return readFile(dataDir() + "/Certificates/ec-secp256k1-priv-key.pem"); }
// Without the test folder dataDir() is empty and the path would begin at the file system root, so
// readFile throws; callers check dataDir() beforehand.
inline std::string sample(const std::string& relativePath) {
    return readFile(dataDir() + "/Samples/" + relativePath);
}

// The text between `open` and the following `close`.
inline std::string between(const std::string& text, const std::string& open, const std::string& close,
                           size_t from = 0) {
    // Plain text search, not XML parsing: the first `open` at or after `from` wins and nesting is
    // ignored. For "<a>5</a>" with the tags as marks, a is 0 and b is 4, so substr(3, 1) gives
    // "5". A missing mark gives the same empty string as an empty element.
    const size_t a = text.find(open, from);
    if (a == std::string::npos) return {};
    const size_t b = text.find(close, a + open.size());
    if (b == std::string::npos) return {};
    return text.substr(a + open.size(), b - a - open.size());
}

// Both members come from one key pair. The certificate is bare base64 of the DER, the form
// verifyWithCertificate decodes, while the key keeps its PEM header and footer lines.
struct MadeCertificate {
    std::string certificateBase64;
    std::string privateKeyPem;
};

// A self-signed certificate on a fresh key of `curve`; the issuer RDNs in certificate order, each
// {type (short name or dotted number), value}; the key as SEC 1 PEM.
inline MadeCertificate makeCertificate(const std::vector<std::pair<std::string, std::string>>& issuer,
                                       const char* curve = "secp256k1") {
    EVP_PKEY* key = EVP_EC_gen(curve);
    X509* cert = X509_new();
    // X.509 counts versions from zero, so 2 stands for version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert), 4242424242ULL);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // Valid from now for 86400 seconds, one day, so a certificate is to be made during the test
    // that uses it.
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_NAME* name = X509_NAME_new();
    // The arguments -1, -1, 0 mean: measure the value as a C string, append at the end, and start
    // a new RDN. That is what keeps the caller's order in the encoded name.
    for (const auto& [type, value] : issuer)
        X509_NAME_add_entry_by_txt(name, type.c_str(), MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_set_subject_name(cert, name);
    X509_set_pubkey(cert, key);
    // The signature covers the fields set above, so signing has to come after the last of them.
    X509_sign(cert, key, EVP_sha256());
    // A null pointer makes i2d_X509 allocate the buffer itself, which is why it is released with
    // OPENSSL_free.
    unsigned char* der = nullptr;
    const int len = i2d_X509(cert, &der);
    MadeCertificate out;
    out.certificateBase64 = zatca::base64Encode(std::string(reinterpret_cast<char*>(der), size_t(len)));
    OPENSSL_free(der);
    BIO* bio = BIO_new(BIO_s_mem());
    // The traditional writer gives the SEC 1 form for an EC key; the general PEM writer would give
    // PKCS#8.
    PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    // The data pointer belongs to the BIO, so the text is copied out before BIO_free.
    const long n = BIO_get_mem_data(bio, &data);
    out.privateKeyPem.assign(data, size_t(n));
    BIO_free(bio);
    X509_NAME_free(name);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

// C14N 1.1 of the signed document without the extension block, the signature element and the
// QR reference, as a verifier of the first signature reference computes it.
inline std::string canonicalInvoicePart(const std::string& signedXml) {
    xmlDocPtr doc = xmlReadMemory(signedXml.data(), int(signedXml.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!doc) throw std::runtime_error("the signed document is not well-formed");
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    // The expression below finds elements by these URIs, so it works whatever prefixes the
    // document itself uses.
    xmlXPathRegisterNs(ctx, BAD_CAST "ext",
                       BAD_CAST "urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2");
    xmlXPathRegisterNs(ctx, BAD_CAST "cac",
                       BAD_CAST "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2");
    xmlXPathRegisterNs(ctx, BAD_CAST "cbc",
                       BAD_CAST "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2");
    // The node set lists elements, text, attributes and namespace nodes one by one, so testing
    // ancestor-or-self removes a whole subtree with its attributes. Only the
    // AdditionalDocumentReference whose ID is QR goes; others stay in the hash. Whitespace beside
    // a removed element is not inside it, so it stays too and counts in the digest.
    xmlXPathObjectPtr nodes = xmlXPathEvalExpression(
        BAD_CAST "(//. | //@* | //namespace::*)[not(ancestor-or-self::ext:UBLExtensions) and "
                 "not(ancestor-or-self::cac:Signature) and "
                 "not(ancestor-or-self::cac:AdditionalDocumentReference[cbc:ID='QR'])]",
        ctx);
    xmlChar* out = nullptr;
    // The 0 leaves comments out of the canonical text.
    const int n = xmlC14NDocDumpMemory(doc, nodes ? nodes->nodesetval : nullptr, XML_C14N_1_1, nullptr, 0, &out);
    std::string text = n >= 0 ? std::string(reinterpret_cast<char*>(out), size_t(n)) : std::string();
    xmlFree(out);
    xmlXPathFreeObject(nodes);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    // Thrown only now so that the libxml2 objects are already freed on the failing path.
    if (n < 0) throw std::runtime_error("C14N failed");
    return text;
}

inline std::string canonicalInvoiceHash(const std::string& signedXml) {
    // Same form as a ds:DigestValue, so tests compare the two as strings.
    return zatca::base64Encode(zatca::sha256(canonicalInvoicePart(signedXml)));
}

// Verifies a base64 DER ECDSA-SHA256 signature of the 32 decoded hash bytes against the certificate.
inline bool verifyWithCertificate(const std::string& certificate, const std::string& invoiceHash,
                                  const std::string& signature) {
    const std::string der = zatca::base64Decode(certificate, "certificate");
    // d2i_X509 moves the pointer it is given past what it read, hence a separate variable over the
    // buffer.
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    X509* cert = d2i_X509(nullptr, &p, long(der.size()));
    if (!cert) return false;
    const std::string digest = zatca::base64Decode(invoiceHash, "hash");
    const std::string sig = zatca::base64Decode(signature, "signature");
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The decoded hash is passed as the message, so SHA-256 is applied to it once more before the
    // ECDSA check. Both calls are compared with 1 because OpenSSL reports errors with other
    // values, some of them negative and so true as a bool. The public key is borrowed from the
    // certificate and is not freed separately.
    const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, X509_get0_pubkey(cert)) == 1 &&
                    EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                                     reinterpret_cast<const unsigned char*>(digest.data()), digest.size()) == 1;
    EVP_MD_CTX_free(ctx);
    X509_free(cert);
    return ok;
}

// The companyID equals the zatcaTaxNo of linkedDevice(), and validatorFindings uses both for one
// seller, so change them together.
inline Supplier testSupplier() {
    Supplier s;
    s.companyID = QStringLiteral("399999999900003");
    s.companyCRN = QStringLiteral("1010010000");
    s.registrationName = QStringLiteral("متجر كورفي | Korvi Shop");
    s.location.street = QStringLiteral("الامير سلطان");
    s.location.building = QStringLiteral("2322");
    s.location.plotIdentification = QStringLiteral("2322");
    s.location.citySubdivision = QStringLiteral("المربع");
    s.location.city = QStringLiteral("الرياض");
    s.location.postalZone = QStringLiteral("23333");
    return s;
}

inline Customer testBuyer() {
    Customer c;
    c.companyID = QStringLiteral("300000000000003");
    c.registrationName = QStringLiteral("شركة الاختبار");
    c.address.street = QStringLiteral("صلاح الدين");
    c.address.building = QStringLiteral("1111");
    c.address.citySubdivision = QStringLiteral("المروج");
    c.address.city = QStringLiteral("الرياض");
    c.address.postalZone = QStringLiteral("12222");
    return c;
}

// The discount is per unit: quantity 2 at 50 with discount 5 gives (50 - 5) * 2 = 90. The amount
// uses the unrounded quantity, while the text has two decimals, so 1.234 is written as "1.23".
inline InvoiceLine line(const QString& id, double qty, double unitPrice, double discount, double taxPercent,
                        const QString& name = QStringLiteral("Item")) {
    InvoiceLine l;
    l.id = id;
    l.quantity = QString::number(qty, 'f', 2);
    l.lineExtensionAmount = (unitPrice - discount) * qty;
    l.itemName = name;
    l.taxPercent = taxPercent;
    l.unitPrice = unitPrice;
    l.discount = discount;
    return l;
}

// The uuid, date, time and counter are fixed, so two calls with one number give equal headers.
inline InvoiceHeader header(const QString& number = QStringLiteral("000000001")) {
    InvoiceHeader h;
    h.invoiceNumber = number;
    h.uuid = QStringLiteral("3cf5ee18-ee25-44ea-a444-2c37ba7f28be");
    h.issueDate = QStringLiteral("2024-03-05");
    h.issueTime = QStringLiteral("14:07:09");
    h.invoiceCounter = 7;
    h.previousInvoiceHash =
        QStringLiteral("NWZlY2ViNjZmZmM4NmYzOGQ5NTI3ODZjNmQ2OTZjNzljMmRiYzIzOWRkNGU5MWI0NjcyOWQ3M2EyN2ZiNTdlOQ==");
    return h;
}


// The tax is for one unit, not for the line, as the sums in documentNo show.
inline SellItem saleLine(const QString& name, double qty, double price, double tax, double discount) {
    SellItem i;
    i.name = name;
    i.qty = qty;
    i.price = price;
    i.tax = tax;
    i.discount = discount;
    return i;
}

// Document n of a type (a note or return with its amounts negative), as the chain tests sign it.
inline Sell documentNo(int n, const QString& type = QStringLiteral("Cash")) {
    Sell s;
    s.id = QStringLiteral("sale-%1").arg(n);
    // Padded with zeros to nine digits: 7 becomes "000000007".
    s.invoiceNo = QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'));
    s.type = type;
    s.createdAt = DateTime::fromCivil(2024, 3, 5, 10, 11, 12);
    // Only the quantity and the totals change sign; price and unit tax stay positive. A sale has 2
    // * 50 = 100 plus 2 * 7.5 = 15, so 115; a note has -2, -15 and -115. Changing the line means
    // changing both totals.
    const double sign = ZatcaSaleDocument::isNote(type) ? -1 : 1;
    s.items = {saleLine(QStringLiteral("قلم"), sign * 2, 50, 7.5, 0)};
    s.total = sign * 115;
    s.tax = sign * 15;
    return s;
}

inline SellFee saleFee(const QString& name, double amount, double tax, bool taxable, bool isDiscount) {
    SellFee f;
    f.name = name;
    f.amount = amount;
    f.tax = tax;
    f.taxable = taxable;
    f.isDiscount = isDiscount;
    return f;
}

// The fields of a base64 TLV QR text, by tag.
inline std::map<int, std::string> decodeQr(const std::string& base64) {
    const std::string bytes = zatca::base64Decode(base64, "QR");
    std::map<int, std::string> out;
    // Each field is a tag byte, a length byte and the value: 01 03 41 42 43 gives tag 1 with "ABC"
    // and moves i to 5. A repeated tag keeps its last value, and substr shortens a value that runs
    // past the end.
    for (size_t i = 0; i + 2 <= bytes.size();) {
        // Through unsigned char, lengths from 128 to 255 do not turn negative where char is
        // signed.
        const size_t len = static_cast<unsigned char>(bytes[i + 1]);
        out[static_cast<unsigned char>(bytes[i])] = bytes.substr(i + 2, len);
        i += 2 + len;
    }
    return out;
}

// A device holding the published test certificate and key.
inline Device linkedDevice() {
    // Reads the certificate files, so it throws when the test folder is absent.
    Device d;
    d.shopName = QStringLiteral("Shop");
    d.zatcaTaxNo = QStringLiteral("399999999900003");
    d.taxPerc = 15;
    d.zatcaCertificate = QString::fromStdString(sdkCertificate());
    d.zatcaPrivateKey = QString::fromStdString(sdkPrivateKey());
    return d;
}

}  // namespace korvi::ztest
