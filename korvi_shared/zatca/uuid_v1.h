#pragma once
#include <QString>

namespace korvi {

// A new version-1 (time-based) UUID in lower-case text form. The node is random with the
// multicast bit set, so no hardware address leaves the device.
QString newUuidV1();

}  // namespace korvi
