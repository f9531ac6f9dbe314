/*
 * Reads an X.509 certificate given as PEM or bare base64 and extracts its hash, issuer, serial
 * number, public key and signature as strings. The DeviceCertificate constructor does all the
 * work: it strips the armour, decodes, parses and fills the info, throwing ZatcaError when a
 * required part cannot be read. The object keeps the parsed certificate, from which publicKey()
 * later borrows its result.
 */
#include "korvi_shared/zatca/certificate_util.h"

#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_error.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

namespace korvi {

namespace {

// Lines that are not armour, joined without their line breaks.
std::string bodyOf(const std::string& certificate) {
    std::string out;
    out.reserve(certificate.size());
    size_t pos = 0;
    while (pos < certificate.size()) {
        size_t end = certificate.find('\n', pos);
        if (end == std::string::npos) end = certificate.size();
        std::string line = certificate.substr(pos, end - pos);
        // Drops the BEGIN and END lines, so body lines "MIIB" and "AbCd" between them give
        // "MIIBAbCd". Bare base64 on one line passes through unchanged.
        if (line.rfind("-----", 0) != 0)
            for (char c : line)
                if (c != '\r') out.push_back(c);
        pos = end + 1;
    }
    return out;
}

std::string shortName(const ASN1_OBJECT* type) {
    switch (OBJ_obj2nid(type)) {
        case NID_countryName: return "C";
        case NID_organizationName: return "O";
        case NID_organizationalUnitName: return "OU";
        case NID_commonName: return "CN";
        case NID_domainComponent: return "DC";
        default: break;
    }
    char buf[128];
    const int n = OBJ_obj2txt(buf, sizeof buf, type, 1);
    // OBJ_obj2txt returns the length the full text needs, which can exceed the buffer, so the
    // count is capped at the 127 characters that fit before the terminator.
    return n > 0 ? std::string(buf, size_t(std::min<int>(n, int(sizeof buf) - 1))) : std::string();
}

std::string utf8Value(const ASN1_STRING* value) {
    unsigned char* out = nullptr;
    const int n = ASN1_STRING_to_UTF8(&out, value);
    if (n < 0) throw ZatcaError("The certificate's issuer name cannot be read");
    // Built with the explicit length, then the buffer is freed, since OpenSSL allocated it for the
    // caller.
    std::string s(reinterpret_cast<const char*>(out), size_t(n));
    OPENSSL_free(out);
    return s;
}

std::string issuerName(const X509_NAME* name) {
    std::vector<std::string> parts;
    int lastSet = -1;
    for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
        const int set = X509_NAME_ENTRY_set(entry);
        // Entries of one RDN share a set number and stand next to each other. Numbering starts at
        // 0, so the initial -1 never matches the first entry.
        if (set == lastSet) continue;  // only the first attribute of a multi-valued RDN
        lastSet = set;
        parts.push_back(shortName(X509_NAME_ENTRY_get_object(entry)) + "=" +
                        utf8Value(X509_NAME_ENTRY_get_data(entry)));
    }
    std::string out;
    // The name is written last part first: entries stored as C=SA, O=Shop, CN=Unit come out as
    // "CN=Unit, O=Shop, C=SA".
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!out.empty()) out += ", ";
        out += *it;
    }
    return out;
}

std::string serialDecimal(const ASN1_INTEGER* serial) {
    // Serial numbers can be longer than 64 bits, so the decimal text is made through a BIGNUM and
    // not a built-in integer.
    BIGNUM* bn = ASN1_INTEGER_to_BN(serial, nullptr);
    if (!bn) throw ZatcaError("The certificate's serial number cannot be read");
    char* dec = BN_bn2dec(bn);
    std::string s = dec ? dec : "";
    OPENSSL_free(dec);
    BN_free(bn);
    return s;
}

std::string curveOf(const X509_PUBKEY* key) {
    const void* param = nullptr;
    int ptype = 0;
    const X509_ALGOR* alg = nullptr;
    if (X509_PUBKEY_get0_param(nullptr, nullptr, nullptr, const_cast<X509_ALGOR**>(&alg),
                               const_cast<X509_PUBKEY*>(key)) != 1 || !alg)
        return {};
    X509_ALGOR_get0(nullptr, &ptype, &param, alg);
    // A key whose algorithm parameter is not an object identifier, such as an RSA key, has no
    // named curve and gives an empty string, not an error.
    if (ptype != V_ASN1_OBJECT || !param) return {};
    const char* sn = OBJ_nid2sn(OBJ_obj2nid(static_cast<const ASN1_OBJECT*>(param)));
    return sn ? sn : "";
}

}  // namespace

std::string CertificateUtil::cleanCertificatePem(const std::string& certificate) { return bodyOf(certificate); }

CertificateInfo CertificateUtil::getCertificateInfo(const std::string& certificate) {
    // The certificate object is temporary, but the info is returned by value and outlives it.
    return DeviceCertificate(certificate).info();
}

DeviceCertificate::DeviceCertificate(const std::string& certificate) : _body(bodyOf(certificate)) {
    const std::string der = zatca::base64Decode(_body, "certificate");
    // d2i_X509 advances this pointer while parsing, so it is kept separate from the decoded bytes.
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    _x509.reset(d2i_X509(nullptr, &p, long(der.size())), &X509_free);
    if (!_x509) throw ZatcaError("The certificate is not a valid X.509 certificate");
    X509* cert = _x509.get();

    CertificateInfo& info = _info;
    // The digest covers the base64 text of the body, not the decoded bytes, and its hex form is
    // what gets encoded. Changing any of these steps changes the hash.
    info.hash = zatca::base64Encode(zatca::toHex(zatca::sha256(_body)));
    info.issuer = issuerName(X509_get_issuer_name(cert));
    info.serialNumber = serialDecimal(X509_get0_serialNumber(cert));

    const X509_PUBKEY* spki = X509_get_X509_PUBKEY(cert);
    unsigned char* spkiDer = nullptr;
    // Given a null output pointer, OpenSSL allocates the buffer, which is why it is freed below.
    // publicKey holds the whole key structure with its algorithm, while publicKeyPoint holds just
    // the raw key bits, not base64.
    const int spkiLen = i2d_X509_PUBKEY(const_cast<X509_PUBKEY*>(spki), &spkiDer);
    if (spkiLen <= 0) throw ZatcaError("The certificate's public key cannot be read");
    info.publicKey = zatca::base64Encode(std::string(reinterpret_cast<const char*>(spkiDer), size_t(spkiLen)));
    OPENSSL_free(spkiDer);
    const ASN1_BIT_STRING* point = X509_get0_pubkey_bitstr(cert);
    if (!point) throw ZatcaError("The certificate's public key cannot be read");
    info.publicKeyPoint = std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(point)),
                                      size_t(ASN1_STRING_length(point)));
    info.curveName = curveOf(spki);

    // The get0 call lends a pointer into the certificate, so it must not be freed.
    const ASN1_BIT_STRING* sig = nullptr;
    X509_get0_signature(&sig, nullptr, cert);
    if (!sig) throw ZatcaError("The certificate's signature cannot be read");
    info.signature = zatca::base64Encode(
        std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(sig)), size_t(ASN1_STRING_length(sig))));
}

// The key belongs to the certificate held here: callers must not free it or use it after that
// certificate is gone.
const EVP_PKEY* DeviceCertificate::publicKey() const { return X509_get0_pubkey(_x509.get()); }

}  // namespace korvi
