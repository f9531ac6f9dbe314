// The categories, add-ons and services screens and the register's service and quotation dialogs
// in a real window, in English and Arabic, driven by keys and clicks down to the database; with
// `scripts/screens catalog_lists` they are written to PNG files to look at.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/catalog_registration.h"
#include "korvi_pos/screens/sell/dialog_sell_presenter.h"
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/sales/price_preview_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "tests/support/screens_dir.h"
#include "tests/support/view_kit.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// A dialog's answer, awaited in the background while the test drives the window.
template <typename T>
class Asking {
public:
    // A QCoro task runs as soon as it is created, so the dialog's work is already under way when
    // it arrives here. Wrapping it in run() leaves the test free to click and type while the
    // answer is pending.
    explicit Asking(QCoro::Task<T> task) : _task(run(std::move(task))) {}
    bool done() const { return _answer.has_value(); }
    // Spins the event loop until the task has finished, and gives nothing on timeout. When T is
    // itself optional there are two layers: the outer says the dialog answered, the inner whether
    // it returned a value.
    std::optional<T> answer() {
        if (!ViewKit::waitFor([this] { return done(); })) return std::nullopt;
        return _answer;
    }

private:
    // The task is taken by value so that it lives in this coroutine's own frame for as long as it
    // is awaited.
    QCoro::Task<> run(QCoro::Task<T> task) { _answer = co_await std::move(task); }
    // Must stay declared before _task. Members are initialised in this order, and a task that
    // finishes at once writes its answer while _task is being initialised; declared later, the
    // answer would be reset afterwards.
    std::optional<T> _answer;
    QCoro::Task<> _task;
};

// One complete application around a test window: database, provider, router, message bar and, on
// request, the dialogs. Building it per test and per language keeps the rows of one run out of
// another.
class CatalogListsViews {
public:
    // Order matters: the kit and the catalog types are registered and the context properties set
    // before any QML is loaded, since the screens look them up by name.
    explicit CatalogListsViews(const QString& language) : kit(language, 1280, 800) {
        installUiKit(kit.view().engine());
        registerCatalogTypes();
        provider.init(kit.database(), kit.settings(), &kit.locale());
        TitleBarSession::instance().attach(&provider, &router);
        kit.setContextProperty("appProvider", &provider);
        kit.setContextProperty("router", &router);
        kit.setContextProperty("messageBar", &bar);
        Device device;
        device.uuid = QStringLiteral("dev");
        device.shopName = QStringLiteral("متجر الوردة");
        device.taxPerc = 15;
        // The device row is stored before initDevice() is called. It supplies the Arabic shop name
        // and the 15 percent tax rate.
        kit.database().deviceHelper->createDevice(device);
        kit.database().initDevice();
        User cashier;
        cashier.id = QStringLiteral("user-1");
        cashier.name = QStringLiteral("Cashier");
        kit.database().user = cashier;
    }
    // The title bar session is a singleton holding pointers to this object's provider and router,
    // so they are taken back before those members are destroyed.
    ~CatalogListsViews() { TitleBarSession::instance().attach(nullptr, nullptr); }

    Category category(const QString& name, const QString& nameEn, const QString& type) {
        Category c;
        c.name = name;
        if (!nameEn.isEmpty()) c.nameEn = nameEn;
        c.type = type;
        return *kit.database().categoryHelper->createCategory(c);
    }
    // Adds " en" to the name for the English one and sets a price in every case, so it can't
    // produce the optional service, whose two names must match exactly.
    Item item(const Category& in, const QString& name, const QString& type, double price, double rate = 0) {
        Item i;
        i.name = name;
        i.nameEn = name + QStringLiteral(" en");
        i.type = type;
        i.category = in.id;
        i.categoryName = in.name;
        i.price = price;
        i.taxPerc = rate;
        return *kit.database().itemHelper->createItem(i);
    }
    qint64 count(const char* sql) { return kit.database().database().queryValue(sql).get<qint64>(); }
    QQuickItem* open(const char* file) { return kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/catalog/") + QString::fromLatin1(file))); }
    // Waits for the item to exist as well as to be visible, because dialogs and rows can be
    // created some time after the click that causes them.
    bool shown(const QString& name) {
        return ViewKit::waitFor([&] {
            QQuickItem* i = kit.item(name);
            return i && i->isVisible();
        });
    }
    // Clicking gives the field focus and Ctrl+A selects its content, so the text replaces what was
    // there. Empty text merely leaves the old content selected, and the caller has to press
    // Backspace to clear it. A missing field ends this helper, not the calling test.
    void typeInto(const QString& objectName, const QString& text) {
        QQuickItem* field = kit.item(objectName);
        ASSERT_TRUE(field) << objectName.toStdString();
        kit.click(field);
        kit.key(Qt::Key_A, Qt::ControlModifier);
        kit.type(text);
    }
    // Loads an empty item for the dialogs to open over, replacing whatever screen was loaded. The
    // service must be in place as root before the presenter is asked for a dialog.
    void startDialogs() {
        ASSERT_TRUE(kit.loadQml("Item { width: 1280; height: 800 }"));
        dialogs = std::make_unique<DialogService>(kit.view().engine(), kit.root());
        DialogService::setRoot(dialogs.get());
        presenter = std::make_unique<DialogSellPresenter>(provider);
    }
    // Being found is not enough, as a dialog can exist while closed, so its opened property
    // decides. The further 100 ms let it settle before keys are sent. On timeout the failure is
    // recorded and the pointer may be null.
    QObject* opened(const char* name) {
        QObject* found = nullptr;
        EXPECT_TRUE(ViewKit::waitFor([&] {
            found = kit.object(QString::fromLatin1(name));
            return found && found->property("opened").toBool();
        })) << name << " did not open";
        QTest::qWait(100);
        return found;
    }

    // The kit comes first because the provider is set up with its database, settings and locale.
    // Destruction runs the other way: presenter and dialogs go first, the kit last.
    ViewKit kit;
    AppProvider provider;
    Router router{[] { return nullptr; }};
    MessageBarModel bar;
    std::unique_ptr<DialogService> dialogs;
    std::unique_ptr<DialogSellPresenter> presenter;
};

class CatalogListsViewTest : public ::testing::TestWithParam<const char*> {
protected:
    // Runs while v still exists, so the static root is cleared before the dialog service it points
    // to is destroyed.
    void TearDown() override { DialogService::setRoot(nullptr); }
    CatalogListsViews v{QString::fromLatin1(GetParam())};
};

TEST_P(CatalogListsViewTest, CategoriesSearchFilterAddAndARefusedDelete) {
    const Category used = v.category(QStringLiteral("مشروبات"), QStringLiteral("Drinks"), QStringLiteral("sellOnly"));
    v.item(used, QStringLiteral("Tea"), QStringLiteral("item"), 5);
    v.kit.database().categoryHelper->getAddsCategory();
    ASSERT_TRUE(v.open("CategoriesScreen.qml"));
    QObject* state = v.kit.object(QStringLiteral("categoriesState"));
    // Two are expected: Drinks and the add-ons category made just above.
    ASSERT_TRUE(ViewKit::waitFor([&] { return state->property("total").toLongLong() == 2; }));
    ASSERT_TRUE(v.shown(QStringLiteral("categoryRow_1")));
    EXPECT_EQ(v.kit.item(QStringLiteral("categoryRow_0"))->property("color").value<QColor>(), QColor("#F4F2ED"));

    // Matches the English name Drinks in lower case, whichever language the window is in.
    v.typeInto(QStringLiteral("categoriesSearch"), QStringLiteral("drin"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return state->property("total").toLongLong() == 1; }));
    // Typing nothing just selects the old search; the Backspace after it removes the text.
    v.typeInto(QStringLiteral("categoriesSearch"), QString());
    v.kit.key(Qt::Key_Backspace);
    // The type is set on the state itself, not through the screen's control. Neither category is
    // purchaseOnly, so the empty notice must appear.
    QMetaObject::invokeMethod(state, "chooseType", Q_ARG(QString, QStringLiteral("purchaseOnly")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return state->property("total").toLongLong() == 0; }));
    EXPECT_TRUE(v.shown(QStringLiteral("categoriesEmpty")));
    QMetaObject::invokeMethod(state, "chooseType", Q_ARG(QString, QStringLiteral("all")));

    ASSERT_TRUE(v.kit.click(QStringLiteral("addCategoryButton")));
    ASSERT_TRUE(v.shown(QStringLiteral("categoryForm.name.input")));
    v.typeInto(QStringLiteral("categoryForm.name.input"), QStringLiteral("Sweets"));
    ASSERT_TRUE(v.kit.click(QStringLiteral("categoryForm.save")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return state->property("total").toLongLong() == 3; }));

    // Row 0 is Drinks, the first made, and the tea inside it makes the delete a refused one.
    ASSERT_TRUE(v.kit.click(QStringLiteral("deleteCategory_0")));
    ASSERT_TRUE(v.shown(QStringLiteral("deleteConfirm")));
    ASSERT_TRUE(v.kit.click(QStringLiteral("deleteConfirm")));
    QObject* alert = v.kit.object(QStringLiteral("categoriesDeleteAlert"));
    // The confirmation closes on a refusal as well, so its closing doesn't prove a delete. The row
    // count that follows does: still three.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !alert->property("opened").toBool(); }, 8000));
    EXPECT_EQ(v.count("SELECT COUNT(*) FROM categories"), 3);
}

TEST_P(CatalogListsViewTest, AddOnsAreAddedEditedAndDeleted) {
    ASSERT_TRUE(v.open("AddsScreen.qml"));
    QObject* state = v.kit.object(QStringLiteral("categoryItemsState"));
    // The category id is filled in once the screen's state has started; adding an item before that
    // would have no category to go to.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !state->property("categoryId").toString().isEmpty(); }));
    ASSERT_TRUE(v.kit.click(QStringLiteral("addsAddButton")));
    ASSERT_TRUE(v.shown(QStringLiteral("itemForm.name.input")));
    EXPECT_EQ(v.kit.object(QStringLiteral("addOnFormState"))->property("amount").toString(), "0.0");
    v.typeInto(QStringLiteral("itemForm.name.input"), QStringLiteral("Cheese"));
    // The third decimal is cut as it is typed, so 2.555 is held as 2.55 before any save.
    v.typeInto(QStringLiteral("itemForm.amount.input"), QStringLiteral("2.555"));
    EXPECT_EQ(v.kit.object(QStringLiteral("addOnFormState"))->property("amount").toString(), "2.55");
    ASSERT_TRUE(v.kit.click(QStringLiteral("itemForm.save")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return state->property("total").toLongLong() == 1; }));
    // The row buttons carry the item's id in their object names, so it is read from the list
    // first.
    const QString id = state->property("rows").toList().front().toMap().value("id").toString();

    ASSERT_TRUE(v.kit.click(QStringLiteral("liteEdit_") + id));
    // Waits until the form has taken over the stored item; text typed sooner could be overwritten
    // by that load.
    ASSERT_TRUE(ViewKit::waitFor([&] { return v.kit.object(QStringLiteral("addOnFormState"))->property("editing").toBool(); }));
    v.typeInto(QStringLiteral("itemForm.amount.input"), QStringLiteral("4"));
    // Saves from the keyboard: Return in the amount field does the work of the save button.
    v.kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return v.kit.database().itemHelper->findItemById(id)->price == 4.0; }));

    // The list changes after the edit, so the row's button is awaited again before it is clicked.
    ASSERT_TRUE(ViewKit::waitFor([&] { return v.kit.item(QStringLiteral("liteDelete_") + id) != nullptr; }));
    ASSERT_TRUE(v.kit.click(QStringLiteral("liteDelete_") + id));
    ASSERT_TRUE(v.shown(QStringLiteral("deleteConfirm")));
    ASSERT_TRUE(v.kit.click(QStringLiteral("deleteConfirm")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return v.count("SELECT COUNT(*) FROM items") == 0; }));
}

TEST_P(CatalogListsViewTest, ServicesTheOptionalOneAndAFifteenPercentOne) {
    ASSERT_TRUE(v.open("ServicesScreen.qml"));
    QObject* state = v.kit.object(QStringLiteral("categoryItemsState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !state->property("categoryId").toString().isEmpty(); }));
    ASSERT_TRUE(v.kit.click(QStringLiteral("servicesAddButton")));
    ASSERT_TRUE(v.shown(QStringLiteral("itemForm.optional")));
    ASSERT_TRUE(v.kit.click(QStringLiteral("itemForm.optional")));
    // The optional service brings its own fixed names, so the name field goes away and the form
    // can be saved with nothing typed.
    EXPECT_FALSE(v.kit.item(QStringLiteral("itemForm.name"))->isVisible());
    ASSERT_TRUE(v.kit.click(QStringLiteral("itemForm.save")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return state->property("total").toLongLong() == 1; }));

    ASSERT_TRUE(v.kit.click(QStringLiteral("servicesAddButton")));
    ASSERT_TRUE(v.shown(QStringLiteral("itemForm.name.input")));
    // The form is the same dialog opened afresh: type once it has started over, until it holds
    // what was typed (a busy machine can run the dialog's start after the first keys).
    QObject* form = v.kit.object(QStringLiteral("serviceFormState"));
    ASSERT_TRUE(form);
    // Both fields are compared, as losing the first keys of either one would store a wrong
    // service.
    const auto holdsTheTyping = [&] {
        return form->property("name").toString() == QStringLiteral("Wash") && form->property("amount").toString() == QStringLiteral("15");
    };
    // Up to three rounds, each starting after a 200 ms pause. Repeating is harmless because
    // typeInto replaces the field's content instead of adding to it.
    for (int attempt = 0; attempt < 3 && !holdsTheTyping(); ++attempt) {
        QTest::qWait(200);
        v.typeInto(QStringLiteral("itemForm.name.input"), QStringLiteral("Wash"));
        v.typeInto(QStringLiteral("itemForm.amount.input"), QStringLiteral("15"));
    }
    ASSERT_TRUE(holdsTheTyping()) << form->property("name").toString().toStdString() << " / "
                                  << form->property("amount").toString().toStdString();
    ASSERT_TRUE(v.kit.click(QStringLiteral("itemForm.save")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return state->property("total").toLongLong() == 2; }));
    // The typed 15 must end up as the tax rate.
    EXPECT_EQ(v.count("SELECT COUNT(*) FROM items WHERE type = 'service' AND taxPerc = 15 AND name = 'Wash'"), 1);
    EXPECT_EQ(v.count("SELECT COUNT(*) FROM items WHERE nameEn = 'Optional'"), 1);
}

TEST_P(CatalogListsViewTest, AServiceIsKeyedIntoTheCart) {
    v.startDialogs();
    const Category services = v.kit.database().categoryHelper->getServiceCategory();
    const Item wash = v.item(services, QStringLiteral("Wash"), QStringLiteral("service"), 0, 15);
    // The dialog's task is held without waiting for it, since the answer can't come before the
    // clicks below.
    Asking<std::optional<SellItem>> asking(v.presenter->addService(wash));
    v.opened("addServiceDialog");
    // The dialog is one, opened afresh: key the price again while it has not kept the keys (a busy
    // machine can run the dialog's start after the first of them).
    QObject* price = v.kit.object(QStringLiteral("addService.price"));
    ASSERT_TRUE(price);
    for (int attempt = 0; attempt < 3 && price->property("text").toString() != QStringLiteral("115"); ++attempt) {
        if (attempt > 0) {
            QTest::qWait(200);
            // Keypad digits are appended, so leftovers go first, one back click per character. The
            // length is read once at the start: a kept "15" takes two clicks.
            for (int kept = price->property("text").toString().size(); kept > 0; --kept)
                ASSERT_TRUE(v.kit.click(QStringLiteral("serviceKeypad.back")));
        }
        for (const char* key : {"serviceKeypad.1", "serviceKeypad.1", "serviceKeypad.5"}) ASSERT_TRUE(v.kit.click(QString::fromLatin1(key)));
    }
    ASSERT_EQ(price->property("text").toString(), QStringLiteral("115"));
    // Raises the quantity from 1 to 2, so the total shown is 2 x 115 = 230.00.
    ASSERT_TRUE(v.kit.click(QStringLiteral("addService.plus")));
    QObject* total = v.kit.object(QStringLiteral("addService.total.value"));
    ASSERT_TRUE(total);
    EXPECT_TRUE(total->property("text").toString().contains(QStringLiteral("230.00")));
    ASSERT_TRUE(v.kit.click(QStringLiteral("sellDialogShell.primary")));
    const auto answer = asking.answer();
    ASSERT_TRUE(answer && *answer);
    // The keyed price includes tax and is split at the service's 15 percent: 115 / 1.15 = 100 net
    // and 15 tax, both per unit.
    EXPECT_NEAR((*answer)->price, 100, 1e-9);
    EXPECT_NEAR((*answer)->tax, 15, 1e-9);
    EXPECT_DOUBLE_EQ((*answer)->qty, 2);

    // The optional service asks for a name first; closing answers nothing.
    Item optional = wash;
    optional.name = QStringLiteral("إختياري");
    optional.nameEn = QStringLiteral("Optional");
    Asking<std::optional<SellItem>> other(v.presenter->addService(optional));
    v.opened("addServiceDialog");
    ASSERT_TRUE(v.shown(QStringLiteral("addService.name")));
    ASSERT_TRUE(v.kit.click(QStringLiteral("sellDialogShell.close")));
    const auto none = other.answer();
    // The outer value shows that closing did finish the task; the inner one is empty because no
    // line was made.
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

TEST_P(CatalogListsViewTest, TheCartIsSavedAsAQuotationThenFoundDeletedAndPicked) {
    v.startDialogs();
    SellItem line;
    line.item = QStringLiteral("it-1");
    line.name = QStringLiteral("Tea");
    line.unit = QStringLiteral("u1");
    line.unitName = QStringLiteral("Piece");
    line.qty = 2;
    line.price = 10;
    line.tax = 1.5;
    {
        // The figures agree with the line: tax 2 x 1.5 = 3 and total 2 x 10 + 3 = 23.
        Asking<bool> saving(v.presenter->savePricePreview({line}, 3, 0, 23, std::nullopt));
        v.opened("quotationSaveDialog");
        v.typeInto(QStringLiteral("quotation.notes"), QStringLiteral("for Friday"));
        ASSERT_TRUE(v.kit.click(QStringLiteral("sellDialogShell.primary")));
        v.opened("quotationViewer");
        // The quotation is already stored when the viewer opens; closing the viewer afterwards
        // lets the save task finish with true.
        EXPECT_EQ(v.count("SELECT COUNT(*) FROM price_previews"), 1);
        v.kit.key(Qt::Key_Escape);
        const auto saved = saving.answer();
        ASSERT_TRUE(saved);
        EXPECT_TRUE(*saved);
    }
    EXPECT_EQ(v.count("SELECT COUNT(*) FROM price_previews WHERE notes = 'for Friday'"), 1);
    // Ten more make eleven, one past a page of ten, so the pager reads 1 / 2.
    for (int i = 0; i < 10; ++i) {
        PricePreview p;
        p.user = QStringLiteral("user-1");
        p.userName = QStringLiteral("Cashier");
        p.customerName = QStringLiteral("Nora %1").arg(i);
        v.kit.database().pricePreviewHelper->createPreview(p);
    }
    Asking<std::optional<PricePreview>> listing(v.presenter->loadPricePreview());
    v.opened("quotationListDialog");
    ASSERT_TRUE(v.shown(QStringLiteral("quotations.pagerText")));
    EXPECT_EQ(v.kit.object(QStringLiteral("quotations.pagerText"))->property("text").toString(), "1 / 2");
    ASSERT_TRUE(v.kit.click(QStringLiteral("quotations.next")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return v.kit.object(QStringLiteral("quotations.pagerText"))->property("text").toString() == "2 / 2"; }));
    ASSERT_TRUE(v.kit.click(QStringLiteral("quotations.previous")));
    // Customers are matched in any letter case. One result fits a single page, so the pager's
    // disappearance shows that the search has taken effect.
    v.typeInto(QStringLiteral("quotations.search"), QStringLiteral("nora 3"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !v.kit.item(QStringLiteral("quotations.pager"))->isVisible(); }));
    // With the search in force, row 0 is Nora 3, the one match.
    ASSERT_TRUE(v.kit.click(QStringLiteral("deleteQuotation_0")));
    v.opened("quotations.confirmDelete");
    ASSERT_TRUE(v.kit.click(QStringLiteral("quotations.confirmYes")));
    // Eleven less one leaves ten. The search still asks for the deleted customer, so the list is
    // empty although the table is not.
    ASSERT_TRUE(ViewKit::waitFor([&] { return v.count("SELECT COUNT(*) FROM price_previews") == 10; }));
    ASSERT_TRUE(v.shown(QStringLiteral("quotations.empty")));
    v.typeInto(QStringLiteral("quotations.search"), QStringLiteral("friday"));  // not a number nor a customer
    ASSERT_TRUE(v.shown(QStringLiteral("quotations.empty")));
    // The start of the quotation number is shared by the remaining ten, and they fit on one page.
    v.typeInto(QStringLiteral("quotations.search"), QStringLiteral("pv-"));
    // The rows are counted on the dialog's model, which doesn't depend on how many of them the
    // view has drawn.
    QObject* list = v.kit.object(QStringLiteral("quotationListDialog"))->property("model").value<QObject*>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(ViewKit::waitFor([&] { return list->property("rows").toList().size() == 10; }));
    // The first one saved holds the cart's line.
    v.typeInto(QStringLiteral("quotations.search"), QStringLiteral("-0001"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return list->property("rows").toList().size() == 1; }));
    // A short pause for the view to redraw after the model has changed, so the click lands on the
    // row now in place.
    QTest::qWait(100);
    ASSERT_TRUE(v.kit.click(QStringLiteral("quotation_0")));
    const auto picked = listing.answer();
    ASSERT_TRUE(picked && *picked);
    // The picked quotation comes back with its lines, not just the heading shown in the list.
    ASSERT_EQ((*picked)->items.size(), 1u);
    EXPECT_EQ((*picked)->items.front().name, "Tea");
}

// Runs each view test twice, once per interface language.
INSTANTIATE_TEST_SUITE_P(Languages, CatalogListsViewTest, ::testing::Values("en", "ar"));

// Waits half a second for loading and animation to end, then saves the window's picture. The
// add-ons screen in Arabic becomes catalog-lists-adds-ar.png.
void shoot(ViewKit& kit, const QString& name, const QString& language, const QString& outDir) {
    QTest::qWait(500);
    EXPECT_TRUE(kit.view().grabWindow().save(QDir(outDir).filePath(QStringLiteral("catalog-lists-%1-%2.png").arg(name, language))));
}

// Skipped in ordinary runs, where no output folder is given. It checks little beyond the screens
// loading and the pictures being written; the point is the files.
TEST(Screens, RenderCatalogLists) {
    const QString outDir = screensDir(QStringLiteral("catalog_lists"));
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens catalog_lists renders these screens";
    QDir().mkpath(outDir);
    for (const char* language : {"ar", "en"}) {
        const QString lang = QString::fromLatin1(language);
        // Built anew for each language, so both runs start from an empty database and show the
        // same rows.
        CatalogListsViews v(lang);
        const Category drinks = v.category(QStringLiteral("مشروبات"), QStringLiteral("Drinks"), QStringLiteral("sellAndPurchase"));
        v.category(QStringLiteral("حلويات"), QStringLiteral("Sweets"), QStringLiteral("sellOnly"));
        // Has no English name, so the pictures also cover a category with one name.
        v.category(QStringLiteral("مواد خام"), QString(), QStringLiteral("purchaseOnly"));
        const Category adds = v.kit.database().categoryHelper->getAddsCategory();
        const Category services = v.kit.database().categoryHelper->getServiceCategory();
        v.item(drinks, QStringLiteral("شاي"), QStringLiteral("item"), 3);
        v.item(adds, QStringLiteral("جبنة إضافية"), QStringLiteral("add"), 2.5);
        v.item(adds, QStringLiteral("زيتون"), QStringLiteral("add"), 1.75);
        v.item(services, QStringLiteral("غسيل"), QStringLiteral("service"), 0, 15);
        // Built by hand because item() would add " en" to the English name and the service would
        // no longer count as the optional one. The lambda runs at once, which lets the result be
        // const.
        const Item optional = [&] {
            Item i;
            i.name = QStringLiteral("إختياري");
            i.nameEn = QStringLiteral("Optional");
            i.type = QStringLiteral("service");
            i.category = services.id;
            i.categoryName = services.name;
            return *v.kit.database().itemHelper->createItem(i);
        }();
        // The three screens are taken before the dialogs, since startDialogs() replaces the loaded
        // screen with an empty item.
        ASSERT_TRUE(v.open("CategoriesScreen.qml"));
        shoot(v.kit, QStringLiteral("categories"), lang, outDir);
        ASSERT_TRUE(v.open("AddsScreen.qml"));
        shoot(v.kit, QStringLiteral("adds"), lang, outDir);
        v.kit.click(QStringLiteral("addsAddButton"));
        shoot(v.kit, QStringLiteral("addon-form"), lang, outDir);
        ASSERT_TRUE(v.open("ServicesScreen.qml"));
        shoot(v.kit, QStringLiteral("services"), lang, outDir);
        v.kit.click(QStringLiteral("servicesAddButton"));
        shoot(v.kit, QStringLiteral("service-form"), lang, outDir);

        v.startDialogs();
        // Looked up again by its Arabic name because the stored item was not kept above; it was
        // created in this same run, so front() has a row to return.
        Item wash = v.kit.database().itemHelper->findItems(Json::object({{"name = ?", Json::array({"غسيل"})}})).front();
        {
            // The block ends with the dialog closed and its task finished, so the next one opens
            // with no earlier question pending.
            Asking<std::optional<SellItem>> asking(v.presenter->addService(wash));
            v.opened("addServiceDialog");
            for (const char* key : {"serviceKeypad.1", "serviceKeypad.1", "serviceKeypad.5"}) v.kit.click(QString::fromLatin1(key));
            shoot(v.kit, QStringLiteral("add-service"), lang, outDir);
            v.kit.click(QStringLiteral("sellDialogShell.close"));
            // The value is of no interest, but the call waits for the task to finish before asking
            // is destroyed.
            asking.answer();
        }
        {
            Asking<std::optional<SellItem>> asking(v.presenter->addService(optional));
            v.opened("addServiceDialog");
            shoot(v.kit, QStringLiteral("add-service-optional"), lang, outDir);
            v.kit.click(QStringLiteral("sellDialogShell.close"));
            asking.answer();
        }
        SellItem line;
        line.item = QStringLiteral("it-1");
        line.name = QStringLiteral("شاي");
        line.qty = 2;
        line.price = 10;
        line.tax = 1.5;
        {
            // Takes two pictures from one save: the dialog with the notes, then the document the
            // viewer shows once the quotation is stored.
            Asking<bool> saving(v.presenter->savePricePreview({line}, 3, 0, 23, std::nullopt));
            v.opened("quotationSaveDialog");
            shoot(v.kit, QStringLiteral("quotation-save"), lang, outDir);
            v.kit.click(QStringLiteral("sellDialogShell.primary"));
            v.opened("quotationViewer");
            shoot(v.kit, QStringLiteral("quotation-document"), lang, outDir);
            v.kit.click(QStringLiteral("viewerClose"));
            saving.answer();
        }
        {
            // The list shows the single quotation saved in the block above.
            Asking<std::optional<PricePreview>> listing(v.presenter->loadPricePreview());
            v.opened("quotationListDialog");
            shoot(v.kit, QStringLiteral("quotation-list"), lang, outDir);
            v.kit.click(QStringLiteral("sellDialogShell.close"));
            listing.answer();
        }
        // No fixture clears the root here, so it is done by hand before v, which owns the dialog
        // service, ends with this round of the loop.
        DialogService::setRoot(nullptr);
    }
}

}  // namespace
}  // namespace korvi::test
