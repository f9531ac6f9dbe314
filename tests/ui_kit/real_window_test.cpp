// The frameless window on a real X display: the caption moves it, the border resizes it, a
// double click maximises and restores it and minimise works, with no window manager doing any
// of it. The suite runs offscreen, so RealWindowUnderX starts these in a second run on xcb.
#include "kit_view_fixture.h"

#include "host/plugins/window_plugins.h"
#include "korvi_pos/ui_kit/window_controls.h"

#include <QGuiApplication>
#include <QProcess>

namespace korvi::test {
namespace {

// Presses on `item`, moves the pointer by `delta` on the screen in steps and releases.
void drag(QQuickView& view, QQuickItem* item, QPoint delta) {
    // The path is kept in screen coordinates because the window itself may move or resize under
    // the pointer. Each step is mapped back to the window's current place, so a delta of (40, 30)
    // advances by (8, 6) on screen however far the window has already followed.
    const QPoint press = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    const QPoint globalPress = view.mapToGlobal(press);
    QTest::mousePress(&view, Qt::LeftButton, {}, press);
    for (int step = 1; step <= 5; ++step) {
        QTest::mouseMove(&view, view.mapFromGlobal(globalPress + delta * step / 5));
        // Running the event loop between steps lets the window take its new geometry before the
        // next position is mapped.
        QTest::qWait(40);
    }
    QTest::mouseRelease(&view, Qt::LeftButton, {}, view.mapFromGlobal(globalPress + delta));
    QTest::qWait(100);
}

TEST(RealWindow, CaptionAndBorderDriveTheWindow) {
    // Only a real X window shows these effects, so on other platforms the test skips itself and
    // leaves the work to the child run.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "started on xcb by RealWindowUnderX";
    ViewKit kit(QStringLiteral("en"), 1100, 850);
    installUiKit(kit.view().engine());
    QQuickView& view = kit.view();
    view.setFlag(Qt::FramelessWindowHint);
    host::WindowFramePlugin frame(&view);
    frame.setMinimumSize(1000, 800);
    WindowControls::instance().setFrame(&frame);
    ASSERT_TRUE(kit.loadQml("Item { TitleBar { anchors { left: parent.left; right: parent.right } } ResizeBorder {} }"));
    view.setPosition(50, 50);
    // The move takes effect asynchronously on X, and the drag below is measured from this
    // position, so it must have arrived first.
    ASSERT_TRUE(ViewKit::waitFor([&] { return view.position() == QPoint(50, 50); }));

    drag(view, kit.item("dragArea"), {40, 30});
    EXPECT_TRUE(ViewKit::waitFor([&] { return view.position() == QPoint(90, 80); })) << view.position().x() << "," << view.position().y();

    const QSize before = view.size();
    drag(view, kit.item("resizeBottomRight"), {60, 50});
    EXPECT_TRUE(ViewKit::waitFor([&] { return view.size() == before + QSize(60, 50); })) << view.width() << "x" << view.height();
    // Shrinking by 600 both ways would go far below the minimum, so the size has to stop at 1000 x
    // 800.
    drag(view, kit.item("resizeBottomRight"), {-600, -600});
    EXPECT_TRUE(ViewKit::waitFor([&] { return view.size() == QSize(1000, 800); })) << "the minimum size holds";

    QQuickItem* caption = kit.item("dragArea");
    // The same point serves both double clicks. The caption is anchored to both sides, so it still
    // lies under that point once the window is maximised.
    const QPoint centre = caption->mapToScene(QPointF(caption->width() / 2, caption->height() / 2)).toPoint();
    QTest::mouseDClick(&view, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(ViewKit::waitFor([&] { return frame.isMaximized(); }));
    QTest::mouseDClick(&view, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(ViewKit::waitFor([&] { return !frame.isMaximized(); }));

    ASSERT_TRUE(kit.click(QStringLiteral("minimizeButton")));
    EXPECT_TRUE(ViewKit::waitFor([&] { return view.windowStates() & Qt::WindowMinimized; }));
    // The controls are a shared instance while the frame is a local, so the pointer is cleared
    // before the frame goes out of scope.
    WindowControls::instance().setFrame(nullptr);
}

TEST(RealWindowUnderX, RunsTheWindowTestsOnTheDisplay) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs a display (run the tests under xvfb-run -a)";
    if (QGuiApplication::platformName() == QLatin1String("xcb")) GTEST_SKIP() << "already on the display";
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The platform is chosen once, when the application object is created, so switching to xcb
    // takes a new process.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(env);
    // The dot in the filter keeps this launcher out of the child run: it matches the suite
    // RealWindow but not RealWindowUnderX.
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RealWindow.*")});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    // A skipped test also exits with 0, so the exit code alone proves nothing; the output must
    // report one passed test and no skipped one.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("SKIPPED"))) << out.toStdString();
}

}  // namespace
}  // namespace korvi::test
