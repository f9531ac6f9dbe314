/*
 * Checks the signing of e-invoice documents, from the built invoice to the finished XML. The sign
 * helper drives the one shared ZatcaManager in the order it needs: credentials, then the hash and
 * signature, then the QR text, then the XML that embeds them. The documents helper supplies the
 * inputs, and the results are held against a separately computed hash, the certificate, the parsed
 * form of the same text and, where it can run, an outside validator. The manager keeps its
 * credentials between calls, so a test that calls it directly sets them first.
 */
#include "korvi_shared/zatca/certificate_util.h"
#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_error.h"
#include "korvi_shared/zatca/zatca_manager.h"
#include "tests/zatca/zatca_test_support.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

using namespace korvi;
using ztest::header;
using ztest::line;

namespace {

// Keeps the intermediate results beside the final XML, so that a test can compare the hash and the
// unsigned text in qr with what ended up in xml.
struct Signed {
    ZatcaQr qr;
    std::string qrText;
    std::string xml;
};

// Sets the credentials on every call, because the manager would otherwise go on with those of the
// test before. A key that does not belong to the certificate ends in a ZatcaError.
Signed sign(std::shared_ptr<const BaseInvoice> doc, const std::string& cert, const std::string& key,
            const Supplier& seller = ztest::testSupplier()) {
    auto& m = ZatcaManager::instance();
    m.initializeZacta(QString::fromStdString(cert), QString::fromStdString(key), seller.registrationName,
                      seller.companyID, seller);
    Signed out;
    out.qr = m.generateZatcaQrInit(std::move(doc));
    out.qrText = ZatcaManager::getQrString(out.qr);
    // Signature, hash and unsigned text must come from the same qr, or the signature would not fit
    // the document. The clock is read here, so two calls on one document can differ in their
    // signing time.
    out.xml = m.generateUBLXml(out.qr.digitalSignature, out.qr.invoiceHash, out.qr.xmlString, out.qrText,
                               ZatcaManager::signingTime(DateTime::nowUtc()));
    return out;
}

InvoiceCancellation cancellation(const char* reason) {
    return InvoiceCancellation{QString::fromUtf8(reason), QStringLiteral("000000041"), ZATCAPaymentMethods::cash};
}

// The four document kinds a shop sends, with fees, a discounted line and a zero-rated line.
std::vector<std::pair<std::string, std::shared_ptr<const BaseInvoice>>> documents(const QString& itemName) {
    // Only the first line takes the caller's text, so awkward characters reach the document
    // through an item name while the amounts stay the same.
    const std::vector<InvoiceLine> lines = {line("1", 2, 50, 0, 15, itemName), line("2", 3, 10, 2.5, 15),
                                            line("3", 1, 8, 0, 0, QStringLiteral("ماء"))};
    const std::vector<InvoiceAllowanceCharge> fees = {{true, QStringLiteral("رسوم خدمة"), 10, 15},
                                                      {false, QStringLiteral("خصم"), 5, 15}};
    const QString day = QStringLiteral("2024-03-05");
    // The tests pick documents by position: 0 and 1 are the invoices, 2 the credit note, 3 the
    // debit note. A new kind belongs at the end, and its name must be unique since it also becomes
    // a file name.
    return {
        {"simplified-invoice", std::make_shared<SimplifiedInvoice>(header("000000101"), lines, fees, day)},
        {"standard-invoice",
         std::make_shared<StandardInvoice>(header("000000102"), ztest::testBuyer(), lines, fees, day)},
        {"credit-note", std::make_shared<SimplifiedCreditNoteInvoice>(header("000000103"), ztest::testBuyer(), lines,
                                                                      fees, cancellation("Customer requested cancellation"))},
        {"debit-note", std::make_shared<StandardDebitNoteInvoice>(header("000000104"), ztest::testBuyer(), lines, fees,
                                                                  cancellation("Additional charges"))},
    };
}

// Lists the direct children in document order with their prefixes, so comparing two lists also
// compares the order of the elements.
std::vector<std::string> rootChildren(const std::string& xml) {
    const XmlElement root = parseXml(xml);
    std::vector<std::string> out;
    for (const auto& c : root.children()) out.push_back(c.name());
    return out;
}

}  // namespace

// The hash is made before the signature parts exist, yet a reader works it out from the signed
// document. The names are texts where the two could drift apart: runs of blanks, markup
// characters, a carriage return that XML parsing turns into a line feed, a control character XML
// 1.0 does not allow, and a null string.
TEST(ZatcaSignedDocument, InvoiceHashIsTheCanonicalFormOfTheSignedDocumentForAwkwardText) {
    const auto made = ztest::makeCertificate({{"DC", "local"}, {"CN", "Test CA"}});
    for (const QString& name : {QStringLiteral("  قلم   أزرق  "), QStringLiteral("A & B <c> \"q\" 'a' ]]>"),
                                QStringLiteral("tab\there\r\nnew\u0001line\u0085\u009f\u007f"), QString()}) {
        for (const auto& [kind, doc] : documents(name)) {
            const Signed s = sign(doc, made.certificateBase64, made.privateKeyPem);
            // Three separate checks: the hash recomputed from the signed XML, the hash of the
            // unsigned text, and the signature against the certificate's public key. The first
            // catches a change made while the signature parts are added.
            EXPECT_EQ(s.qr.invoiceHash, ztest::canonicalInvoiceHash(s.xml)) << kind << " " << name.toStdString();
            EXPECT_EQ(s.qr.invoiceHash, XmlUtil::invoiceHash(s.qr.xmlString));
            EXPECT_TRUE(ztest::verifyWithCertificate(made.certificateBase64, s.qr.invoiceHash, s.qr.digitalSignature));
        }
    }
}

TEST(ZatcaSignedDocument, InvoiceHashIsTakenOverTheNormalisedText) {
    const auto made = ztest::makeCertificate({{"CN", "c"}});
    const Signed s = sign(documents(QStringLiteral("Item"))[1].second, made.certificateBase64, made.privateKeyPem);
    const std::string pretty = s.qr.xmlString;
    // Rewrites every line end of the document, so one variation reaches all its lines.
    const auto withLineEnds = [&](const std::string& eol) {
        std::string out;
        for (char c : pretty) {
            if (c == '\n') out += eol;
            else out.push_back(c);
        }
        return out;
    };
    // Drops the first line, the XML declaration, which has no part in the hash: below, the body
    // alone and the body under another declaration give the same value.
    const std::string body = pretty.substr(pretty.find('\n') + 1);
    for (const std::string& text : {body, withLineEnds("\r\n"), withLineEnds(" \t\n"), withLineEnds("\n\n  \n"),
                                    "\n  " + body + "\n\n", "<?xml version=\"1.0\"?>\r\n" + body + " "})
        EXPECT_EQ(XmlUtil::invoiceHash(text), s.qr.invoiceHash) << text.substr(0, 120);
    EXPECT_EQ(s.qr.invoiceHash, ztest::canonicalInvoiceHash(s.xml));
    // One blank after each line end deepens the indentation of the following line, and that
    // counts. Blanks before a line end and empty lines do not, as the loop above shows.
    EXPECT_NE(XmlUtil::invoiceHash(withLineEnds("\n ")), s.qr.invoiceHash);
}

TEST(ZatcaSignedDocument, SignedDocumentAddsOnlyTheSignatureParts) {
    const auto made = ztest::makeCertificate({{"CN", "c"}});
    const auto doc = documents(QStringLiteral("Item"))[2].second;  // a note: billing reference present
    const Signed s = sign(doc, made.certificateBase64, made.privateKeyPem);
    std::vector<std::string> expected = rootChildren(s.qr.xmlString);
    const auto supplier = std::find(expected.begin(), expected.end(), "cac:AccountingSupplierParty");
    // This insert has to come before the one at the front, because inserting into a vector can
    // invalidate the supplier iterator. Both parts land directly before the supplier.
    expected.insert(supplier, {"cac:AdditionalDocumentReference", "cac:Signature"});
    expected.insert(expected.begin(), "ext:UBLExtensions");
    EXPECT_EQ(rootChildren(s.xml), expected);
    EXPECT_EQ(s.xml.find("<ds:Object-1/>"), std::string::npos);
    // The indentation is compared to the blank because canonical XML keeps white space between
    // elements, so re-indenting signed text changes its digest.
    EXPECT_NE(s.xml.find("\n                            <ds:Object>\n"
                         "                            <xades:QualifyingProperties Target=\"signature\""),
              std::string::npos);
    EXPECT_NE(s.xml.find("\n                                <xades:SignedProperties "), std::string::npos);
    EXPECT_NE(s.xml.find("<cbc:EmbeddedDocumentBinaryObject mimeCode=\"text/plain\">" + s.qrText + "<"),
              std::string::npos);

    // The signed-properties digest in the document is the one of the text it carries.
    const CertificateInfo info = CertificateUtil::getCertificateInfo(made.certificateBase64);
    // The signing time is read back from the document, since sign() took it from the clock and the
    // digest can only be rebuilt with the same second.
    const std::string time = ztest::between(s.xml, "<xades:SigningTime>", "</xades:SigningTime>");
    const std::string digest = XmlUtil::signedPropertiesHash(
        XmlUtil::defaultUBLExtensionsSignedPropertiesForSigning(info.hash, info.issuer, info.serialNumber, time));
    EXPECT_NE(s.xml.find("<ds:DigestValue>" + digest + "</ds:DigestValue>"), std::string::npos);
    // 20 characters are ten for the date, the T, eight for the time and the Z, so no fraction of a
    // second fits.
    EXPECT_EQ(time.size(), 20u);
    EXPECT_EQ(time.back(), 'Z');
}

TEST(ZatcaSignedDocument, DocumentJustBuiltIsSignedAsThroughItsParsedTree) {
    const auto made = ztest::makeCertificate({{"CN", "c"}});
    // A fixed time, and one qr used for both calls, leave the route through the manager as the
    // only difference between the two texts.
    const std::string time = "2024-03-05T11:07:09Z";
    auto& m = ZatcaManager::instance();
    m.initializeZacta(QString::fromStdString(made.certificateBase64), QString::fromStdString(made.privateKeyPem),
                      QStringLiteral("n"), QStringLiteral("300000000000003"), ztest::testSupplier());
    for (const QString& name : {QStringLiteral("  قلم   أزرق  "), QStringLiteral("A & B <c> \"q\" ]]>"),
                                QStringLiteral("tab\there\r\nnew\u0001line\u0085"), QString()}) {
        for (const auto& [kind, doc] : documents(name)) {
            const ZatcaQr qr = m.generateZatcaQrInit(doc);
            const std::string qrText = ZatcaManager::getQrString(qr);
            // This call must come straight after generateZatcaQrInit, while the manager still
            // holds the document it built. With another build in between, both calls would go
            // through the parsed text and the comparison would prove nothing.
            const std::string direct =
                m.generateUBLXml(qr.digitalSignature, qr.invoiceHash, qr.xmlString, qrText, time);
            // Once another document has been built, the text is no longer the manager's own.
            m.generateZatcaQrInit(documents(QStringLiteral("other"))[0].second);
            EXPECT_EQ(direct, m.generateUBLXml(qr.digitalSignature, qr.invoiceHash, qr.xmlString, qrText, time))
                << kind << " " << name.toStdString();
        }
    }
}

TEST(ZatcaSignedDocument, ChangedCredentialsAreReadAgain) {
    const auto a = ztest::makeCertificate({{"CN", "a"}});
    const auto b = ztest::makeCertificate({{"CN", "b"}});
    const auto doc = documents(QStringLiteral("Item"))[0].second;
    // Going back to the first pair after the second shows that nothing read from the earlier
    // certificate or key is left in use.
    for (const auto* made : {&a, &b, &a}) {
        const Signed s = sign(doc, made->certificateBase64, made->privateKeyPem);
        EXPECT_TRUE(ztest::verifyWithCertificate(made->certificateBase64, s.qr.invoiceHash, s.qr.digitalSignature));
        EXPECT_EQ(s.qr.publicKey, CertificateUtil::getCertificateInfo(made->certificateBase64).publicKey);
        EXPECT_EQ(ztest::between(s.xml, "<ds:X509Certificate>", "</ds:X509Certificate>"), made->certificateBase64);
        EXPECT_EQ(ztest::between(s.xml, "<ds:X509IssuerName>", "</ds:X509IssuerName>"),
                  made == &a ? "CN=a" : "CN=b");
    }
    // A key that stops matching its certificate, or starts to, is noticed.
    EXPECT_THROW(sign(doc, a.certificateBase64, b.privateKeyPem), ZatcaError);
    // Only the certificate changes from the refused call before, while the key stays the same, so
    // watching the key alone for changes would not be enough.
    EXPECT_NO_THROW(sign(doc, b.certificateBase64, b.privateKeyPem));
}

TEST(ZatcaSignedDocument, SigningTimeIsUtc) {
    const DateTime utc = DateTime::fromCivil(2024, 3, 5, 14, 7, 9, 0, true);
    EXPECT_EQ(ZatcaManager::signingTime(utc), "2024-03-05T14:07:09Z");
    // The same instant in local time must give the same text: on a machine three hours ahead of
    // UTC the clock reads 17:07:09, and 14:07:09Z is still written.
    EXPECT_EQ(ZatcaManager::signingTime(utc.toLocal()), "2024-03-05T14:07:09Z");
}

TEST(ZatcaSignedDocument, MissingCredentialsAndForeignKeysAreRefused) {
    const auto made = ztest::makeCertificate({{"CN", "c"}});
    // Both certificates carry the same name but have keys of their own, so the mismatch can only
    // be found by comparing keys.
    const auto other = ztest::makeCertificate({{"CN", "c"}});
    const auto doc = documents(QStringLiteral("Item"))[0].second;
    auto& m = ZatcaManager::instance();
    m.initializeZacta(QString::fromStdString(made.certificateBase64), QString::fromStdString(made.privateKeyPem),
                      std::nullopt, QStringLiteral("300000000000003"), ztest::testSupplier());
    // Written as try and catch rather than EXPECT_THROW because the wording of the message is
    // checked too. Only the seller's name is missing here.
    try {
        m.generateZatcaQrInit(doc);
        ADD_FAILURE() << "no seller name";
    } catch (const ZatcaError& e) {
        EXPECT_STREQ(e.what(),
                     "Supplier, private key, certificate, seller name, and seller TRN must be initialized before "
                     "generating the QR code.");
    }
    // Now only the certificate is missing, and building the signed XML refuses by itself, with no
    // call to generateZatcaQrInit before it.
    m.initializeZacta(std::nullopt, QString::fromStdString(made.privateKeyPem), QStringLiteral("n"),
                      QStringLiteral("v"), ztest::testSupplier());
    EXPECT_THROW(m.generateUBLXml("sig", "hash", "<Invoice/>", "qr", "t"), ZatcaError);
    EXPECT_THROW(sign(doc, made.certificateBase64, other.privateKeyPem), ZatcaError);
}

TEST(ZatcaSignedDocument, GeneratedDocumentsPassTheAuthoritysSchemaAndRules) {
    const std::string tool = ztest::sharedDir() + "/tools/zatca-validate";
    if (ztest::dataDir().empty() || !std::filesystem::exists(tool)) GTEST_SKIP() << "no validator";
    // A shell that cannot be started also gives a non-zero result, so the test is skipped there
    // rather than failed.
    if (QProcess::execute("sh", {"-c", "command -v java >/dev/null && test -f /usr/share/java/Saxon-HE.jar"}) != 0)
        GTEST_SKIP() << "the validator needs java and Saxon-HE";
    const std::string cert = ztest::sdkCertificate();
    const std::string key = ztest::sdkPrivateKey();
    const Supplier seller = ztest::testSupplier();
    // The folder and its files are deleted when this goes out of scope, so it has to outlive the
    // validator's run.
    QTemporaryDir dir;
    QStringList files;
    for (const auto& [kind, doc] : documents(QStringLiteral("قلم & ممحاة <A4>"))) {
        const Signed s = sign(doc, cert, key, seller);
        EXPECT_TRUE(ztest::verifyWithCertificate(cert, s.qr.invoiceHash, s.qr.digitalSignature));
        const QString path = dir.filePath(QString::fromStdString(kind) + ".xml");
        // The file is closed at the end of each round, which writes out buffered data before the
        // validator opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(s.xml));
        files << path;
    }
    QProcess p;
    // Error output is merged in, so a failure message below shows what the tool printed on either
    // channel.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromStdString(tool), files);
    // One run checks all four documents and may take five minutes; without an argument the wait
    // would end after 30 seconds.
    ASSERT_TRUE(p.waitForFinished(300000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    if (qEnvironmentVariableIsSet("KORVI_ZATCA_SHOW_VALIDATION")) std::cout << out.toStdString();
    EXPECT_FALSE(out.contains("FAIL")) << out.toStdString();
}
