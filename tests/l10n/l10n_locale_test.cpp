/*
 * Checks how the interface language is chosen, stored and changed. The pure resolution functions
 * are tested first; then a fixture builds controllers on a store file and follows a change of
 * language through the file, the change signal, the layout direction and QML views that are
 * already open. The last test covers texts asked for by name, which follow the language of the
 * attached view context. That context and the application's layout direction are process-wide, so
 * the tests share them.
 */
#include "korvi_shared/l10n/language_resolution.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/l10n/s_qml.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/utils/navigator_key.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

namespace korvi {
namespace {

TEST(L10nLocale, ResolvesTheLanguageInForce) {
    struct Case {
        std::optional<QString> chosen;
        QStringList system;
        SLanguage expected;
    };
    // Without a choice, the first supported system language wins and its region is ignored: fr-FR,
    // ur-PK, en gives Urdu. If none is supported, Arabic is used. A choice shuts the system list
    // out even when it is unsupported: "fr" with system "en" gives Arabic, not English.
    const Case cases[] = {
        {std::nullopt, {"tr"}, SLanguage::Turkish},
        {std::nullopt, {"tr-TR", "en-US"}, SLanguage::Turkish},
        {std::nullopt, {"fr", "de"}, SLanguage::Arabic},
        {std::nullopt, {"fr-FR", "ur-PK", "en"}, SLanguage::Urdu},
        {std::nullopt, {"en_GB"}, SLanguage::English},
        {std::nullopt, {}, SLanguage::Arabic},
        {QStringLiteral("ur"), {"en"}, SLanguage::Urdu},
        {QStringLiteral("en"), {"tr"}, SLanguage::English},
        {QStringLiteral("fr"), {"en"}, SLanguage::Arabic},
        {QStringLiteral(""), {"en"}, SLanguage::Arabic},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveLanguage(c.chosen, c.system), c.expected)
            << c.chosen.value_or("<none>").toStdString() << " / " << c.system.join(',').toStdString();
    // A terminal has no system list to fall back on, so no choice means Arabic.
    EXPECT_EQ(resolveTerminalLanguage(std::nullopt), SLanguage::Arabic);
    EXPECT_EQ(resolveTerminalLanguage(QStringLiteral("bn")), SLanguage::Bengali);
    EXPECT_EQ(resolveTerminalLanguage(QStringLiteral("xx")), SLanguage::Arabic);
}

// Gives each test its own store file. Calling controller() again on the same store plays the part
// of a restart.
class L10nLocaleControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("store.bl"));
        store = std::make_unique<LocalShared>(path);
        store->load();
    }
    // The language source and the terminal flag are set before init(), so that the starting
    // language is worked out from them. The default system languages, French and German, are
    // unsupported, which makes Arabic the starting point of tests that pass nothing.
    std::unique_ptr<LocaleController> controller(QStringList system = {QStringLiteral("fr"), QStringLiteral("de")},
                                                 bool terminal = false) {
        auto c = std::make_unique<LocaleController>(store.get());
        c->setSystemLanguagesSource([system] { return system; });
        c->setTerminalApp(terminal);
        c->init();
        return c;
    }
    // Reads the file through a second store object, so the answer shows what was written to disk
    // and not what `store` holds in memory.
    std::optional<QString> storedOnDisk() {
        LocalShared reread(path);
        reread.load();
        return reread.getString(QStringLiteral("locale"));
    }

    // Declared first and so destroyed last: the store is gone before its directory is removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<LocalShared> store;
};

TEST_F(L10nLocaleControllerTest, StartsFromTheStoredChoiceOrTheSystem) {
    EXPECT_EQ(controller()->locale(), "ar");
    EXPECT_EQ(controller({"tr"})->locale(), "tr");
    // The same system list without the terminal flag would give English.
    EXPECT_EQ(controller({"en-US"}, /*terminal=*/true)->locale(), "ar");

    store->setString(QStringLiteral("locale"), QStringLiteral("ur"));
    auto urdu = controller({"en"});
    EXPECT_EQ(urdu->locale(), "ur");
    EXPECT_TRUE(urdu->rightToLeft());
    EXPECT_EQ(urdu->layoutDirection(), Qt::RightToLeft);
    // The direction is set on the application too, and stays there after the controller is gone.
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);

    store->setString(QStringLiteral("locale"), QStringLiteral("fr"));
    // An unsupported stored code shows Arabic but is not overwritten: chosenLocale() still answers
    // "fr".
    EXPECT_EQ(controller({"en"})->locale(), "ar");
    EXPECT_EQ(controller({"en"})->chosenLocale(), QStringLiteral("fr"));
}

TEST_F(L10nLocaleControllerTest, SetLocaleStoresTheCodeAndSwitchesDirection) {
    auto c = controller();
    QSignalSpy changed(c.get(), &LocaleController::localeChanged);
    c->setLocale(QStringLiteral("en"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(storedOnDisk(), QStringLiteral("en"));
    EXPECT_EQ(c->locale(), "en");
    EXPECT_EQ(c->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(c->s().cancel(), "Cancel");

    // Kept after a restart.
    EXPECT_EQ(controller({"tr"})->locale(), "en");
}

// A composed line is set in the interface's direction with its figure left to right, whatever a
// text item would guess from the line's first characters: "(" and a number guess nothing.
TEST_F(L10nLocaleControllerTest, AComposedLineTakesTheInterfacesDirection) {
    auto c = controller();  // Arabic
    const QString figure = QStringLiteral("1.92");
    // U+202B opens a right-to-left run, U+202A a left-to-right one, and U+202C closes the latest.
    // The figure gets its own inner pair inside the pair for the whole line.
    EXPECT_EQ(c->line(QStringLiteral("(%1 الخصم)"), figure), QStringLiteral("\u202B(\u202A1.92\u202C الخصم)\u202C"));
    c->setLocale(QStringLiteral("en"));
    EXPECT_EQ(c->line(QStringLiteral("(%1 incl tax)"), figure), QStringLiteral("\u202A(\u202A1.92\u202C incl tax)\u202C"));
    // An empty figure gets no inner pair.
    EXPECT_EQ(c->line(QStringLiteral("(%1)"), QString()), QStringLiteral("\u202A()\u202C"));
}

TEST_F(L10nLocaleControllerTest, ChoosingTheLanguageInForceWritesAndRedrawsNothing) {
    auto c = controller();
    // With the file removed beforehand, finding it again later would prove a write.
    ASSERT_TRUE(QFile::remove(path));
    QSignalSpy changed(c.get(), &LocaleController::localeChanged);
    EXPECT_FALSE(c->chooseLanguage(QStringLiteral("ar")));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(QFile::exists(path));

    EXPECT_TRUE(c->chooseLanguage(QStringLiteral("tr")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(storedOnDisk(), QStringLiteral("tr"));
}

TEST_F(L10nLocaleControllerTest, EveryInstalledViewRedrawsInTheNewLanguage) {
    auto c = controller();
    const QByteArray qml = R"(
        import QtQuick
        Item {
            property string plain: S.cancel
            property string keyword: S["delete"]
            property string message: S.showingEntries(13, 24, 30)
            property bool rtl: Lang.rightToLeft
            property string code: Lang.locale
        })";
    QQmlEngine first, second;
    c->install(&first);
    c->install(&second);
    // Declared after the engines so that the views are destroyed before the engines they run in.
    std::unique_ptr<QObject> views[2];
    QQmlEngine* engines[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        QQmlComponent component(engines[i]);
        component.setData(qml, QUrl());
        views[i].reset(component.create());
        ASSERT_TRUE(views[i]) << component.errorString().toStdString();
        EXPECT_EQ(views[i]->property("plain").toString(), QStringLiteral("إلغاء"));
        EXPECT_TRUE(views[i]->property("rtl").toBool());
    }
    // The views are not created again; their bindings have to pick up the change.
    c->setLocale(QStringLiteral("en"));
    for (auto& view : views) {
        EXPECT_EQ(view->property("plain").toString(), "Cancel");
        // `delete` is a reserved word in JavaScript, which is why the view reads this text by
        // index.
        EXPECT_EQ(view->property("keyword").toString(), "Delete");
        EXPECT_EQ(view->property("message").toString(), QStringLiteral("Showing 13\u201324 of 30"));
        EXPECT_FALSE(view->property("rtl").toBool());
        EXPECT_EQ(view->property("code").toString(), "en");
    }
}

TEST_F(L10nLocaleControllerTest, QmlTableHoldsEveryPlainKey) {
    auto c = controller();
    for (SLanguage language : kSupportedLanguages) {
        SQml* table = c->sQml(language);
        for (const SKeyInfo& info : sKeys()) {
            // Keys with parameters need arguments and have no plain value to compare.
            if (!info.params.isEmpty()) continue;
            EXPECT_EQ(table->value(info.key).toString(), S(language).textOf(info.key).value_or(QString()))
                << info.key.toStdString();
        }
    }
}

TEST(L10nLogicText, AnswersInTheLanguageOfTheViewContextElseInEnglish) {
    installSLogicTextLookup();
    // The navigator key is shared by the whole process, so any context left from before is dropped
    // first.
    navigatorKey().detach();
    EXPECT_EQ(logicText("noItemsInCart", QStringLiteral("No items in cart")), "No items in cart");

    QString code = QStringLiteral("tr");
    NavigatorKey::Context context;
    // Holds `code` by reference: assigning to it below changes the language without attaching
    // again. The context must be detached before `code` goes out of scope.
    context.localeCode = [&code] { return code; };
    navigatorKey().attach(context);
    EXPECT_EQ(logicText("noItemsInCart", QStringLiteral("No items in cart")), QStringLiteral("Sepette ürün yok"));
    EXPECT_EQ(logicText("itemQtyError", QStringLiteral("fallback"), {QStringLiteral("Çay")}),
              QStringLiteral("Çay miktarı sıfırdan büyük olmalı"));
    code = QStringLiteral("ar");
    EXPECT_EQ(logicText("noItemsInCart", QStringLiteral("No items in cart")), QStringLiteral("لا توجد عناصر في السلة"));
    // An unknown key gives the caller's English text, even though the context is Arabic here.
    EXPECT_EQ(logicText("noSuchKey", QStringLiteral("Fixed English")), "Fixed English");
    navigatorKey().detach();
}

}  // namespace
}  // namespace korvi
