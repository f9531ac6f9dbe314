// The authority's own signed samples pin down the two digests that the engine reproduces: the
// canonical form behind the invoice hash, and the text form behind the signed-properties hash.
#include "korvi_shared/zatca/xml_util.h"
#include "tests/zatca/zatca_test_support.h"

#include <gtest/gtest.h>

using namespace korvi;

namespace {

// The standard invoice sample is left out: its digest was not taken over its final content.
const std::vector<std::string> kSamples = {
    "Simplified/Invoice/Simplified_Invoice.xml", "Simplified/Credit/Simplified_Credit_Note.xml",
    "Simplified/Debit/Simplified_Debit_Note.xml", "Standard/Credit/Standard_Credit_Note.xml",
    "Standard/Debit/Standard_Debit_Note.xml"};

}  // namespace

TEST(ZatcaSignedSample, CanonicalOracleReproducesTheSamplesInvoiceDigest) {
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    for (const auto& path : kSamples) {
        const std::string doc = ztest::sample(path);
        const std::string reference = ztest::between(doc, "Id=\"invoiceSignedData\"", "</ds:Reference>");
        EXPECT_EQ(ztest::canonicalInvoiceHash(doc), ztest::between(reference, "<ds:DigestValue>", "</ds:DigestValue>"))
            << path;
    }
}

TEST(ZatcaSignedSample, SignedPropertiesDigestMatchesTheSamples) {
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    for (const auto& path : kSamples) {
        const std::string doc = ztest::sample(path);
        const std::string digestBlock = ztest::between(doc, "<xades:CertDigest>", "</xades:CertDigest>");
        const XmlElement props = XmlUtil::defaultUBLExtensionsSignedPropertiesForSigning(
            ztest::between(digestBlock, "<ds:DigestValue>", "</ds:DigestValue>"),
            ztest::between(doc, "<ds:X509IssuerName>", "</ds:X509IssuerName>"),
            ztest::between(doc, "<ds:X509SerialNumber>", "</ds:X509SerialNumber>"),
            ztest::between(doc, "<xades:SigningTime>", "</xades:SigningTime>"));
        const std::string reference = ztest::between(doc, "URI=\"#xadesSignedProperties\">", "</ds:Reference>");
        EXPECT_EQ(XmlUtil::signedPropertiesHash(props),
                  ztest::between(reference, "<ds:DigestValue>", "</ds:DigestValue>"))
            << path;
    }
}
