// The title bar's sync chip follows the push connection's real status service.
#include "korvi_pos/ui_kit/sync_status_chip.h"
#include "korvi_shared/sync/sync_status_service.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Time is simulated: the service runs on manual timers that the test advances, so nothing waits.
// The chip reads degraded 30 s after the disconnect and offline at 30 + 270 = 300 s.
TEST(SyncChipWithStatusService, ShowsDegradedThenOfflineAndHidesOnReconnect) {
    auto timers = std::make_shared<ManualSyncTimers>();
    SyncStatusService status(timers);
    SyncStatusChipState chip;
    chip.setService(&status);
    EXPECT_FALSE(chip.visible());

    status.onSocketDisconnected();
    timers->advance(30'000);
    EXPECT_EQ(chip.status(), "degraded");
    EXPECT_TRUE(chip.visible());
    timers->advance(270'000);
    EXPECT_EQ(chip.status(), "offline");
    EXPECT_EQ(chip.icon(), "cloudOff");
    // Reconnecting hides the chip at once, without advancing the timers.
    status.onSocketConnected();
    EXPECT_FALSE(chip.visible());
}

}  // namespace
}  // namespace korvi::test
