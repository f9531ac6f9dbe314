/*
 * Follows alerts from the process-wide stack into the snackbar model, without any view. An alert
 * becomes a row only when a snackbar stack is installed and the navigator key has a context
 * attached; a row then leaves by its key or when its lifetime ends.
 */
#include "korvi_pos/ui_kit/snackbar_alert_stack.h"
#include "korvi_shared/utils/navigator_key.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvi;

namespace {
// The installed stack and the navigator context outlive a test, so the destructor resets both,
// even when an ASSERT returns early.
struct Restore {
    ~Restore() {
        AlertStack::install(nullptr);
        navigatorKey().detach();
    }
};
}  // namespace

TEST(UiKitSnackbar, DroppedBeforeInstallAndBeforeTheRootView) {
    Restore restore;
    EXPECT_NO_THROW(AlertStack::instance().showAlert({"Sales", "dropped"}, true));  // the silent sink
    SnackbarModel model;
    AlertStack::install(std::make_shared<SnackbarAlertStack>(&model));
    // The stack is installed now, but no context is attached, so the alert still adds no row.
    AlertStack::instance().showAlert({"Sales", "no view yet"}, true);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(UiKitSnackbar, ShowsStacksAndExpires) {
    Restore restore;
    SnackbarModel model;
    AlertStack::install(std::make_shared<SnackbarAlertStack>(&model));
    NavigatorKey::Context context;
    context.localeCode = [] { return QStringLiteral("ar"); };
    navigatorKey().attach(context);

    AlertStack::instance().showAlert({"Sales", "first"}, true);
    AlertStack::instance().showAlert({"Stock", "second"}, false);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0), SnackbarModel::MessageRole).toString(), QStringLiteral("first"));
    EXPECT_TRUE(model.data(model.index(0), SnackbarModel::IsErrorRole).toBool());
    EXPECT_EQ(model.data(model.index(1), SnackbarModel::KeyRole).toString().size(), 24);

    // Closing goes by key, not by index, because the rows behind a closed one move up: Stock goes
    // from row 1 to row 0.
    model.close(model.data(model.index(0), SnackbarModel::KeyRole).toString());
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0), SnackbarModel::TitleRole).toString(), QStringLiteral("Stock"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 0; }, SnackbarModel::kLifetimeMs + 2000));
}
