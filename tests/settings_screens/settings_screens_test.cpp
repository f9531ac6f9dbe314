// scripts/screens settings-pages: every settings tab, the printer form and the fee form over a
// small shop's data, in Arabic and in English, written to PNG files to look at.
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/device/pos_printer_helper.h"
#include "tests/settings_screens/settings_window.h"
#include "tests/support/screens_dir.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Fills a shop and takes a picture of its settings pages, one pass per language. Each pass builds
// a new SettingsWindow, seeds it with seedShop, signs in with the full role list and only then
// loads the view, so the pages open on complete data. The tabs are walked by their labels, then
// the two edit forms are opened, and grab saves the window each time. Without an output directory
// the test is skipped, and the pictures are not compared with anything.
void seedShop(SettingsWindow& w) {
    DatabaseService& db = w.kit.database();
    for (const char* q : {"5", "10", "50", "100", "200"}) w.provider.addQuick(QString::fromLatin1(q));
    Category grill;
    grill.id = QStringLiteral("cat-grill");
    grill.name = QStringLiteral("مشويات");
    grill.nameEn = QStringLiteral("Grill");
    db.categoryHelper->createCategory(grill);
    PosPrinter office;
    office.name = QStringLiteral("Office A4");
    office.address = QStringLiteral("KorviPDF");
    office.type = QStringLiteral("A4");
    office.isPrimary = true;
    office.marginTopMm = 12;
    db.posPrinterHelper->createPosPrinter(office);
    PosPrinter kitchen;
    kitchen.name = QStringLiteral("المطبخ");
    kitchen.address = QStringLiteral("Kitchen-80");
    kitchen.type = QStringLiteral("80mm");
    // No category with the id "gone" is created here, so this printer also puts a link to a
    // missing category on the page.
    kitchen.categories = {QStringLiteral("cat-grill"), QStringLiteral("gone")};
    db.posPrinterHelper->createPosPrinter(kitchen);
    Account revenue;
    revenue.id = QStringLiteral("acc-41");
    revenue.accountNo = QStringLiteral("41");
    revenue.name = QStringLiteral("إيرادات أخرى");
    revenue.parentNo = QStringLiteral("4");
    db.database().insertRow("accounts", revenue.toMap());
    // The account row went straight into the table, so the cache is read again before the fees
    // refer to that account.
    db.reloadAccountCache();
    FeeDefinition service;
    service.name = QStringLiteral("رسوم الخدمة");
    service.nameEn = QStringLiteral("Service charge");
    service.calcMode = QStringLiteral("percentOfNet");
    service.percent = 10;
    service.taxable = true;
    service.autoApply = true;
    service.accountId = QStringLiteral("acc-41");
    service.accountNo = QStringLiteral("41");
    service.accountName = revenue.name;
    db.feeHelper->createFee(service);
    // Whatever is not overwritten below stays as in the first fee, so this one keeps percent 10
    // beside its fixed 5, along with autoApply and the account.
    FeeDefinition loyalty = service;
    loyalty.name = QStringLiteral("خصم الولاء");
    loyalty.nameEn = QStringLiteral("Loyalty discount");
    loyalty.calcMode = QStringLiteral("fixed");
    loyalty.fixedAmount = 5;
    loyalty.taxable = false;
    loyalty.isDiscount = true;
    loyalty.isActive = false;
    db.feeHelper->createFee(loyalty);
    Device d = *db.device;
    d.contacts = {QStringLiteral("0551234567"), QStringLiteral("info@rose.sa")};
    d.note = QStringLiteral("شكراً لزيارتكم");
    d.regNo = QStringLiteral("1010101010");
    d.taxNo = QStringLiteral("300000000000003");
    db.deviceHelper->updateDevice(d);
}

void grab(SettingsWindow& w, const QString& outDir, const QString& name, const char* language) {
    // Tab 0 in Arabic gives settings-0-ar.png. A failed save is reported and the run goes on,
    // whereas a failed ASSERT in the test below ends it for the remaining languages too.
    EXPECT_TRUE(w.grabTo(outDir, QStringLiteral("settings-%1-%2.png").arg(name, QString::fromLatin1(language))));
}

TEST(Screens, RenderSettingsPages) {
    const QString outDir = screensDir(QStringLiteral("settings-pages"));
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens settings-pages";
    // Languages are separated by spaces, and empty parts are dropped, so a doubled space does no
    // harm.
    const QStringList languages =
        qEnvironmentVariable("KORVI_SCREENS_LANGUAGES", QStringLiteral("ar en")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& code : languages) {
        // The language pointer looks into this array, so the array has to live for the whole pass.
        const QByteArray utf8 = code.toUtf8();
        const char* language = utf8.constData();
        SettingsWindow w(language);
        seedShop(w);
        w.logIn(canonicalRoleNames());
        ASSERT_TRUE(w.load());
        const QStringList labels = w.navLabels();
        for (int i = 0; i < labels.size(); ++i) {
            ASSERT_TRUE(w.openTab(labels[i]));
            grab(w, outDir, QString::number(i), language);
        }
        ASSERT_TRUE(w.openTab(w.s().printerSettings()));
        ASSERT_TRUE(ViewKit::waitFor([&] { return w.shown(QStringLiteral("editPrinter")); }));
        w.kit.click(QStringLiteral("editPrinter"));
        grab(w, outDir, QStringLiteral("printer-form"), language);
        // Escape is sent before the next tab is opened, so that the form does not stay in front of
        // the page.
        w.kit.key(Qt::Key_Escape);
        ASSERT_TRUE(w.openTab(w.s().feesAndSurcharges()));
        ASSERT_TRUE(ViewKit::waitFor([&] { return w.shown(QStringLiteral("feeEdit")); }));
        w.kit.click(QStringLiteral("feeEdit"));
        grab(w, outDir, QStringLiteral("fee-form"), language);
        w.kit.key(Qt::Key_Escape);
    }
}

}  // namespace
}  // namespace korvi::test
