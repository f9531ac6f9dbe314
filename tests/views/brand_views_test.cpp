/*
 * Checks the brand drawings at three levels: the bare geometry as numbers, the spinner painted
 * into an image, and the QML views in a real window. The window tests share a fixture that sets up
 * a store, a locale and a view, and load() then shows a scene in that view. Tests find items by
 * object name, send real clicks and keys, and wait with eventually() for popups and animations to
 * settle. The animation switch is shared by the whole process, so the fixture turns it back on
 * after each test.
 */
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/views/brand_geometry.h"
#include "korvi_shared/views/brand_painters.h"
#include "korvi_shared/views/shared_views.h"
#include "tests/support/quick_items.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <numbers>

namespace korvi {
namespace {

TEST(BrandViewsTest, SpinnerOfSize36) {
    // The lengths follow the size: the orbit's full width is 0.92 × 36 = 33.12 and its height 0.48
    // × 36 = 17.28. At value 0 the planet stands at the right end of the orbit, 33.12 / 2 = 16.56
    // from the centre. Positions are relative to that centre and taken before the tilt.
    const SpinnerGeometry g = spinnerGeometry(36, 0);
    EXPECT_NEAR(2 * g.orbitRadiusX, 33.12, 1e-9);
    EXPECT_NEAR(2 * g.orbitRadiusY, 17.28, 1e-9);
    EXPECT_NEAR(2 * g.planetRadius, 8.28, 1e-9);
    EXPECT_NEAR(g.orbitStrokeWidth, 1.98, 1e-9);
    EXPECT_NEAR(g.planet.x(), 16.56, 1e-9);
    EXPECT_NEAR(g.planet.y(), 0, 1e-9);
    // The still picture: a quarter turn along the orbit.
    const SpinnerGeometry still = spinnerGeometry(36, kSpinnerStillValue);
    EXPECT_NEAR(still.planet.x(), 0, 1e-9);
    EXPECT_NEAR(still.planet.y(), 8.64, 1e-9);
}

TEST(BrandViewsTest, OrbitRingsTurnOppositeWays) {
    // Both rings share a centre at half the width and 45% of the height: 0.45 × 800 = 360. At
    // progress 0.5 the first has made half a turn, pi, and the second 0.65 of that with the
    // opposite sign.
    const auto rings = orbitRings(QSizeF(1000, 800), 0.5);
    EXPECT_EQ(rings[0].centre, QPointF(500, 360));
    EXPECT_EQ(rings[1].centre, QPointF(500, 360));
    EXPECT_NEAR(rings[0].radiusX, 620, 1e-9);
    EXPECT_NEAR(rings[0].radiusY, 240, 1e-9);
    EXPECT_NEAR(rings[1].radiusX, 400, 1e-9);
    EXPECT_NEAR(rings[1].radiusY, 136, 1e-9);
    EXPECT_NEAR(rings[0].angle, std::numbers::pi, 1e-9);
    EXPECT_NEAR(rings[1].angle, -0.65 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(rings[0].opacity, 0.26, 1e-9);
    EXPECT_NEAR(rings[1].opacity, 0.15, 1e-9);

    const OrbitGlow glow = orbitGlow(QSizeF(1000, 800));
    EXPECT_EQ(glow.centre, QPointF(825, 100));
    EXPECT_NEAR(glow.radius, 880, 1e-9);
}

TEST(BrandViewsTest, SpinnerPaintsItsPlanetWhereTheGeometrySays) {
    SpinnerPainter spinner;
    spinner.setSize(QSizeF(100, 100));
    spinner.setProgress(kSpinnerStillValue);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    spinner.paint(&painter);
    painter.end();
    // Planet at (0, 24) before the tilt of -0.44 rad, around the centre (50, 50).
    const double a = kSpinnerTilt;
    // With the angle -0.44, sin is about -0.426 and cos 0.905, so the planet lies near (60.2,
    // 71.7) and pixel (60, 72) is read. Its radius at this size is 0.23 × 100 / 2 = 11.5, so that
    // pixel is well inside the edge and fully opaque.
    const QPointF planet(50 - 24 * std::sin(a), 50 + 24 * std::cos(a));
    EXPECT_EQ(image.pixelColor(planet.toPoint()).alpha(), 255);
    EXPECT_EQ(image.pixelColor(planet.toPoint()).name(), "#011539");
    EXPECT_EQ(image.pixelColor(50, 50).alpha(), 0);  // the centre stays empty

    // A frame is asked for only when the value moves.
    QSignalSpy moved(&spinner, &SpinnerPainter::progressChanged);
    spinner.setProgress(kSpinnerStillValue);
    EXPECT_EQ(moved.count(), 0);
    spinner.setProgress(0.3);
    EXPECT_EQ(moved.count(), 1);
}

TEST(BrandViewsTest, MarkToneAndOrderTypeChoices) {
    EXPECT_EQ(markToneText(MarkTone::onDark), "MarkTone.onDark");
    const auto& choices = orderTypeChoices();
    EXPECT_STREQ(choices[0].orderType, "dineIn");
    EXPECT_STREQ(choices[1].orderType, "parcel");
    EXPECT_STREQ(choices[2].orderType, "delivery");
    EXPECT_EQ(choices[0].colour.name(), "#22c55e");
    EXPECT_EQ(choices[1].colour.name(), "#f59e0b");
    EXPECT_EQ(choices[2].colour.name(), "#6366f1");
}

// Runs the event loop until `done` holds, for at most two seconds.
template <typename F>
bool eventually(F done) {
    // The condition is tried before the deadline, so one that already holds returns at once
    // without running any events.
    QDeadlineTimer deadline(2000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(5);
    }
    return true;
}

using test::findItem;

// An item inside a popup, found through the visual tree of its content.
QQuickItem* inPopup(QObject* popup, const QString& name) {
    // A popup is not an item itself, and its content is shown in the window's overlay, outside the
    // root object's tree, so child() would not reach it.
    return findItem(popup->property("contentItem").value<QQuickItem*>(), name);
}

// The shared views in a real window, with the string table installed as the shell does.
class BrandViewsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerSharedViews();
        store = std::make_unique<LocalShared>(dir.filePath(QStringLiteral("store.bl")));
        store->load();
        locale = std::make_unique<LocaleController>(store.get());
        // Set before init() so that the tests begin in Arabic, right to left, whatever language
        // the machine uses.
        locale->setSystemLanguagesSource([] { return QStringList{QStringLiteral("ar")}; });
        locale->init();
        view = std::make_unique<QQuickView>();
        locale->install(view->engine());
        view->resize(800, 600);
    }
    // The policy is one object for the whole process. Resetting it here also covers a test that
    // stopped at a failed ASSERT with animations off.
    void TearDown() override { MotionPolicy::instance().setAnimationsAllowed(true); }

    // Puts the imports in front of the scene, writes it to a file and shows it. The view owns the
    // root returned here and deletes it on the next load(), so no item pointer may be kept across
    // two calls.
    QQuickItem* load(const QByteArray& qml) {
        const QString path = dir.filePath(QStringLiteral("View.qml"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("import QtQuick\nimport QtQuick.Controls\nimport Korvi.Shared\nimport \"qrc:/korvi_shared/views\"\n" + qml);
        f.close();
        view->setSource(QUrl::fromLocalFile(path));
        EXPECT_EQ(view->status(), QQuickView::Ready);
        for (const auto& e : view->errors()) ADD_FAILURE() << e.toString().toStdString();
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view->rootObject();
    }
    template <typename T = QQuickItem>
    T* child(const char* name) {
        return qobject_cast<T*>(findItem(view->rootObject(), QString::fromLatin1(name)));
    }
    void click(QQuickItem* item) {
        // The press goes to the window at the item's centre, not to the item, so something lying
        // on top would receive it instead.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Members are destroyed from the bottom up: the view and its engine go first, then the locale
    // installed in that engine, then the store the locale was given, and last the directory with
    // the files. Keep this order.
    QTemporaryDir dir;
    std::unique_ptr<LocalShared> store;
    std::unique_ptr<LocaleController> locale;
    std::unique_ptr<QQuickView> view;
};

// The root copies the dialog's signal into `answer`, which the tests read, and takes its mirroring
// from Lang. The plain popup serves as a comparison and has focus so that it can take Escape.
const QByteArray kDialogScene = R"(
Item {
    width: 800; height: 600
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true
    property string answer: ""
    property alias dialog: dlg
    property alias plain: plainPopup
    OrderTypeDialog { id: dlg; objectName: "dialog"; onChosen: (t) => answer = t }
    Popup { id: plainPopup; width: 10; height: 10; focus: true }
})";

TEST_F(BrandViewsWindowTest, OrderTypeDialogAnswersWithTheTappedType) {
    for (const char* type : {"dineIn", "parcel", "delivery"}) {
        // A fresh scene for each type, so `answer` starts empty and cannot hold the previous one.
        QQuickItem* root = load(kDialogScene);
        ASSERT_TRUE(root);
        QObject* dialog = root->property("dialog").value<QObject*>();
        QMetaObject::invokeMethod(dialog, "open");
        // `opened` turns true only when the enter transition is over. A click before that could
        // miss a button still moving.
        ASSERT_TRUE(eventually([&] { return dialog->property("opened").toBool(); }));
        auto* button = inPopup(dialog, QStringLiteral("orderType_") + QLatin1String(type));
        ASSERT_TRUE(button) << type;
        click(button);
        EXPECT_EQ(root->property("answer").toString(), QLatin1String(type));
        ASSERT_TRUE(eventually([&] { return !dialog->property("visible").toBool(); }));
    }
}

TEST_F(BrandViewsWindowTest, BackAndEscapeLeaveTheDialogOpen) {
    QQuickItem* root = load(kDialogScene);
    ASSERT_TRUE(root);
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Back}) {
        // An ordinary popup closes on Escape, so the key does reach the popups.
        if (key == Qt::Key_Escape) {
            QObject* plain = root->property("plain").value<QObject*>();
            QMetaObject::invokeMethod(plain, "open");
            ASSERT_TRUE(eventually([&] { return plain->property("opened").toBool(); }));
            QTest::keyClick(view.get(), key);
            ASSERT_TRUE(eventually([&] { return !plain->property("visible").toBool(); }));
        }

        QObject* dialog = root->property("dialog").value<QObject*>();
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(eventually([&] { return dialog->property("opened").toBool(); }));
        QTest::keyClick(view.get(), key);
        // Nothing is expected to happen, so there is no condition to wait for, only a fixed pause.
        QTest::qWait(50);
        EXPECT_TRUE(dialog->property("visible").toBool());
        EXPECT_EQ(root->property("answer").toString(), "");
        QMetaObject::invokeMethod(dialog, "close");
        ASSERT_TRUE(eventually([&] { return !dialog->property("visible").toBool(); }));
    }
}

TEST_F(BrandViewsWindowTest, OrderTypeButtonsFollowTheReadingOrder) {
    QQuickItem* root = load(kDialogScene);
    ASSERT_TRUE(root);
    QObject* dialog = root->property("dialog").value<QObject*>();
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(eventually([&] { return dialog->property("opened").toBool(); }));
    auto x = [&](const char* type) {
        auto* b = inPopup(dialog, QStringLiteral("orderType_") + QLatin1String(type));
        return b->mapToScene(QPointF(0, 0)).x();
    };
    auto* row = inPopup(dialog, QStringLiteral("orderTypeRow"));
    auto* title = inPopup(dialog, QStringLiteral("orderTypeTitle"));
    ASSERT_TRUE(row && title);
    EXPECT_DOUBLE_EQ(row->width(), 460);
    auto* dine = inPopup(dialog, QStringLiteral("orderType_dineIn"));
    // 436 / 3 is about 145.33, which leaves 24 of the row beside three buttons of this width.
    EXPECT_NEAR(dine->width(), (460.0 - 24) / 3, 1e-9);

    // Arabic: right to left, so the first choice stands rightmost.
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("اختر نوع الطلب"));
    EXPECT_GT(x("dineIn"), x("parcel"));
    EXPECT_GT(x("parcel"), x("delivery"));

    locale->setLocale(QStringLiteral("en"));
    ASSERT_TRUE(eventually([&] { return title->property("text").toString() == QStringLiteral("Select order type"); }));
    EXPECT_LT(x("dineIn"), x("parcel"));
    EXPECT_LT(x("parcel"), x("delivery"));
}

TEST_F(BrandViewsWindowTest, SpinnerAndRingsStandStillWithoutAnimations) {
    // Switched off before the scene is built, so nothing is set moving before the first values are
    // read.
    MotionPolicy::instance().setAnimationsAllowed(false);
    QQuickItem* root = load(R"(
        Item {
            width: 800; height: 600
            KorviSpinner { objectName: "spinner"; size: 36 }
            OrbitBackdrop { anchors.fill: parent; KorviMark { objectName: "mark"; height: 52 } }
        })");
    ASSERT_TRUE(root);
    auto* spinner = child("spinner");
    auto* rings = child("orbitRings");
    auto* mark = child("mark");
    ASSERT_TRUE(spinner && rings && mark);
    EXPECT_DOUBLE_EQ(spinner->width(), 36);
    // The spinner has a known still value; the rings are only compared with themselves, before and
    // after the wait.
    const double ringsAt = rings->property("progress").toDouble();
    QTest::qWait(200);
    EXPECT_DOUBLE_EQ(spinner->property("progress").toDouble(), kSpinnerStillValue);
    EXPECT_DOUBLE_EQ(rings->property("progress").toDouble(), ringsAt);
    EXPECT_FALSE(rings->isEnabled());

    MotionPolicy::instance().setAnimationsAllowed(true);
    ASSERT_TRUE(eventually([&] { return spinner->property("progress").toDouble() != kSpinnerStillValue; }));
    ASSERT_TRUE(eventually([&] { return rings->property("progress").toDouble() != ringsAt; }));

    EXPECT_EQ(mark->property("status").toInt(), 1);  // Image.Ready: the picture is bundled
    EXPECT_DOUBLE_EQ(mark->height(), 52);
    EXPECT_EQ(mark->property("semanticLabel").toString(), "Korvi");
}

// The backdrop's rings turn into place and then rest: an idle page asks for no frames.
TEST_F(BrandViewsWindowTest, RingsRestAfterTheirEntrance) {
    QQuickItem* root = load(R"(
        OrbitBackdrop { objectName: "backdrop"; width: 800; height: 600 })");
    ASSERT_TRUE(root);
    auto* rings = child("orbitRings");
    ASSERT_TRUE(rings);
    EXPECT_TRUE(root->property("moving").toBool());
    // eventually() gives up after two seconds; the entrance is given six.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !root->property("moving").toBool(); }, 6000)) << "the rings never rest";
    QTest::qWait(100);  // the last frame of the entrance
    const double restedAt = rings->property("progress").toDouble();
    // Created once the rings are at rest, so the frames of the entrance are not counted.
    QSignalSpy frames(view.get(), &QQuickWindow::frameSwapped);
    QTest::qWait(500);
    EXPECT_DOUBLE_EQ(rings->property("progress").toDouble(), restedAt);
    // A steady progress alone would not show this, as a running animation can ask for frames
    // without changing the value.
    EXPECT_EQ(frames.count(), 0);
}

}  // namespace
}  // namespace korvi
