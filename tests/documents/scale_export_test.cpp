/*
 * Checks the files that ScaleExport writes for a weighing scale: the TXP set, the single TMS file
 * and the printable PLU list. Small format helpers are tested first on tables of values, since the
 * file tests then meet the same price and PLU forms inside whole rows. record() builds the input
 * and tabs() the expected rows. The export tests write to a temporary folder and read the bytes
 * back, because separators, final line ends and the lack of a byte order mark are part of the
 * format. The PDF tests look at page counts, extracted text and file permissions instead.
 */
#include "korvi_shared/documents/scale_export.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace korvi;
using namespace korvi::test;

namespace {

// The PLU is kept as text, so that a test can pass leading zeros ("00012"), letters ("12a") or
// nothing at all. Fields not set here keep their defaults.
ScaleUnitRecord record(const QString& plu, const QString& name, double price, const QString& unit = QStringLiteral("كيلو")) {
    ScaleUnitRecord r;
    r.itemName = name;
    r.unit.name = unit;
    r.unit.price = price;
    r.unit.pluCode = plu;
    return r;
}

// Puts tabs between the fields and none after the last, so a caller that needs a closing tab or
// more fields adds the tab itself.
QString tabs(std::initializer_list<const char*> fields) {
    QStringList out;
    for (const char* f : fields) out << QString::fromUtf8(f);
    return out.join(QLatin1Char('\t'));
}

}  // namespace

// The point is dropped from the price and the number of decimals follows: 12.25 gives "1225,2" and
// 12 gives "12,0". A price below one keeps its leading zero (0.5 is "05,1"), and a third decimal
// is rounded away first, so 0.125 becomes 0.13 and then "013,2".
TEST(ScaleExport, PriceTextKeepsDigitsAndCountsDecimals) {
    const struct {
        double price;
        const char* tms;
        const char* txp;
    } cases[] = {{12.5, "125,1", "1251"}, {12.25, "1225,2", "12252"}, {12, "12,0", "120"}, {100, "100,0", "1000"},
                 {0.5, "05,1", "051"},    {0, "0,0", "00"},            {0.125, "013,2", "0132"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(ScaleExport::_formatPrice(c.price), QString::fromUtf8(c.tms));
        // The sixth TXP field holds the same two parts without the comma: "125,1" in one format is
        // "1251" in the other.
        EXPECT_EQ(ScaleExport::_genTXP({record(QStringLiteral("1"), QStringLiteral("x"), c.price)}).split('\t')[5],
                  QString::fromUtf8(c.txp));
    }
}

// The thirteen digits are "20", the PLU padded to five digits, five zeros for the weight and an
// EAN-13 check digit. For PLU 42 the weighted sum is 2 + 4×3 + 2 = 16, so the check digit is 4. A
// PLU of six digits keeps its first five, which is why "123456" and "12345" give one barcode. Text
// that is not all digits gives an empty string.
TEST(ScaleExport, ScaleBarcodeIsPrefixPluZeroWeightAndCheckDigit) {
    const struct {
        const char* plu;
        const char* barcode;
    } cases[] = {{"1", "2000001000007"},    {"42", "2000042000004"}, {"12345", "2012345000001"},
                 {"7", "2000007000001"},    {"123456", "2012345000001"}, {"12a", ""},
                 {"", ""},                  {"-1", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plu);
        EXPECT_EQ(ScaleExport::buildScaleBarcode(QString::fromUtf8(c.plu)), QString::fromUtf8(c.barcode));
    }
}

// The PLU is read as a number and added to 10000, so "00012" becomes 10012 and "3" becomes 10003.
// The Arabic name checks that the text is written as UTF-8.
TEST(ScaleExport, TxpSetHoldsTheSixFilesByteForByte) {
    QTemporaryDir dir;
    const auto result = ScaleExport::exportTXP(
        {record(QStringLiteral("00012"), QStringLiteral("Tea"), 12.5), record(QStringLiteral("3"), QStringLiteral("قهوة"), 100)},
        dir.path());
    const QString base = dir.path() + QStringLiteral("/products.");
    // The order of the returned paths is checked too, and INFO and MSG are listed although they
    // are empty.
    ASSERT_EQ(result.files, (QStringList{base + "TXP", base + "REB", base + "INFO", base + "MSG", base + "RSC", base + "RSN"}));
    EXPECT_TRUE(result.skipped.isEmpty());

    // Begins with a tab because tabs() leaves none after its last field.
    const QString zeros = QStringLiteral("\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0.0\n");
    EXPECT_EQ(readAll(base + "TXP"),
              (tabs({"10012", "Tea", "10012", "10012", "7", "1251", "4", "20", " 0.000", "0", "0", " 0.000", "5"}) + zeros +
               tabs({"10003", "قهوة", "10003", "10003", "7", "1000", "4", "20", " 0.000", "0", "0", " 0.000", "5"}) + zeros)
                  .toUtf8());
    // The first row again as one literal, so that this check does not depend on tabs().
    EXPECT_TRUE(readAll(base + "TXP").startsWith(
        "10012\tTea\t10012\t10012\t7\t1251\t4\t20\t 0.000\t0\t0\t 0.000\t5\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0.0\n"));
    // Here the line end stands between rows and not after the last, unlike TXP, where each row
    // closes with one.
    EXPECT_EQ(readAll(base + "REB"), QByteArray("10012\t0\n10003\t0"));
    EXPECT_EQ(readAll(base + "INFO"), QByteArray());
    EXPECT_EQ(readAll(base + "MSG"), QByteArray());

    const QByteArray rsc = readAll(base + "RSC");
    // Ten M values (M0 to M9) with five S values each (S0 to S4) make 50 lines, S changing
    // fastest.
    EXPECT_EQ(rsc.count('\n'), 50);
    EXPECT_TRUE(rsc.startsWith("M0,S0,00,00,100\nM0,S1,00,00,100\n"));
    EXPECT_TRUE(rsc.endsWith("M9,S4,00,00,100\n"));

    const QByteArray rsn = readAll(base + "RSN");
    // 45 numbers, three lines each.
    EXPECT_EQ(rsn.count('\n'), 135);
    EXPECT_FALSE(rsn.contains('\r'));
    EXPECT_FALSE(rsn.startsWith("\xEF\xBB\xBF"));
}

TEST(ScaleExport, RsnRepeatsEachNumberThreeTimesWithTheTimeAndTheFixedDate) {
    // The time is passed in, so the expected text can be fixed. 21:05 on 7 March prints as 9:05:00
    // PM and 3/07/2025: hour and month without a leading zero, the day with one.
    const QString rsn = ScaleExport::_genRSN(QDateTime(QDate(2025, 3, 7), QTime(21, 5)));
    const QStringList lines = rsn.split(QLatin1Char('\n'));
    // 135 lines and the empty piece that split() leaves after the last line end.
    ASSERT_EQ(lines.size(), 136);
    const QString first = QStringLiteral("1,3/07/2025 9:05:00 PM,12/30/1899,3/07/2025 9:05:00 PM,12/30/1899,0,0.00,0,0,0,0");
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[2], first);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("2,")));
    // Index 134 is the third copy of number 45; the numbers change at indexes divisible by three.
    EXPECT_TRUE(lines[134].startsWith(QStringLiteral("45,")));
    EXPECT_EQ(lines[135], QString());
}

// A record whose PLU is empty or not a number is left out of the files and returned in skipped, in
// input order. A name is kept, but its tabs and line ends must go, since they would start a new
// field or row.
TEST(ScaleExport, UnsafeNamesAndBadPlusNeverBreakTheFiles) {
    QTemporaryDir dir;
    const auto result = ScaleExport::exportTXP({record(QStringLiteral("12a"), QStringLiteral("Bad"), 1),
                                                record(QStringLiteral("5"), QStringLiteral("Tea\tBlack\r\nLeaf"), 2),
                                                record(QString(), QStringLiteral("NoPlu"), 1)},
                                               dir.path());
    ASSERT_EQ(result.skipped.size(), 2);
    EXPECT_EQ(result.skipped[0].itemName, QStringLiteral("Bad"));
    EXPECT_EQ(result.skipped[1].itemName, QStringLiteral("NoPlu"));
    const QByteArray txp = readAll(dir.path() + "/products.TXP");
    EXPECT_EQ(txp.count('\n'), 1);
    // Each control character becomes one space, so the CR and LF pair leaves two between "Black"
    // and "Leaf".
    EXPECT_TRUE(txp.startsWith("10005\tTea Black  Leaf\t10005\t"));
    // A bad PLU read as zero would show up as 10000 + 0.
    EXPECT_FALSE(txp.contains("10000\t"));
    EXPECT_EQ(readAll(dir.path() + "/products.REB"), QByteArray("10005\t0"));
    // The files go inside the folder, never beside it.
    EXPECT_TRUE(QFile::exists(dir.path() + "/products.RSN"));
    // The leading star also catches a folder name run together with "products", which is what a
    // missing slash in the path would produce.
    EXPECT_TRUE(QDir(dir.path() + "/..").entryList({"*products*"}).isEmpty());

    const auto tms = ScaleExport::exportTMS({record(QStringLiteral("12a"), QStringLiteral("Bad"), 1)}, dir.path(),
                                            QStringLiteral("Shop\tOne"));
    EXPECT_EQ(tms.skipped.size(), 1);
    const QByteArray text = readAll(tms.files.value(0));
    EXPECT_FALSE(text.contains("PLU\t0\t"));
    // The shop name goes through the same replacement as the item names, or its tab would shift
    // the fields of this line.
    EXPECT_TRUE(text.contains("TMT\t0\tShop One\t\n"));
}

TEST(ScaleExport, TmsFileWithoutRecordsIsHeaderThenFooter) {
    QTemporaryDir dir;
    const auto first = ScaleExport::exportTMS({}, dir.path(), QStringLiteral("متجر"));
    ASSERT_EQ(first.files, QStringList{dir.path() + "/JHSCALE/A_xxx.TMS"});
    const QByteArray text = readAll(first.files[0]);
    EXPECT_EQ(text.count('\n'), 322);
    // One more piece than line ends, because the last line is not closed by one.
    EXPECT_EQ(text.split('\n').size(), 323);
    EXPECT_TRUE(text.endsWith("END\tTMT\t\nEND\tECS\t"));
    EXPECT_TRUE(text.startsWith("ECS\tVER\t100\t\nCLR\tTMS\t\n"));
    EXPECT_EQ(text, (ScaleExport::_tmsHeader() + ScaleExport::_tmsFooter(QStringLiteral("متجر"))).toUtf8());
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF"));
    // Every line but the empty one ends with a tab.
    const QList<QByteArray> lines = text.split('\n');
    EXPECT_EQ(lines.count(QByteArray()), 1);
    for (const QByteArray& l : lines)
        if (!l.isEmpty()) {
            EXPECT_TRUE(l.endsWith('\t')) << l.constData();
        }
    EXPECT_TRUE(lines.contains("SCP\t0\t73\t0\t"));
    EXPECT_TRUE(lines.contains("SCP\t2\t1\t0\t"));
    EXPECT_FALSE(lines.contains("SCP\t2\t0\t0\t"));
    EXPECT_TRUE(lines.contains("CLS\t4\tDiscount & Rounding\t4\t0\t0\t0\t0\t0\t0\t"));
    EXPECT_TRUE(lines.contains("LAS\t33\t1\t0\t15\t9\t0\t5\t1\t139\t265\t139\t24\t"));
    EXPECT_TRUE(lines.contains("BAR\t29\tQS-Sum\t11\t0\t99999\t0\t=001B201F501K500=100=200=000\t"));
    EXPECT_TRUE(lines.contains("TMT\t2\t\t"));
    for (const QByteArray& l : lines)
        if (l.startsWith("LAB\t")) {
            // Every filled line ends with a tab, so 78 tabs mean 78 fields.
            EXPECT_EQ(l.count('\t'), 78);
            EXPECT_TRUE(l.contains(QStringLiteral("\tSAR\tتاريخ الإنتهاء\tkg\t").toUtf8()));
        }

    // The folder is made once and reused; the file is replaced.
    const auto second = ScaleExport::exportTMS({record(QStringLiteral("00012"), QStringLiteral("Tea"), 12.5)}, dir.path(), {});
    EXPECT_EQ(second.files, first.files);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"JHSCALE"});
    // The 322 line ends of the empty export and one article row: the second export replaced the
    // text and did not append to it.
    EXPECT_EQ(readAll(second.files[0]).count('\n'), 323);
}

// The list is built in field order: 16 + 8 + 14 + 4×5 + 7 + 4 = 69. The loop bounds 17 to 24 and
// 59 to 65 are field numbers counted from one. Field 2 holds the bare PLU, fields 3 and 4 the PLU
// plus 10000, and the price keeps its comma here.
TEST(ScaleExport, TmsArticleLineHasTheSixtyNineFields) {
    QStringList f{"PLU", "12", "10012", "10012", "3", "125,1", "0,0", "0,0", "0", "0", "0", "0", "0", "0", "9", "Tea"};
    for (int i = 17; i <= 24; ++i) f << QString();
    f << "0" << "0" << "0" << "0" << "1" << "0" << "0" << "0" << "0" << "180" << "0" << "0" << "0,0" << "0,0";
    for (int b = 0; b < 4; ++b) f << "0" << "127" << "0,0" << "0,0" << "0,0";
    for (int i = 59; i <= 65; ++i) f << "0";
    f << QString() << "0" << "0" << "0";
    // Guards the expected list itself, so a miscount here is not taken for a wrong article line.
    ASSERT_EQ(f.size(), 69);
    EXPECT_EQ(ScaleExport::_genTMSItem(record(QStringLiteral("00012"), QStringLiteral("Tea"), 12.5)),
              f.join('\t') + QStringLiteral("\t\n"));
}

TEST(ScaleExport, PluListPdfIsWrittenWhereOnlyTheUserCanReachIt) {
    TempAppSupport support;
    // Another account's link at the shared temporary folder's name for the list.
    QTemporaryDir shared;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // On Unix QDir::tempPath() follows TMPDIR, so this must come before the link is made and
    // before the export runs.
    qputenv("TMPDIR", shared.path().toUtf8());
    const QString victim = support.file(QStringLiteral("korvi.db"));
    writeAll(victim, "books");
    ASSERT_TRUE(QFile::link(victim, QDir::tempPath() + QStringLiteral("/scale_plu_list.pdf")));
    const QString path = ScaleExport::exportToPdf({record(QStringLiteral("101"), QStringLiteral("Tea"), 1)}, docFont());
    qputenv("TMPDIR", oldTmp);
    // A write that followed the link would have replaced this content.
    EXPECT_EQ(readAll(victim), "books");
    EXPECT_EQ(path, support.path() + QStringLiteral("/tmp/scale_plu_list.pdf"));
    const auto mode = [](const QString& p) {
        struct stat st {};
        // lstat() looks at the name itself and not at a link's target. A failed call gives 0,
        // which matches neither expected mode.
        return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
    };
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_EQ(mode(QFileInfo(path).path()), 0700u);
    EXPECT_EQ(pdfInfo(path).pages, 1);
}

TEST(ScaleExport, PluListPdfHasThirtyRowsAPage) {
    const struct {
        int records;
        int pages;
        const char* lastFoot;
    } cases[] = {{0, 1, "1 / 1"}, {30, 1, "1 / 1"}, {31, 2, "2 / 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        QVector<ScaleUnitRecord> records;
        // PLUs start at 101, so the last record has 100 + its count, and the 30th is 130.
        for (int i = 1; i <= c.records; ++i) records << record(QString::number(100 + i), QStringLiteral("صنف %1").arg(i), i);
        const QString path = ScaleExport::exportToPdf(records, docFont());
        const PdfInfo info = pdfInfo(path);
        EXPECT_EQ(info.pages, c.pages);
        EXPECT_NEAR(info.width, 595, 1);
        // Reading the last page shows that the title and column heads are repeated there and not
        // printed on page one alone.
        const QString last = pdfText(path, c.pages);
        EXPECT_TRUE(last.contains(QStringLiteral("قائمة أكواد"))) << last.toStdString();
        EXPECT_TRUE(last.contains(QStringLiteral("للميزان"))) << last.toStdString();
        EXPECT_TRUE(last.contains(QStringLiteral("كود PLU")));
        // pdftotext reorders the mixed-direction foot line: its pieces are checked.
        EXPECT_TRUE(last.contains(QStringLiteral("الصفحة")));
        EXPECT_TRUE(last.contains(QStringLiteral("الأصناف")));
        EXPECT_TRUE(last.contains(QString::fromUtf8(c.lastFoot))) << last.toStdString();
        EXPECT_TRUE(last.contains(QStringLiteral("%1 :").arg(c.records)) || last.contains(QStringLiteral(": %1").arg(c.records)))
            << last.toStdString();
        if (c.records > 0) {
            EXPECT_TRUE(last.contains(QString::number(100 + c.records))) << last.toStdString();
        }
        if (c.records == 31) {
            // With 31 records the second page holds 131 alone; 130 closes the first.
            EXPECT_FALSE(last.contains(QStringLiteral("130")));
            EXPECT_TRUE(pdfText(path, 1).contains(QStringLiteral("130")));
        }
        keepForViewing(path, QStringLiteral("scale_plu_list_%1.pdf").arg(c.records));
    }
}

// A long name prints whole on its row, smaller, instead of being cut.
TEST(ScaleExport, PluListPdfKeepsALongNameWhole) {
    TempAppSupport support;
    const QString name = QStringLiteral("Premium Australian Lamb Shoulder Boneless Marinated With Herbs");
    const QString path = ScaleExport::exportToPdf({record(QStringLiteral("101"), name, 1)}, docFont());
    keepForViewing(path, QStringLiteral("scale_plu_list_long.pdf"));
    // simplified() turns line breaks and runs of spaces into single spaces before the name is
    // looked for.
    QString text = pdfText(path).simplified();
    EXPECT_TRUE(text.contains(name)) << text.toStdString();
    // U+2026 is the ellipsis that shortened text would end with.
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
}
