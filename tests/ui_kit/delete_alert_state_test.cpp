#include "korvi_pos/ui_kit/delete_alert_state.h"
#include "korvi_shared/alerts/alert_stack.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi {
namespace {

TEST(DeleteAlertState, OutcomesCloseAfterTheirPause) {
    enum Outcome { Deleted, Refused, Threw };
    const struct { Outcome outcome; int phase; const char* headline; bool result; int pauseMs; } cases[] = {
        {Deleted, DeleteAlertState::Succeeded, "Successfully Deleted", true, DeleteAlertState::kAnswerPauseMs},
        {Refused, DeleteAlertState::Failed, "Deletion Failed", false, DeleteAlertState::kAnswerPauseMs},
        {Threw, DeleteAlertState::Failed, "Deletion Failed", false, DeleteAlertState::kErrorPauseMs},
    };
    for (const auto& c : cases) {
        DeleteAlertState state;
        QSignalSpy finished(&state, &DeleteAlertState::finished);
        ASSERT_TRUE(state.begin());
        EXPECT_TRUE(state.deleting());
        EXPECT_FALSE(state.begin());  // a second press does not run the operation again
        if (c.outcome == Threw) state.fail();
        else state.finish(c.outcome == Deleted);
        EXPECT_EQ(state.phase(), c.phase);
        EXPECT_EQ(DeleteAlertState::headline(state.phase()), QString::fromLatin1(c.headline));
        // Still showing the outcome shortly before the pause ends, closed once it has.
        QTest::qWait(c.pauseMs - 300);
        EXPECT_EQ(finished.count(), 0) << c.headline;
        ASSERT_TRUE(finished.wait(1000)) << c.headline;
        EXPECT_EQ(finished[0][0].toBool(), c.result);
        EXPECT_TRUE(state.isClosed());
    }
}

TEST(DeleteAlertState, CancelClosesWithFalseOnlyWhileAsking) {
    DeleteAlertState asking;
    QSignalSpy finished(&asking, &DeleteAlertState::finished);
    asking.cancel();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_FALSE(asking.begin());  // closed: the operation is never run

    DeleteAlertState running;
    QSignalSpy runningFinished(&running, &DeleteAlertState::finished);
    running.begin();
    running.cancel();
    EXPECT_EQ(runningFinished.count(), 0);
    EXPECT_FALSE(running.isClosed());
}

TEST(DeleteAlertState, AnAnswerAfterTheDialogWentChangesNothing) {
    DeleteAlertState state;
    QSignalSpy finished(&state, &DeleteAlertState::finished);
    state.begin();
    state.dismissed();
    state.finish(true);
    QTest::qWait(50);
    EXPECT_EQ(state.phase(), DeleteAlertState::Deleting);
    EXPECT_EQ(finished.count(), 0);
}

// A refusal says why instead of asking to try again: the reason the opener gives, else the error
// alert the store raised while the operation ran; the alerts still reach the program's sink.
TEST(DeleteAlertState, ARefusalSaysWhy) {
    struct Sink final : AlertStack {
        void showAlert(const MessageData& data, bool) override { shown << data.message; }
        QStringList shown;
    };
    auto sink = std::make_shared<Sink>();
    AlertStack::install(sink);
    const QString inUse = QStringLiteral("This item is used by sales and cannot be deleted");
    struct Case {
        const char* what;
        const char* alert;  // raised while the operation runs, or nullptr
        bool error;
        const char* given;
        bool deleted;
        QString reason;
    };
    const Case cases[] = {
        {"the store's alert", "This item is used by sales and cannot be deleted", true, "", false, inUse},
        {"the opener's reason first", "ignored", true, "Account has entries", false, QStringLiteral("Account has entries")},
        {"a notice is no reason", "Saved", false, "", false, QString()},
        {"nothing said", nullptr, true, "", false, QString()},
        {"deleted", "ignored", true, "", true, QString()},
    };
    for (const Case& c : cases) {
        DeleteAlertState state;
        ASSERT_TRUE(state.begin());
        if (c.alert) AlertStack::instance().showAlert({QStringLiteral("Items"), QString::fromUtf8(c.alert)}, c.error);
        state.finish(c.deleted, QString::fromUtf8(c.given));
        EXPECT_EQ(state.reason(), c.reason) << c.what;
        EXPECT_EQ(AlertStack::shared(), sink) << c.what;  // the program's sink is back
    }
    EXPECT_EQ(sink->shown.size(), 4);
    EXPECT_EQ(DeleteAlertState::failedText(QStringLiteral("Rice"), inUse),
              QStringLiteral("Unable to delete \"Rice\". This item is used by sales and cannot be deleted"));
    AlertStack::install(nullptr);
}

TEST(DeleteAlertState, TextsQuoteTheNameAsGiven) {
    const QString name = QStringLiteral("طاولة \"VIP\"");
    EXPECT_EQ(DeleteAlertState::succeededText(name), QStringLiteral("\"طاولة \"VIP\"\" has been permanently deleted"));
    EXPECT_EQ(DeleteAlertState::failedText(name), QStringLiteral("Unable to delete \"طاولة \"VIP\"\". Please try again."));
    EXPECT_EQ(DeleteAlertState::headline(DeleteAlertState::Asking), "Delete Confirmation");
    EXPECT_EQ(DeleteAlertState::headline(DeleteAlertState::Deleting), "Delete Confirmation");
}

}  // namespace
}  // namespace korvi
