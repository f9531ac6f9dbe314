// The import gate and preview in a real window, in English and Arabic: loaded without a QML
// warning, the password typed with Enter, the mode picked and the import run by clicks.
#include "korvi_pos/import_export/export_service.h"
#include "korvi_pos/import_export/import_export_registration.h"
#include "korvi_pos/import_export/kpos_format.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/device/permissions.h"
#include "tests/support/test_env.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// The parameter is the language code handed to ViewKit, so each test body runs once in English and
// once in Arabic. SetUp() leaves a shop with one administrator, one item and an export of it
// already pending, and no user signed in.
class ImportViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // Types and context properties are in place before any screen is loaded, since QML looks
        // them up by name as it loads.
        installUiKit(kit.view().engine());
        registerImportExportTypes();
        provider.init(kit.database(), kit.settings(), &kit.locale());
        TitleBarSession::instance().attach(&provider, &router);
        kit.setContextProperty("appProvider", &provider);
        kit.setContextProperty("router", &router);
        kit.setContextProperty("messageBar", &bar);
        Device device;
        device.uuid = QStringLiteral("dev");
        device.shopName = QStringLiteral("متجر");
        kit.database().deviceHelper->createDevice(device);
        kit.database().initDevice();
        User admin;
        admin.name = QStringLiteral("Admin");
        admin.username = QStringLiteral("admin");
        admin.password = QStringLiteral("secret-1");
        // Every role is given, so this user passes as the administrator the gate asks for.
        admin.roles = canonicalRoleNames();
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // its user.
        ASSERT_TRUE(kit.database().userHelper->createUser(admin));
        kit.database().database().execute(
            "INSERT INTO units (id, name, syncStatus, lastModified) VALUES ('u1', 'Box', 0, '2025-01-01T00:00:00.000')");
        // The item names iu1 as its primary unit, which the next statement stores. Its stock of 3
        // and the barcode B-1 matter later: the copy must have stock 0 and come without the
        // barcode.
        kit.database().database().execute("INSERT INTO items (id, name, type, unit, qty) VALUES ('i1', 'Tea', 'item', 'iu1', 3)");
        kit.database().database().execute(
            "INSERT INTO item_units (id, item, unitId, name, serialNo, qty) VALUES ('iu1', 'i1', 'u1', 'Box', 'B-1', 1)");
        // Exported only after the rows are stored, so that the file holds them.
        provider.setPendingImportFile(
            ExportService(kit.database().database().path()).exportCatalog(kit.env().path(), QStringLiteral("c")));
    }
    // The session is one instance shared by the whole program and outlives the test. Detaching it
    // keeps it from pointing at this fixture's provider and router once they are gone.
    void TearDown() override { TitleBarSession::instance().attach(nullptr, nullptr); }
    // The screen with its file read (off the window's thread).
    QQuickItem* open(const char* file) {
        QQuickItem* screen = kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/import_export/") + QString::fromLatin1(file)));
        // One helper serves both screens: it looks for the gate's state first and then for the
        // preview's. A screen with neither is returned without waiting. The result of the wait is
        // not checked, so a file that never finishes loading shows up in the test's own checks.
        QObject* state = screen ? kit.object("importGateState") : nullptr;
        if (screen && !state) state = kit.object("importPreviewState");
        if (state) ViewKit::waitFor([&] { return !state->property("loading").toBool(); });
        return screen;
    }
    // The name has to exist on the loaded screen; the object found is used without a check.
    QString text(const char* name) { return kit.object(QString::fromLatin1(name))->property("text").toString(); }

    ViewKit kit{QString::fromLatin1(GetParam())};
    AppProvider provider;
    Router router{[] { return nullptr; }};
    MessageBarModel bar;
};

TEST_P(ImportViewTest, TheGateTakesAnAdministratorsPasswordByEnter) {
    ASSERT_TRUE(open("ImportAuthScreen.qml"));
    QObject* gate = kit.object("importGateState");
    ASSERT_TRUE(gate);
    kit.click(kit.item("importGatePassword"));
    kit.type("nope");
    kit.key(Qt::Key_Return);
    // The answer does not come within the key press, so the test waits for the error text to
    // appear.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !text("importGatePasswordError").isEmpty(); }));
    EXPECT_EQ(text("importGatePassword"), "");
    // After a refusal the field is empty and still has the focus, which is why the right password
    // is typed below without another click.
    EXPECT_TRUE(kit.item("importGatePassword")->hasActiveFocus());
    kit.type("secret-1");
    kit.key(Qt::Key_Return);
    // A signed-in user on the provider is the sign that the gate has opened.
    ASSERT_TRUE(ViewKit::waitFor([&] { return provider.user().has_value(); }));
    EXPECT_EQ(provider.user()->name, "Admin");
}

TEST_P(ImportViewTest, KeepBothImportsByClicks) {
    // Signs the user in directly, since the gate has its own test. SetUp() created a single user,
    // so the first is Admin.
    provider.setUser(*kit.database().userHelper->findUsers().begin());
    ASSERT_TRUE(open("ImportPreviewScreen.qml"));
    // The file's four counts stand side by side, none over another.
    QList<double> columns;
    // Children without width, such as a Repeater, are not columns and are left out.
    for (QQuickItem* c : kit.item("importCounts")->childItems())
        if (c->width() > 0) columns << c->x();
    EXPECT_EQ(columns.size(), 4);
    // A set drops equal values, so two counts at the same x would leave fewer than four.
    EXPECT_EQ(QSet<double>(columns.begin(), columns.end()).size(), 4);
    kit.click(kit.item("importMode2"));
    EXPECT_EQ(kit.object("importPreviewState")->property("mode").toInt(), 2);
    kit.click(kit.item("importStart"));
    // Unlike the state's own tests, this one does not shorten the pause between steps, so it
    // allows a longer wait.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("importResultView")->isVisible(); }, 8000));
    // Keeping both copies the item only; the matching unit of measure is used again, not stored
    // twice.
    EXPECT_EQ(kit.database().database().queryValue("SELECT COUNT(*) FROM units WHERE name = 'Box'").get<qint64>(), 1);
    const bool arabic = QString::fromLatin1(GetParam()) == "ar";
    // "Tea" is in Latin letters, so its mark follows the interface's language.
    const QString copy = arabic ? QStringLiteral("Tea (نسخة)") : QStringLiteral("Tea (copy)");
    EXPECT_EQ(kit.database().database().queryValue("SELECT qty FROM items WHERE name = ?", Json::array({copy.toStdString()})), 0.0);
    const QString b1 = isolateRun(QStringLiteral("B-1")), tea = isolateRun(QStringLiteral("Tea"));
    // Each name and the barcode are isolated on their own, so that Latin text keeps its place
    // inside the Arabic sentence.
    EXPECT_EQ(text("importLeftOutLine"), arabic ? isolateRun(copy) + QStringLiteral(": الباركود ") + b1 + QStringLiteral(" يخص ") + tea + QStringLiteral(" بالفعل")
                                                : isolateRun(copy) + QStringLiteral(": barcode ") + b1 + QStringLiteral(" already belongs to ") + tea);
    // One unit takes the singular wording, not the counted form used for several.
    EXPECT_EQ(text("importUnitsWithoutBarcode"), arabic ? QStringLiteral("أُضيفت وحدة صنف واحدة بلا باركودها")
                                                        : QStringLiteral("1 item unit was added without its barcode"));
    EXPECT_FALSE(provider.pendingImportFile().has_value());
    ASSERT_TRUE(kit.click("importDone"));
}

// A big catalog's counts are shown as whole numbers, never in the exponent form.
TEST_P(ImportViewTest, ABigCatalogsCountsAreWholeNumbers) {
    // Only the counts in the metadata are raised; the tables still hold one item. The screen
    // therefore has to show what the header says, not a count of the rows. buildFile() makes a new
    // checksum, so the file is still accepted.
    Json doc = kpos::readFile(*provider.pendingImportFile());
    doc["metadata"]["itemsCount"] = 100000;
    doc["metadata"]["itemUnitsCount"] = 200000;
    const QString big = kit.env().file(QStringLiteral("big.kpos"));
    writeAll(big, QByteArray::fromStdString(kpos::buildFile(doc["metadata"], doc["tables"])));
    provider.setPendingImportFile(big);
    provider.setUser(*kit.database().userHelper->findUsers().begin());
    ASSERT_TRUE(open("ImportPreviewScreen.qml"));
    QStringList shown;
    // The function calls itself, so it needs a named std::function type; a lambda declared with
    // auto could not refer to itself.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        const QVariant text = item->property("text");
        // An item without a text property returns an invalid value and is passed over, though its
        // children are still visited.
        if (text.isValid()) shown << text.toString();
        for (QQuickItem* child : item->childItems()) collect(child);
    };
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("importCounts") != nullptr; }));
    collect(kit.item("importCounts"));
    // A double of this size may turn into "1e+05" when written in its shortest form, and then this
    // exact text would be missing.
    EXPECT_TRUE(shown.contains(QStringLiteral("100000"))) << shown.join(' ').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("200000"))) << shown.join(' ').toStdString();
}

// A file changed after its export offers no sign-in: the gate says so in the user's language
// beside the reader's words, and only Cancel is left.
TEST_P(ImportViewTest, AChangedFileLeavesOnlyItsErrorAndCancel) {
    const QString file = *provider.pendingImportFile();
    QByteArray bytes = readAll(file);
    const qsizetype at = bytes.indexOf("Tea");
    // Has to come before the write below: an index of -1 would fall outside the array.
    ASSERT_GE(at, 0);
    // "Tea" becomes "Sea": the length is the same and the file is still well-formed, so only the
    // checksum gives the change away.
    bytes[at] = 'S';
    writeAll(file, bytes);
    ASSERT_TRUE(open("ImportAuthScreen.qml"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("importGateError")->isVisible(); }));

    // The reader's words are the same in both languages; the translated explanation is a separate
    // line, checked next.
    EXPECT_EQ(text("importGateErrorText"), "Exception: File corrupted: checksum mismatch");
    const bool arabic = QString::fromLatin1(GetParam()) == "ar";
    EXPECT_EQ(text("importGateUnreadable"), arabic ? QStringLiteral("لا يمكن استيراد هذا الملف: إنه تالف أو تغيّر بعد تصديره.")
                                                   : QStringLiteral("This file cannot be imported: it is damaged or was changed after it was exported."));
    EXPECT_TRUE(kit.item("importGateUnreadable")->isVisible());
    for (const char* hidden : {"importGatePassword", "importGateUser", "importGateAuthenticate"})
        EXPECT_FALSE(kit.item(hidden)->isVisible()) << hidden;
    EXPECT_TRUE(kit.item("importGateCancel")->isVisible());
}

// The suite takes in every TEST_P of this fixture, including those further down, because the
// combinations are made when the test program starts. Six tests in two languages give twelve runs.
INSTANTIATE_TEST_SUITE_P(Languages, ImportViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test

namespace korvi::test {
namespace {

TEST_P(ImportViewTest, TheDataManagementPageExportsAndHandsAFileToTheGate) {
    // SetUp() left a file pending. With it gone, the path found at the end can only come from the
    // page's importFile().
    provider.clearPendingImportFile();
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/settings/DataManagementPage.qml"))));
    ASSERT_TRUE(kit.click("exportCardButton"));
    QObject* exporter = kit.object("exportDialogState");
    ASSERT_TRUE(exporter);
    // Waits for both the counts and the fully opened dialog, as the clicks below need the dialog
    // in place.
    ASSERT_TRUE(ViewKit::waitFor([&] {
        return exporter->property("hasPreview").toBool() && kit.object("dataExportDialog")->property("opened").toBool();
    }));
    EXPECT_EQ(exporter->property("unitsCount").toLongLong(), 1);
    // The condition never holds, so this is simply a pause with a fixed length, and its result is
    // ignored.
    ViewKit::waitFor([] { return false; }, 300);  // the dialog re-centres once its counts are laid out
    // The folder is set on the state directly; the picker for it has its own test.
    exporter->setProperty("folder", kit.env().file(QStringLiteral("out")));
    kit.click(kit.item("exportFileName"));
    // Selects the suggested name, so that typing replaces it instead of adding to it. Only "stock"
    // is typed; the export supplies the ending, giving stock.kpos.
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type("stock");
    ASSERT_TRUE(kit.click("exportStart"));
    const QString written = kit.env().file(QStringLiteral("out/stock.kpos"));
    // The path appears once the export has finished. On failure the message shows the path, the
    // error and the file name as they stand.
    ASSERT_TRUE(ViewKit::waitFor([&] { return text("lastExportPath") == written; }))
        << text("lastExportPath").toStdString() << " | " << exporter->property("errorText").toString().toStdString() << " | "
        << exporter->property("fileName").toString().toStdString();
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_TRUE(bar.isShown());
    EXPECT_FALSE(bar.actionText().isEmpty());  // "Open Folder" on the success message

    // importFile is a function of the loaded page, reached by name, and untyped QML parameters are
    // passed as QVariant. It only hands the path on; no import runs here.
    QMetaObject::invokeMethod(kit.root(), "importFile", Q_ARG(QVariant, QVariant(written)));
    EXPECT_EQ(provider.pendingImportFile().value_or(QString()), written);
}

}  // namespace
}  // namespace korvi::test

namespace korvi::test {
namespace {

// "Import data" opens the file picker and the export's location opens the folder picker: both
// are the toolkit's own dialogs, drawn by the program, with their folder listing.
TEST_P(ImportViewTest, TheDataPagesPickersOpen) {
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/settings/DataManagementPage.qml"))));
    // An icon value turned into text would show its type name on the button, so that name must not
    // appear in the label.
    EXPECT_FALSE(text("exportCardButton").contains(QStringLiteral("QQuickIcon"))) << text("exportCardButton").toStdString();
    EXPECT_TRUE(text("importCardButton").startsWith(QStringLiteral("\u2B07  "))) << text("importCardButton").toStdString();
    ASSERT_TRUE(kit.click("importCardButton"));
    QObject* picker = kit.object("kposFilePicker");
    ASSERT_TRUE(picker);
    ASSERT_TRUE(ViewKit::waitFor([&] { return picker->property("visible").toBool(); }));
    QMetaObject::invokeMethod(picker, "close");
    // Waits until the file picker has really gone before the next button is clicked, so that it
    // does not lie over the page.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !picker->property("visible").toBool(); }));

    ASSERT_TRUE(kit.click("exportCardButton"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object("dataExportDialog")->property("opened").toBool(); }));
    ViewKit::waitFor([] { return false; }, 300);  // the dialog re-centres once its counts are laid out
    ASSERT_TRUE(kit.click("exportLocation"));
    QObject* folders = kit.object("exportFolderPicker");
    ASSERT_TRUE(folders);
    ASSERT_TRUE(ViewKit::waitFor([&] { return folders->property("visible").toBool(); }));
    QMetaObject::invokeMethod(folders, "close");
    // Checked last, so that it covers the page, the export dialog and both pickers.
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

}  // namespace
}  // namespace korvi::test
