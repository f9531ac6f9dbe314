import QtQuick
import QtQuick.Layouts
import Korvi.Shared

// The four tenders, F7 to F10; Delayed needs a customer.
RowLayout {
    id: bar
    objectName: "tenderBar"
    property QtObject sell
    spacing: 8
    Layout.margins: 8

    TenderButton {
        objectName: "tenderCash"
        Layout.fillWidth: true; Layout.preferredWidth: 6
        label: S.cash; hotkey: "F7"; icon: "\u00A4"
        fill: "#0E7C5A"; pressedFill: "#0A5D44"
        enabled: bar.sell.canCheckout
        onTapped: bar.sell.tender("Cash")
    }
    TenderButton {
        objectName: "tenderEPayment"
        Layout.fillWidth: true; Layout.preferredWidth: 5
        label: S.ePayment; hotkey: "F8"; icon: "\u25AD"
        fill: "#1B4B8F"; pressedFill: "#123465"
        enabled: bar.sell.canCheckout
        onTapped: bar.sell.tender("E-Payment")
    }
    TenderButton {
        objectName: "tenderDual"
        Layout.fillWidth: true; Layout.preferredWidth: 5
        label: S.dual; hotkey: "F9"; icon: "\u21C4"
        fill: "#6E3D7C"; pressedFill: "#562F62"
        enabled: bar.sell.canCheckout
        onTapped: bar.sell.tender("Dual")
    }
    TenderButton {
        objectName: "tenderDelayed"
        Layout.fillWidth: true; Layout.preferredWidth: 5
        label: S.delayed; hotkey: "F10"; icon: "\u23F1"
        fill: "#B87411"; pressedFill: "#8A4E05"
        enabled: bar.sell.canDelayed
        disabledHint: S.delayedRequiresCustomer
        onTapped: bar.sell.tender("Delayed")
    }
}
