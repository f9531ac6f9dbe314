// The label dialog's rules (sizes, copies, what is stored after a print, a real print to the
// CUPS-PDF queue and a refused one) and the image cropper's square PNG.
#include "korvi_pos/screens/catalog/barcode_label_state.h"
#include "korvi_pos/screens/catalog/image_cropper_state.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/catalog_screens/catalog_screen_fixture.h"

#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSignalSpy>

namespace korvi::test {
namespace {

// Each test starts with the item "tea", whose two units carry different kinds of barcode: unit 0 a
// 13-digit number and unit 1 the short text "ABC-1". Switching between them is how the tests move
// the smallest label size.
class LabelTest : public CatalogScreenFixture {
protected:
    void SetUp() override {
        // The base has to be set up first, because addItem belongs to it.
        CatalogScreenFixture::SetUp();
        addItem(QStringLiteral("tea"), QStringLiteral("Tea"), 1,
                {{QStringLiteral("tea-u"), 1, QStringLiteral("6281234567899")}, {QStringLiteral("tea-box"), 12, QStringLiteral("ABC-1")}});
    }
    // Replaces the printer list with a single fixed entry, so the result does not depend on the
    // machine's own printers. It can be called again on the same object to read the stored
    // settings afresh.
    void open(BarcodeLabelState& labels) {
        labels.setPrinterSource([] { return std::vector<BarcodeLabelState::Printer>{{QStringLiteral("KorviPDF"), QStringLiteral("Korvi PDF")}}; });
        labels.open(QStringLiteral("tea"));
    }
};

TEST_F(LabelTest, OpensWithTheStoredOrDefaultSettings) {
    BarcodeLabelState labels(provider, *shared);
    open(labels);
    EXPECT_EQ(labels.widthMm(), 50);
    EXPECT_EQ(labels.heightMm(), 25);
    EXPECT_EQ(labels.widthText(), "50");
    EXPECT_EQ(labels.copies(), 1);
    EXPECT_EQ(labels.selectedUnit(), 0);
    // With no printer address stored, none is preselected, even though the list holds one.
    EXPECT_EQ(labels.printerIndex(), -1);
    EXPECT_TRUE(labels.showItemName());
    EXPECT_FALSE(labels.showDates());

    // The width is stored as a double but shown in whole millimetres, so 45.4 comes back as "45".
    // The stored address is matched against the offered list, which gives index 0.
    shared->setDouble(QStringLiteral("barcodeWidth"), 45.4);
    shared->setString(QStringLiteral("printerAddress"), QStringLiteral("KorviPDF"));
    open(labels);
    EXPECT_EQ(labels.widthText(), "45");
    EXPECT_EQ(labels.printerIndex(), 0);
}

TEST_F(LabelTest, SizeFieldsClampOnEnterAndApplyValidTextAtOnce) {
    BarcodeLabelState labels(provider, *shared);
    open(labels);
    // Typing applies a number only when it lies within the bounds, so 150 leaves the width at 50.
    // Submitting the same text forces it into range, giving 100 and rewriting the field.
    labels.typeWidth(QStringLiteral("150"));
    EXPECT_EQ(labels.widthMm(), 50);
    labels.submitWidth(QStringLiteral("150"));
    EXPECT_EQ(labels.widthMm(), 100);
    EXPECT_EQ(labels.widthText(), "100");
    // Text that is not a number falls to the minimum on submit; it does not restore the previous
    // width.
    labels.submitWidth(QStringLiteral("abc"));
    EXPECT_EQ(labels.widthMm(), labels.minWidthMm());
    labels.typeWidth(QStringLiteral("60"));
    EXPECT_EQ(labels.widthMm(), 60);
    labels.typeHeight(QStringLiteral("5"));
    EXPECT_EQ(labels.heightMm(), 25);
    labels.submitHeight(QStringLiteral("5"));
    EXPECT_EQ(labels.heightMm(), labels.minHeightMm());
    // The preview text is 0.3 of the height, held between 6 and 12 and cut to a whole number. At
    // 50 mm that would be 15, so the upper limit of 12 applies.
    EXPECT_EQ(labels.previewTextSize(), int(std::clamp(labels.minHeightMm() * 0.3, 6.0, 12.0)));
    labels.slideHeight(50);
    EXPECT_EQ(labels.previewTextSize(), 12);

    labels.setExpiryDate(QStringLiteral("2026-03-07"));
    EXPECT_EQ(labels.expiryDateText(), "2026-03-07");
    // A date that is not accepted clears the field; the earlier valid date is not kept.
    labels.setExpiryDate(QStringLiteral("2101-01-01"));
    EXPECT_EQ(labels.expiryDateText(), "");

    // The signal carries the success flag first and the message second. A refused print still
    // emits it before print() returns, so no waiting is needed here.
    QSignalSpy printed(&labels, &BarcodeLabelState::printed);
    EXPECT_FALSE(labels.print());  // no printer chosen: said, nothing printed
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.at(0).at(1).toString(), "Printer Address: Required field");

    labels.decrement();
    EXPECT_EQ(labels.copies(), 1);
    // Unlike the sizes, copies are limited while typing: "0" stays visible in the field but counts
    // as 1, and 5000 becomes 999.
    labels.typeCopies(QStringLiteral("0"));
    EXPECT_EQ(labels.copies(), 1);
    EXPECT_EQ(labels.copiesText(), "0");
    labels.typeCopies(QStringLiteral("5000"));
    EXPECT_EQ(labels.copies(), 999);
}

// The sizes offered follow the chosen unit's barcode: nothing smaller than it scans on, and the
// fields a size leaves out are named.
TEST_F(LabelTest, TheSizesOfferedAreThoseTheBarcodeScansOnAndTheLeftOutFieldsAreNamed) {
    ASSERT_FALSE(provider.font().isEmpty());
    BarcodeLabelState labels(provider, *shared);
    open(labels);
    const auto ean = Invoice80::smallestLabelMm(QStringLiteral("6281234567899"), provider.font(), 0);
    // The barcode must need more than 20 mm, otherwise sliding to 20 below would not reach the
    // lower bound.
    EXPECT_GT(ean.first, 20);
    labels.slideWidth(20);
    labels.slideHeight(10);
    EXPECT_EQ(labels.minWidthMm(), labels.widthMm());
    EXPECT_GE(labels.widthMm(), ean.first);
    EXPECT_EQ(labels.minHeightMm(), labels.heightMm());
    labels.typeWidth(QStringLiteral("21"));
    EXPECT_EQ(labels.widthMm(), labels.minWidthMm()) << "a typed size below the bound is not taken";

    // The short Code 128 unit scans on a narrower label.
    labels.selectUnit(1);
    EXPECT_LT(labels.minWidthMm(), ean.first);
    // Back to the wider barcode, so that the checks on left-out fields run against its bounds.
    labels.selectUnit(0);

    // At the smallest size, dates asked for are left out, and said so.
    EXPECT_FALSE(labels.leftOutText().contains(QStringLiteral("dates")));
    // The dates are named as left out only once they are asked for; before this the same small
    // label did not mention them.
    labels.setShowDates(true);
    labels.setExpiryDate(QStringLiteral("2026-03-07"));
    EXPECT_TRUE(labels.leftOutText().contains(QStringLiteral("dates"))) << labels.leftOutText().toStdString();
    labels.slideWidth(100);
    labels.slideHeight(50);
    EXPECT_TRUE(labels.leftOutText().isEmpty()) << labels.leftOutText().toStdString();
}

// A unit without a barcode never reaches Print; the preview shows only what the size prints.
TEST_F(LabelTest, AUnitWithoutABarcodeCannotPrintAndThePreviewShowsWhatPrints) {
    addItem(QStringLiteral("bulk"), QStringLiteral("Bulk rice"), 1,
            {{QStringLiteral("bulk-kg"), 1, QString()}, {QStringLiteral("bulk-bag"), 5, QStringLiteral("6281234567899")}});
    BarcodeLabelState labels(provider, *shared);
    labels.setPrinterSource([] { return std::vector<BarcodeLabelState::Printer>{{QStringLiteral("P"), QStringLiteral("P")}}; });
    labels.open(QStringLiteral("bulk"));
    // A printer is chosen so that the missing barcode is what blocks printing.
    labels.choosePrinter(QStringLiteral("P"));
    int jobs = 0;
    // Stands in for the real print job: it counts the calls and reports success at once.
    labels.setPrintJob([&](const QString&, const QString&, std::function<void(bool, QString)> done) { ++jobs, done(true, {}); });
    EXPECT_FALSE(labels.hasBarcode());
    EXPECT_FALSE(labels.canPrint());
    EXPECT_FALSE(labels.print());
    EXPECT_EQ(jobs, 0);

    labels.selectUnit(1);
    ASSERT_TRUE(labels.canPrint());
    // With an empty shop name, the check that the small label omits it would prove nothing.
    ASSERT_FALSE(labels.shopName().trimmed().isEmpty());
    // The smallest size leaves the shop name out: the preview does too, and says so.
    labels.slideWidth(20);
    labels.slideHeight(10);
    EXPECT_FALSE(labels.printsShopName());
    EXPECT_TRUE(labels.leftOutText().contains(QStringLiteral("shop name"))) << labels.leftOutText().toStdString();
    labels.slideWidth(100);
    labels.slideHeight(50);
    EXPECT_TRUE(labels.printsShopName());
    // The name prints only beside a price: this unit has none, and the preview shows none.
    EXPECT_FALSE(labels.printsItemName());
    EXPECT_TRUE(labels.print());
    EXPECT_EQ(jobs, 1);
}

TEST_F(LabelTest, OnlyAPrintThatEndedWellStoresItsSettings) {
    BarcodeLabelState labels(provider, *shared);
    open(labels);
    labels.choosePrinter(QStringLiteral("P"));
    labels.typeWidth(QStringLiteral("60"));
    labels.typeHeight(QStringLiteral("30"));
    // The job captures this by reference, so the same job can fail the first time and succeed the
    // second.
    bool relayOk = false;
    int jobs = 0;
    // The job calls done before print() returns, so the outcome is already in the spy afterwards.
    // The checks inside it run mid-print: the PDF must exist by then, and canPrint() must be false
    // while a job is under way.
    labels.setPrintJob([&](const QString& pdf, const QString& printer, std::function<void(bool, QString)> done) {
        ++jobs;
        EXPECT_TRUE(QFileInfo::exists(pdf));
        EXPECT_EQ(printer, "P");
        EXPECT_TRUE(labels.printing());
        EXPECT_FALSE(labels.canPrint());
        done(relayOk, relayOk ? QString() : QStringLiteral("exit code 1"));
    });
    QSignalSpy printed(&labels, &BarcodeLabelState::printed);
    // True means the job was started; whether it succeeded is told by the signal.
    ASSERT_TRUE(labels.print());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_FALSE(printed.at(0).at(0).toBool());
    EXPECT_TRUE(printed.at(0).at(1).toString().startsWith(QStringLiteral("Error printing barcode")));
    EXPECT_FALSE(shared->getString(QStringLiteral("printerAddress")).has_value());

    relayOk = true;
    ASSERT_TRUE(labels.print());
    EXPECT_TRUE(printed.at(1).at(0).toBool());
    EXPECT_EQ(shared->getString(QStringLiteral("printerAddress")).value_or(QString()), "P");
    EXPECT_EQ(shared->getDouble(QStringLiteral("barcodeWidth")).value_or(0), 60.0);
    EXPECT_EQ(shared->getDouble(QStringLiteral("barcodeHeight")).value_or(0), 30.0);
    EXPECT_EQ(jobs, 2);

    // A fresh dialog reads what the successful print stored. The address "P" is kept although the
    // list from open() offers only KorviPDF.
    BarcodeLabelState next(provider, *shared);
    open(next);
    EXPECT_EQ(next.widthMm(), 60);
    EXPECT_EQ(next.heightMm(), 30);
    EXPECT_EQ(next.printerAddress(), "P");
}

TEST_F(LabelTest, PrintsThroughPrintRelayAndSaysWhenItFails) {
    if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("KorviPDF")))
        GTEST_SKIP() << "no KorviPDF queue on this machine (scripts/setup-test-printer adds it)";
    BarcodeLabelState labels(provider, *shared);
    open(labels);
    QSignalSpy printed(&labels, &BarcodeLabelState::printed);
    labels.choosePrinter(QStringLiteral("NoSuchLabelPrinter"));
    // An unknown printer is not refused up front. The failure arrives later through the signal,
    // hence the wait of up to 60 seconds.
    ASSERT_TRUE(labels.print());
    ASSERT_TRUE(printed.wait(60000));
    EXPECT_FALSE(printed.at(0).at(0).toBool());
    EXPECT_FALSE(shared->getString(QStringLiteral("printerAddress")).has_value());

    labels.choosePrinter(QStringLiteral("KorviPDF"));
    ASSERT_TRUE(labels.print());
    ASSERT_TRUE(printed.wait(60000));
    EXPECT_TRUE(printed.at(1).at(0).toBool());
    EXPECT_EQ(shared->getString(QStringLiteral("printerAddress")).value_or(QString()), "KorviPDF");
}

TEST(ImageCropper, CutsASquareIntoANewPngAndLeavesThePickedFile) {
    TempAppSupport env;
    const QString picked = env.file(QStringLiteral("wide.jpg"));
    QImage wide(800, 200, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    ASSERT_TRUE(wide.save(picked, "JPG"));
    const QByteArray before = [&] { QFile f(picked); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    ImageCropperState cropper;
    cropper.setSource(picked);
    ASSERT_TRUE(cropper.loaded());
    EXPECT_EQ(cropper.selection().width(), cropper.selection().height());
    // The first selection is 80% of the shorter side, centred: 200 gives 160, with (800 - 160) / 2
    // = 320 and (200 - 160) / 2 = 20.
    EXPECT_EQ(cropper.selection(), QRect(320, 20, 160, 160));
    // A move stops at the image edges: left at 0, and top at 200 - 160 = 40.
    cropper.moveSelection(-1000, 1000);
    EXPECT_EQ(cropper.selection().topLeft(), QPoint(0, 40));
    // A requested side of 10 is raised to 100.
    cropper.resizeSelection(10);
    EXPECT_EQ(cropper.selection().width(), 100);

    // Saving twice with the same selection must give two files, so an earlier picture is not
    // overwritten.
    const QString first = cropper.save();
    const QString second = cropper.save();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    static const QRegularExpression name(QStringLiteral("^[0-9a-f]{24}\\.png$"));
    EXPECT_TRUE(name.match(QFileInfo(first).fileName()).hasMatch()) << first.toStdString();
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(env.path()).absoluteFilePath());
    const QImage saved(first);
    EXPECT_EQ(saved.size(), QSize(100, 100));
    const QByteArray after = [&] { QFile f(picked); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(before, after);

    // After a source that cannot be loaded, save() returns an empty path and sets an error; it
    // does not fall back to the previous image.
    cropper.setSource(env.file(QStringLiteral("missing.png")));
    EXPECT_TRUE(cropper.save().isEmpty());
    EXPECT_FALSE(cropper.error().isEmpty());
}

}  // namespace
}  // namespace korvi::test
