// The invoice data page: fields filled from the device row, the VAT and address rules, contacts,
// and the logo's order of saving (write, store the row, then delete only our own old logo).
#include "korvi_pos/screens/settings/invoice_settings_state.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/device/device_helper.h"
#include "tests/settings_screens/settings_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Encodes a small one-colour picture in memory. The format picks the encoder, and the colour lets
// a test make two pictures with different bytes.
QByteArray image(const char* format, QColor color = Qt::red) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

// Prepares a device row with known values before the page sees it. The tests then compare the
// page, the row and the service's own copy of the device.
class InvoiceSettingsTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        logIn({QStringLiteral("settingsManage")});
        Device d = *service->device;
        d.address = QStringLiteral("Riyadh");
        d.taxPerc = 15;
        d.contacts = {QStringLiteral("0551")};
        // This and the two values below are not fields of the page. They are set so that a save
        // which writes back more than the page's fields is noticed.
        d.currentSell = QStringLiteral("000000042");
        d.zatcaCertificate = QStringLiteral("certificate-text");
        d.zatcaPih = QStringLiteral("pih-hash");
        service->deviceHelper->updateDevice(d);
        // The page fills its fields from the row when it gets the provider, so the row has to be
        // updated first.
        page.setProvider(&provider);
    }
    // Creates the folder first because QFile does not make missing folders. An existing file is
    // overwritten, and the path is returned so that the call can stand inside another.
    QString write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Reads the row again on each call, so it shows what was stored even where service->device or
    // the page holds something else.
    Device row() { return *service->deviceHelper->getDevice(); }
    InvoiceSettingsState page;
};

TEST_F(InvoiceSettingsTest, FieldsComeFromTheDeviceRow) {
    EXPECT_EQ(page.property("address").toString(), QStringLiteral("Riyadh"));
    EXPECT_EQ(page.tax(), QStringLiteral("15.0"));
    EXPECT_EQ(page.contacts(), QStringList{QStringLiteral("0551")});
    EXPECT_EQ(page.shopName(), QStringLiteral("Shop"));
}

TEST_F(InvoiceSettingsTest, TheTaxFieldKeepsALeadingNumberWithTwoDecimals) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"15.555", "15.55"}, {"15.", "15."}, {"abc", ""}, {"12a5", "12"}, {".5", ""}, {"007", "007"}};
    for (const auto& c : cases) EXPECT_EQ(InvoiceSettingsState::taxTextOf(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept)) << c.typed;
}

TEST_F(InvoiceSettingsTest, VatAndAddressRules) {
    // An empty tax is stored as 0 and 100 is still allowed, while 100.01 is not. The last case has
    // a good tax but an address of blanks.
    const struct {
        const char* tax;
        const char* address;
        bool stored;
        double taxPerc;
    } cases[] = {
        {"", "Jeddah", true, 0}, {"5.25", "Jeddah", true, 5.25}, {"100", "Jeddah", true, 100},
        {"100.01", "Jeddah", false, 0}, {"150", "Jeddah", false, 0}, {"15", "   ", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tax) + "/" + c.address);
        // Taken before the save because a refused case must leave the last stored value: from
        // "100.01" on, the row stays at 100.
        const double before = row().taxPerc;
        page.typeTax(QString::fromLatin1(c.tax));
        page.setProperty("address", QString::fromLatin1(c.address));
        EXPECT_EQ(page.save(), c.stored);
        EXPECT_EQ(row().taxPerc, c.stored ? c.taxPerc : before);
        if (!c.stored) {
            EXPECT_FALSE(page.addressError().isEmpty() && page.taxError().isEmpty());
        }
    }
    EXPECT_EQ(page.addressError(), QStringLiteral("Required field"));
}

TEST_F(InvoiceSettingsTest, SavingRewritesOnlyThePagesFields) {
    page.setProperty("address", QStringLiteral("  Dammam  "));
    page.setProperty("note", QStringLiteral("   "));
    // Adding a contact that is already there is accepted and makes a second entry. Removing it
    // below takes out one of the two, which is why 0551 is still in the stored list. An entry with
    // a comma is refused.
    EXPECT_TRUE(page.addContact(QStringLiteral("0551")));
    EXPECT_FALSE(page.addContact(QStringLiteral("0551,0552")));
    EXPECT_EQ(page.messageKind(), QStringLiteral("error"));
    page.removeContact(QStringLiteral("0551"));
    page.addContact(QStringLiteral("info@shop.sa"));
    ASSERT_TRUE(page.save());
    const Device d = row();
    EXPECT_EQ(d.address, QStringLiteral("Dammam"));
    EXPECT_EQ(d.note, std::nullopt);
    EXPECT_EQ(d.contacts, (QStringList{"0551", "info@shop.sa"}));
    EXPECT_EQ(d.currentSell, QStringLiteral("000000042"));
    EXPECT_EQ(d.zatcaCertificate, QStringLiteral("certificate-text"));
    EXPECT_EQ(d.zatcaPih, QStringLiteral("pih-hash"));
    // The copy held by the service must follow the row, or the rest of the program would go on
    // with the old contacts.
    EXPECT_EQ(service->device->contacts, d.contacts);
    EXPECT_EQ(page.message(), QStringLiteral("Saved successfully"));
}

TEST_F(InvoiceSettingsTest, APickedJpgReplacesOurPngAfterTheRowIsStored) {
    const QString png = write(platform::appSupportFile(QStringLiteral("logo.png")), image("PNG"));
    Device d = row();
    d.logo = png;
    service->deviceHelper->updateDevice(d);
    // Taking the provider away and giving it back makes the page read the row again, now with the
    // logo path.
    page.setProvider(nullptr);
    page.setProvider(&provider);
    // A folder with a point in its name and a file name with two: the extension is the name's.
    const QByteArray jpg = image("JPEG", Qt::blue);
    // The name has to end up as logo.jpg: the extension is what follows the last point of the file
    // name, in small letters. Taking the first point of the path would give "v2/shop.logo.JPG".
    const QString picked = write(env.file(QStringLiteral("pictures.v2/shop.logo.JPG")), jpg);
    ASSERT_TRUE(page.pickLogoPath(picked));
    // Until the save the preview shows the picked file where it lies, not a copy.
    EXPECT_EQ(page.logoPreview(), QUrl::fromLocalFile(picked));
    ASSERT_TRUE(page.save());
    const QString jpgPath = platform::appSupportFile(QStringLiteral("logo.jpg"));
    EXPECT_EQ(row().logo, jpgPath);
    EXPECT_TRUE(QFile::exists(jpgPath));
    // The old file goes because it lies in our folder and is named logo; the test below covers
    // files that meet just one of these two conditions.
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_EQ(service->logo, jpg);  // documents print the new logo without a restart
}

TEST_F(InvoiceSettingsTest, ALogoOutsideOurFolderOrNotNamedLogoIsNeverDeleted) {
    // The first has the right name in a foreign folder. The second lies in our folder, but its
    // name merely ends in "logo.png", so comparing the end of the path would delete it.
    const QString foreign[] = {write(env.file(QStringLiteral("elsewhere/logo.png")), image("PNG")),
                               write(platform::appSupportFile(QStringLiteral("korvi-logo.png")), image("PNG"))};
    for (const QString& path : foreign) {
        Device d = row();
        d.logo = path;
        service->deviceHelper->updateDevice(d);
        page.setProvider(nullptr);
        page.setProvider(&provider);
        ASSERT_TRUE(page.pickLogoPath(write(env.file(QStringLiteral("new.jpg")), image("JPEG"))));
        ASSERT_TRUE(page.save());
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_EQ(row().logo, platform::appSupportFile(QStringLiteral("logo.jpg")));
    }
}

TEST_F(InvoiceSettingsTest, OnlyPngOrJpegOfFiveMegabytesAtMostIsTaken) {
    // The content decides, not the name: this text is called .png and is refused, and so is a real
    // picture in the BMP format.
    EXPECT_FALSE(page.pickLogoPath(write(env.file(QStringLiteral("notes.png")), "not an image")));
    EXPECT_FALSE(page.pickLogoPath(write(env.file(QStringLiteral("pic.bmp")), image("BMP"))));
    QByteArray big = image("PNG");
    // A real PNG stands in front, so it is the size that must refuse the file. The padding alone
    // is as long as the limit, which puts the total over it by the length of the PNG.
    big.append(QByteArray(InvoiceSettingsState::kMaxLogoBytes, '\0'));
    EXPECT_FALSE(page.pickLogoPath(write(env.file(QStringLiteral("big.png")), big)));
    EXPECT_FALSE(page.pickLogoPath(env.file(QStringLiteral("missing.png"))));
    EXPECT_EQ(page.message(), QStringLiteral("The logo must be a PNG or JPEG image of 5 MB at most"));
    EXPECT_TRUE(page.logoPreview().isEmpty());
    // Without an extension in the name the decoded format names the file.
    ASSERT_TRUE(page.pickLogoPath(write(env.file(QStringLiteral("a.b/picture")), image("PNG"))));
    ASSERT_TRUE(page.save());
    EXPECT_EQ(row().logo, platform::appSupportFile(QStringLiteral("logo.png")));
}

}  // namespace
}  // namespace korvi::test
