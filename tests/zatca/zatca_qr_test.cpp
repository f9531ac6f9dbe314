/*
 * Checks the QR texts put on invoices by building them, decoding them back into numbered fields
 * and comparing each field with the expected text. The cases go from the raw tag-length-value
 * framing, through the plain five-field QR, to the signed one made from a device and a sale, and
 * then the one made from a report document. Cases that need real credentials depend on test
 * material on disk and skip, or stop early, when its folder is not configured. The last case
 * covers the identifiers given to report documents.
 */
#include "korvi_shared/zatca/certificate_util.h"
#include "korvi_shared/zatca/tlv_util.h"
#include "korvi_shared/zatca/uuid_v1.h"
#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_error.h"
#include "korvi_shared/zatca/zatca_manager.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "korvi_shared/zatca/zatca_tlv.h"
#include "tests/zatca/zatca_test_support.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace korvi;

namespace {

// Walks the decoded bytes as one tag byte, one length byte, then that many value bytes. The length
// is read as unsigned, so 200 stays 200 and does not turn negative. A lone trailing byte is
// ignored, a value cut short comes back shorter, and a repeated tag keeps its last value, so a
// size check on the map counts distinct tags.
std::map<int, std::string> decodeQr(const QString& qr) {
    const std::string bytes = zatca::base64Decode(qr.toStdString(), "QR");
    std::map<int, std::string> out;
    for (size_t i = 0; i + 2 <= bytes.size();) {
        const int tag = static_cast<unsigned char>(bytes[i]);
        const size_t len = static_cast<unsigned char>(bytes[i + 1]);
        out[tag] = bytes.substr(i + 2, len);
        i += 2 + len;
    }
    return out;
}

// The trade name and the e-invoice tax number differ on purpose from the shop name and the plain
// tax number, so a test can tell which of each pair reached the QR.
Device linkedDevice() {
    Device d;
    d.shopName = QStringLiteral("Shop");
    d.zatcaTradeName = QStringLiteral("متجر كورفي");
    d.taxNo = QStringLiteral("300000000000003");
    d.zatcaTaxNo = QStringLiteral("399999999900003");
    d.taxPerc = 15;
    d.zatcaCertificate = QString::fromStdString(ztest::sdkCertificate());
    d.zatcaPrivateKey = QString::fromStdString(ztest::sdkPrivateKey());
    return d;
}

// Tax and total are not worked out from the lines; a test that checks amounts sets them itself.
Sell saleOf(std::vector<SellItem> lines, QString type = QStringLiteral("Cash")) {
    Sell s;
    s.invoiceNo = QStringLiteral("000000123");
    s.type = std::move(type);
    s.createdAt = DateTime::fromCivil(2024, 3, 5, 14, 7, 9);
    s.items = std::move(lines);
    return s;
}

}  // namespace

TEST(ZatcaQr, TlvFramingCountsBytesAndRefusesWhatALengthByteCannotHold) {
    // Tags and lengths are one byte each in hex: tag 16 becomes 10, the empty field keeps its 00
    // length, and the single Arabic letter counts as two bytes.
    EXPECT_EQ(generateTlv({{1, "ab"}, {2, ""}, {16, "\xD9\x82"}}), "0102616202001002d982");
    // The literal is split because a hex escape takes in every hex digit after it, and would
    // swallow the letters a and b.
    EXPECT_EQ(tlvToBase64("0102616202"), zatca::base64Encode(std::string("\x01\x02" "ab\x02", 5)));
    EXPECT_NO_THROW(generateTlv({{1, std::string(255, 'x')}}));
    for (const std::string& tooLong : {std::string(256, 'x'), std::string(128 * 2, '\xD9')}) {
        try {
            generateTlv({{1, tooLong}});
            ADD_FAILURE() << "accepted " << tooLong.size() << " bytes";
        } catch (const ZatcaError& e) {
            EXPECT_NE(std::string(e.what()).find("at most 255 bytes"), std::string::npos);
        }
    }
    // An Arabic seller name of 128 letters is 256 bytes: refused whole rather than cut mid-letter.
    EXPECT_THROW(TlvUtil::generate(QString(128, QChar(0x0642)), DateTime::now(), QStringLiteral("3"), 0, 0),
                 ZatcaError);
}

// A device without e-invoice credentials prints the five fields of the standard, its amounts in
// two decimals as the receipt prints them.
TEST(ZatcaQr, SimpleQrCarriesTheFiveFieldsWithAmountsAsPrinted) {
    const DateTime t = DateTime::fromCivil(2024, 3, 5, 14, 7, 9, 120457);
    // VAT is passed before the total, yet the total lands in tag 4 and VAT in tag 5.
    const auto f = decodeQr(TlvUtil::generate(QStringLiteral("متجر"), t, QStringLiteral("300000000000003"), 15, 115));
    EXPECT_EQ(f.at(1), "متجر");
    EXPECT_EQ(f.at(2), "300000000000003");
    EXPECT_EQ(f.at(3), "2024-03-05T14:07:09.120457");
    EXPECT_EQ(f.at(4), "115.00");
    EXPECT_EQ(f.at(5), "15.00");
    EXPECT_EQ(f.size(), 5u);
    EXPECT_EQ(f.count(6), 0u) << "no sixth field";
    // Taking off 457 microseconds leaves exactly 120 milliseconds, and the fraction then shrinks
    // from six digits to three.
    EXPECT_EQ(decodeQr(TlvUtil::generate("s", t.addMicros(-457), "1", 2.25, 17.25)).at(3), "2024-03-05T14:07:09.120");
    struct Case {
        double total, vat;
        const char* tag4;
        const char* tag5;
    };
    // 10.125 and 0.125 are exact in binary, so they are true halves; rounding half to even would
    // give 10.12 and 0.12.
    const Case cases[] = {
        {17.25, 2.25, "17.25", "2.25"},
        {25.025662534435263, 3.021749490957001, "25.03", "3.02"},
        {10.125, 0.125, "10.13", "0.13"},  // halves away from zero
        {0, 0, "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        const auto g = decodeQr(TlvUtil::generate("s", t, "1", c.vat, c.total));
        EXPECT_EQ(g.at(4), c.tag4) << c.total;
        EXPECT_EQ(g.at(5), c.tag5) << c.vat;
    }
}

TEST(ZatcaQr, PrintedQrIsSignedAndShowsThePaidTotals) {
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    Sell sale = saleOf({ztest::saleLine(QStringLiteral("قلم"), 2, 50, 7.5, 0)});
    sale.tax = 15.004;  // the stored figures, rounded, are what the QR shows
    sale.total = 114.996;
    const auto qr = TlvUtil::generateZatcaQr(linkedDevice(), sale);
    ASSERT_TRUE(qr);
    const auto f = decodeQr(*qr);
    EXPECT_EQ(f.at(1), "متجر كورفي");
    EXPECT_EQ(f.at(2), "399999999900003");
    EXPECT_EQ(f.at(3), "2024-03-05T14:07:09");
    EXPECT_EQ(f.at(4), "115.00");
    EXPECT_EQ(f.at(5), "15.00");
    EXPECT_EQ(f.at(6).size(), 44u);  // the hash's base64 text, not its bytes
    // Tag 7 is the signature over the hash in tag 6, so the two are checked together against the
    // device's certificate.
    EXPECT_TRUE(ztest::verifyWithCertificate(ztest::sdkCertificate(), f.at(6), f.at(7)));
    ASSERT_EQ(f.at(8).size(), 88u);
    EXPECT_EQ(zatca::toHex(f.at(8).substr(0, 23)), "3056301006072a8648ce3d020106052b8104000a034200");
    // Unlike the hash in tag 6, tag 9 holds raw bytes, so it is encoded before being compared with
    // the certificate's base64 signature.
    EXPECT_EQ(zatca::base64Encode(f.at(9)),
              CertificateUtil::getCertificateInfo(ztest::sdkCertificate()).signature);

    // Zero-rated lines carry no VAT; fees count at their own rate.
    Sell mixed = saleOf({ztest::saleLine(QStringLiteral("قلم"), 2, 50, 7.5, 0), ztest::saleLine(QStringLiteral("خبز"), 1, 10, 0, 0)});
    // The second fee is a deduction. The total is 115 + 10 + 11.50 - 5.75 = 130.75, and the VAT is
    // 15 + 0 + 1.50 - 0.75 = 15.75.
    mixed.fees = {ztest::saleFee(QStringLiteral("خدمة"), 10, 1.5, true, false), ztest::saleFee(QStringLiteral("خصم"), 5, 0.75, true, true)};
    mixed.total = 130.75;
    mixed.tax = 15.75;
    const auto g = decodeQr(*TlvUtil::generateZatcaQr(linkedDevice(), mixed));
    EXPECT_EQ(g.at(4), "130.75");
    EXPECT_EQ(g.at(5), "15.75");
}

TEST(ZatcaQr, PrintedQrIsAbsentWithoutUsableCredentials) {
    Device none;
    none.shopName = QStringLiteral("Shop");
    const Sell sale = saleOf({ztest::saleLine(QStringLiteral("x"), 1, 10, 1.5, 0)});
    // A missing QR is an empty result, not an exception, for absent and malformed credentials
    // alike.
    EXPECT_FALSE(TlvUtil::generateZatcaQr(none, sale));
    Device broken = none;
    broken.zatcaCertificate = QStringLiteral("not a certificate");
    broken.zatcaPrivateKey = QStringLiteral("not a key");
    EXPECT_FALSE(TlvUtil::generateZatcaQr(broken, sale));
    // A plain return keeps the test passed, since the checks above needed no test material.
    if (ztest::dataDir().empty()) return;
    // The credentials are good here; only the seller's name is gone, from both fields that could
    // supply it.
    Device nameless = linkedDevice();
    nameless.shopName.clear();
    nameless.zatcaTradeName.reset();
    EXPECT_FALSE(TlvUtil::generateZatcaQr(nameless, sale));
}

TEST(ZatcaQr, ReportedQrTakesTheSalesOwnAbsoluteTotals) {
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    // A return has negative quantity and totals, but the QR must show them without the sign: -115
    // becomes 115.00.
    Sell ret = saleOf({ztest::saleLine(QStringLiteral("قلم"), -2, 50, 7.5, 0)}, QStringLiteral("Return"));
    ret.tax = -15;
    ret.total = -115;
    const Device device = linkedDevice();
    // This is the shared manager, so it is given this device's credentials and seller details
    // before the QR is requested from it.
    auto& m = ZatcaManager::instance();
    m.initializeZacta(device.zatcaCertificate, device.zatcaPrivateKey, ZatcaSaleDocument::sellerName(device),
                      ZatcaSaleDocument::sellerVatNumber(device), ZatcaSaleDocument::reportSupplier(device));
    const auto doc = ZatcaSaleDocument::reportInvoice(ret, device, std::nullopt, QString(), newUuidV1(), 3);
    const auto f = decodeQr(QString::fromStdString(ZatcaManager::getQrString(m.generateZatcaQrInit(doc))));
    EXPECT_EQ(f.at(4), "115.00");
    EXPECT_EQ(f.at(5), "15.00");
}

TEST(ZatcaQr, VersionOneUuidsAreWellFormedAndDistinct) {
    // The fixed 1 is the version digit, and the 8, 9, a or b opening the fourth group is the
    // variant; upper-case digits would fail.
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    std::set<QString> seen;
    // Version 1 identifiers are built from the time, so fifty made back to back may share a clock
    // reading and must still differ.
    for (int i = 0; i < 50; ++i) {
        const QString u = newUuidV1();
        EXPECT_TRUE(form.match(u).hasMatch()) << u.toStdString();
        EXPECT_TRUE(seen.insert(u).second);
    }
}
