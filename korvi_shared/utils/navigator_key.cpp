#include "korvi_shared/utils/navigator_key.h"

namespace korvi {

NavigatorKey& navigatorKey() {
    static NavigatorKey key;
    return key;
}

}  // namespace korvi
