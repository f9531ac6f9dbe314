#include "korvi_shared/zatca/certificate_util.h"
#include "korvi_shared/zatca/signature_util.h"
#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/zatca_error.h"
#include "tests/zatca/zatca_test_support.h"

#include <gtest/gtest.h>

using namespace korvi;

namespace {

std::string wrapPem(const std::string& body, const char* eol) {
    std::string out = std::string("-----BEGIN CERTIFICATE-----") + eol;
    for (size_t i = 0; i < body.size(); i += 64) out += body.substr(i, 64) + eol;
    return out + "-----END CERTIFICATE-----" + eol;
}

}  // namespace

TEST(ZatcaCertificate, IssuerNameListsTheLastRdnFirstWithShortNamesOrDottedNumbers) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> rdns;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{{"DC", "a"}, {"DC", "b"}, {"CN", "c"}}, "CN=c, DC=b, DC=a"},
        {{{"C", "SA"}, {"O", "شركة"}, {"OU", "Riyadh Branch"}, {"2.5.4.5", "1-TST"}, {"CN", "TST-1"}},
         "CN=TST-1, 2.5.4.5=1-TST, OU=Riyadh Branch, O=شركة, C=SA"},
    };
    for (const auto& c : cases) {
        const auto made = ztest::makeCertificate(c.rdns);
        EXPECT_EQ(CertificateUtil::getCertificateInfo(made.certificateBase64).issuer, c.expected);
    }
}

TEST(ZatcaCertificate, ArmouredLineBrokenAndCarriageReturnFormsReadAlike) {
    const auto made = ztest::makeCertificate({{"CN", "c"}});
    const CertificateInfo oneLine = CertificateUtil::getCertificateInfo(made.certificateBase64);
    for (const char* eol : {"\n", "\r\n"}) {
        const CertificateInfo wrapped = CertificateUtil::getCertificateInfo(wrapPem(made.certificateBase64, eol));
        EXPECT_EQ(wrapped.hash, oneLine.hash);
        EXPECT_EQ(wrapped.issuer, oneLine.issuer);
        EXPECT_EQ(wrapped.serialNumber, "4242424242");
        EXPECT_EQ(wrapped.publicKey, oneLine.publicKey);
        EXPECT_EQ(wrapped.signature, oneLine.signature);
    }
    EXPECT_EQ(CertificateUtil::cleanCertificatePem(wrapPem(made.certificateBase64, "\r\n")), made.certificateBase64);
}

TEST(ZatcaCertificate, MalformedCertificatesAreRefused) {
    for (const std::string bad : {"not base64 at all!", "QUJDRA==", ""})
        EXPECT_THROW(CertificateUtil::getCertificateInfo(bad), ZatcaError) << bad;
}

TEST(ZatcaCertificate, SampleCertificateGivesTheSamplesDigestIssuerAndSerial) {
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    const std::string doc = ztest::sample("Simplified/Invoice/Simplified_Invoice.xml");
    const std::string cert = ztest::between(doc, "<ds:X509Certificate>", "</ds:X509Certificate>");
    const CertificateInfo info = CertificateUtil::getCertificateInfo(cert);
    const std::string digestBlock = ztest::between(doc, "<xades:CertDigest>", "</xades:CertDigest>");
    EXPECT_EQ(info.hash, ztest::between(digestBlock, "<ds:DigestValue>", "</ds:DigestValue>"));
    EXPECT_EQ(info.issuer, ztest::between(doc, "<ds:X509IssuerName>", "</ds:X509IssuerName>"));
    EXPECT_EQ(info.serialNumber, ztest::between(doc, "<ds:X509SerialNumber>", "</ds:X509SerialNumber>"));
}

TEST(ZatcaCertificate, PublicKeyIsTheSecp256k1StructureOf88Bytes) {
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    const std::string key = zatca::base64Decode(CertificateUtil::getCertificateInfo(ztest::sdkCertificate()).publicKey,
                                                "key");
    ASSERT_EQ(key.size(), 88u);
    EXPECT_EQ(zatca::toHex(key.substr(0, 23)), "3056301006072a8648ce3d020106052b8104000a034200");
}

TEST(ZatcaSignature, SignaturesVerifyAgainstTheCertificateAndDifferEachTime) {
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    const std::string hash = XmlUtil::generateHash("<Invoice>x</Invoice>");
    const std::string a = SignatureUtil::createInvoiceDigitalSignature(hash, ztest::sdkPrivateKey());
    const std::string b = SignatureUtil::createInvoiceDigitalSignature(hash, ztest::sdkPrivateKey());
    EXPECT_NE(a, b);
    EXPECT_TRUE(ztest::verifyWithCertificate(ztest::sdkCertificate(), hash, a));
    EXPECT_TRUE(ztest::verifyWithCertificate(ztest::sdkCertificate(), hash, b));
    EXPECT_FALSE(ztest::verifyWithCertificate(ztest::sdkCertificate(), XmlUtil::generateHash("other"), a));
    EXPECT_TRUE(SignatureUtil::privateKeyMatchesCertificate(ztest::sdkPrivateKey(), ztest::sdkCertificate()));
}

TEST(ZatcaSignature, SignsOnTheKeysOwnCurveAndTellsForeignKeysApart) {
    for (const char* curve : {"secp256k1", "prime256v1"}) {
        const auto made = ztest::makeCertificate({{"CN", "c"}}, curve);
        const auto other = ztest::makeCertificate({{"CN", "c"}}, curve);
        const std::string hash = XmlUtil::generateHash(curve);
        const std::string sig = SignatureUtil::createInvoiceDigitalSignature(hash, made.privateKeyPem);
        EXPECT_TRUE(ztest::verifyWithCertificate(made.certificateBase64, hash, sig)) << curve;
        EXPECT_TRUE(SignatureUtil::privateKeyMatchesCertificate(made.privateKeyPem, made.certificateBase64));
        EXPECT_FALSE(SignatureUtil::privateKeyMatchesCertificate(other.privateKeyPem, made.certificateBase64));
    }
}

TEST(ZatcaSignature, UnreadableHashOrKeyIsRefused) {
    const auto made = ztest::makeCertificate({{"CN", "c"}});
    const std::string hash = XmlUtil::generateHash("x");
    EXPECT_THROW(SignatureUtil::createInvoiceDigitalSignature("@@@", made.privateKeyPem), ZatcaError);
    EXPECT_THROW(SignatureUtil::createInvoiceDigitalSignature(zatca::base64Encode("short"), made.privateKeyPem),
                 ZatcaError);
    EXPECT_THROW(SignatureUtil::createInvoiceDigitalSignature(hash, "-----BEGIN EC PRIVATE KEY-----\nQUJD\n"),
                 ZatcaError);
}
