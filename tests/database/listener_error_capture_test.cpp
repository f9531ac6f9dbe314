/*
 * Checks that a refusal reported to a listener lands only in the innermost live
 * ListenerErrorCapture, so nested calls do not see each other's messages.
 */
#include "korvi_shared/database/database_listener.h"

#include <gtest/gtest.h>

namespace korvi {
namespace {

TEST(ListenerErrorCapture, KeepsTheRefusalsOfOneCallInTheInnermostCapture) {
    DatabaseListener listener;
    listener.notifyValidationError(QStringLiteral("items"), QStringLiteral("i1"), QStringLiteral("before"));
    {
        ListenerErrorCapture outer(listener);
        listener.notifyValidationError(QStringLiteral("items"), QStringLiteral("i1"), QStringLiteral("Name is required"));
        {
            // While inner lives, outer receives nothing; it ends up with the messages reported
            // before and after this block.
            ListenerErrorCapture inner(listener);
            listener.notifyBusinessLogicError(QStringLiteral("Insufficient stock"));
            EXPECT_EQ(inner.messages(), QStringList{QStringLiteral("Insufficient stock")});
        }
        listener.notifyBusinessLogicError(QStringLiteral("Credit limit exceeded"));
        EXPECT_EQ(outer.messages(), (QStringList{"Name is required", "Credit limit exceeded"}));
        EXPECT_EQ(outer.last(), QStringLiteral("Credit limit exceeded"));
    }
    // A capture starts empty: neither the messages reported before it was made nor those of
    // captures already gone show up in it.
    ListenerErrorCapture later(listener);
    EXPECT_TRUE(later.isEmpty());
    EXPECT_EQ(later.last(), QString());
}

}  // namespace
}  // namespace korvi
