#pragma once
// The once-only repair of charts whose groups took postings (only posting accounts take journal
// lines now).
#include "korvi_shared/device/startup_repairs.h"

namespace korvi {

// Charts whose groups 11, 32, 41 and 52 took postings: each gets the posting account the chart now
// seeds under it (unless it has one, or the number is taken), the group's own lines move to it
// with their balance, and the fixed assets, fees and disposal defaults that named the group name it.
RepairResult openGroupPostingLeaves(RepairConnection& c);

}  // namespace korvi
