import QtQuick
import Korvi.Shared
import "qrc:/korvi_shared/views"

// The order type asked at checkout: it cannot be closed without one of the three answers. The
// answer goes once the dialog has fully closed, so the register takes the keys back after it.
OrderTypeDialog {
    objectName: "orderTypeQuestion"
    signal finished(var answer)
    onClosed: finished(orderType)
}
