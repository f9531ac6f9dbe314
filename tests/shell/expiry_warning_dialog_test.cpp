/*
 * Shows the real expiry warning in a view and answers it in four ways, expecting true only when
 * the user continues. The question runs as a coroutine through the presenter, which finds its view
 * by the root set on DialogService, while the test clicks or presses keys from outside. A last
 * test covers the case with no root.
 */
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/catalog/expiry_rules.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Escape and a click outside stand for closing the dialog without choosing a button.
enum class Answer { cancel, proceed, escape, outside };

class ExpiryWarningDialogTest : public ::testing::TestWithParam<std::pair<const char*, Answer>> {};

TEST_P(ExpiryWarningDialogTest, AnswersTrueOnlyForContinue) {
    const auto [language, how] = GetParam();
    ViewKit kit(QString::fromLatin1(language));
    ASSERT_TRUE(kit.loadQml("Item { width: 1000; height: 800 }"));
    DialogService service(kit.view().engine(), kit.root());
    DialogService::setRoot(&service);
    const DateTime now = DateTime::now();
    std::optional<bool> answer;
    auto ask = [&]() -> QCoro::Task<> {
        // Five days ahead is near enough for the dialog to mark itself urgent, which is checked
        // below.
        answer = co_await ExpiryAlertUtils::showExpiryInventoryAlert(DialogService::expiryPresenter(), now.addDays(5),
                                                                    QStringLiteral("Box"), QStringLiteral("Milk"),
                                                                    QStringLiteral("Box"), 100, 60, 6);
    };
    auto running = ask();
    // Waits for opened, not just for the object, so that input does not arrive before the popup
    // can take it.
    ASSERT_TRUE(ViewKit::waitFor([&] {
        QObject* d = kit.object(QStringLiteral("expiryWarningDialog"));
        return d && d->property("opened").toBool();
    }));
    QObject* dialog = kit.object(QStringLiteral("expiryWarningDialog"));
    EXPECT_TRUE(dialog->property("urgent").toBool());
    EXPECT_TRUE(dialog->property("itemLine").toString().contains(QStringLiteral("Milk")));
    switch (how) {
        case Answer::cancel: kit.click(QStringLiteral("expiryCancel")); break;
        case Answer::proceed: kit.click(QStringLiteral("expiryContinue")); break;
        case Answer::escape: kit.key(Qt::Key_Escape); break;
        // A point in the corner of the 1000 by 800 root, away from the dialog.
        case Answer::outside: kit.clickAt(QPointF(5, 5)); break;
    }
    ASSERT_TRUE(ViewKit::waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, how == Answer::proceed);
    // The service is a local, so the static root must not outlive it.
    DialogService::setRoot(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExpiryWarningDialogTest,
                         ::testing::Values(std::pair{"en", Answer::cancel}, std::pair{"ar", Answer::proceed},
                                           std::pair{"ar", Answer::escape}, std::pair{"en", Answer::outside}));

TEST(ExpiryWarningDialog, WithoutARootViewTheWarningAnswersFalse) {
    DialogService::setRoot(nullptr);
    EXPECT_FALSE(awaitBlocking(DialogService::expiryPresenter()(ExpiryAlertContent{})));
}

}  // namespace
}  // namespace korvi::test
