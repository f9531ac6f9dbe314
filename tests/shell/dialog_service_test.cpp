/*
 * Checks that DialogService::open still completes, with an invalid QVariant, when a dialog cannot
 * answer: once because its QML does not load, once because the dialog is destroyed while open.
 * Both tests load a small root item through ViewKit and give its engine and root to the service.
 */
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_shared/database/database_service_lock.h"
#include "tests/support/view_kit.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

TEST(DialogService, ADialogThatDoesNotLoadAnswersNothingAndSaysWhy) {
    ViewKit kit(QStringLiteral("en"));
    ASSERT_TRUE(kit.loadQml("Item { width: 400; height: 300 }"));
    DialogService service(kit.view().engine(), kit.root());
    const QVariant answer = awaitBlocking(service.open(QUrl(QStringLiteral("qrc:/no/such/Dialog.qml")), {}));
    EXPECT_FALSE(answer.isValid());
    EXPECT_TRUE(readAll(kit.env().file(QStringLiteral("app_log.txt"))).contains("[dialog]"));
}

TEST(DialogService, ADialogDestroyedWithItsWindowAnswersNothing) {
    ViewKit kit(QStringLiteral("en"));
    ASSERT_TRUE(kit.loadQml("Item { width: 400; height: 300 }"));
    const QString file = kit.env().file(QStringLiteral("Gone.qml"));
    QFile qml(file);
    ASSERT_TRUE(qml.open(QIODevice::WriteOnly));
    qml.write("import QtQuick.Controls\nPopup { signal finished(var answer) }\n");
    qml.close();
    DialogService service(kit.view().engine(), kit.root());
    // The task is kept, not awaited yet, because the dialog must be deleted while the call is
    // pending. The objectName lets findChild locate it.
    auto asked = service.open(QUrl::fromLocalFile(file), {{QStringLiteral("objectName"), QStringLiteral("gone")}});
    QObject* dialog = nullptr;
    ASSERT_TRUE(ViewKit::waitFor([&] { return (dialog = kit.root()->findChild<QObject*>(QStringLiteral("gone"))) != nullptr; }));
    delete dialog;  // as when the window closes with the dialog open
    EXPECT_FALSE(awaitBlocking(std::move(asked)).isValid());
    // Runs deletions still queued while the service and the view exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace korvi::test
