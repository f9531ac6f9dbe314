#include "korvi_pos/shell/dialog_service.h"
#include "korvi_shared/services/database_service_lock.h"
#include "tests/support/view_kit.h"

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

}  // namespace
}  // namespace korvi::test
