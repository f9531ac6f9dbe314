#include "korvi_pos/ui_kit/delete_alert_state.h"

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

TEST(DeleteAlertState, TextsQuoteTheNameAsGiven) {
    const QString name = QStringLiteral("طاولة \"VIP\"");
    EXPECT_EQ(DeleteAlertState::succeededText(name), QStringLiteral("\"طاولة \"VIP\"\" has been permanently deleted"));
    EXPECT_EQ(DeleteAlertState::failedText(name), QStringLiteral("Unable to delete \"طاولة \"VIP\"\". Please try again."));
    EXPECT_EQ(DeleteAlertState::headline(DeleteAlertState::Asking), "Delete Confirmation");
    EXPECT_EQ(DeleteAlertState::headline(DeleteAlertState::Deleting), "Delete Confirmation");
}

}  // namespace
}  // namespace korvi
