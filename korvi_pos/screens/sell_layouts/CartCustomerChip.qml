import QtQuick
import QtQuick.Controls
import Korvi.Shared

// The tab's customer, or the walk-in placeholder; a tap picks one, the clear mark drops it.
Rectangle {
    id: chip
    objectName: "customerChip"
    property QtObject sell
    readonly property bool hasCustomer: sell.customerName.length > 0
    implicitHeight: 44
    radius: 10
    color: hasCustomer ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : "#F3F4F6"
    border.color: "#E5E7EB"

    MouseArea {
        anchors.fill: parent
        onClicked: picker.open()
    }
    Row {
        anchors { left: parent.left; right: clear.left; verticalCenter: parent.verticalCenter; margins: 10 }
        spacing: 8
        Text { text: chip.hasCustomer ? "\u25CF" : "\u25CB"; color: chip.hasCustomer ? Theme.primary : "#9CA3AF"; font.pixelSize: 14 }
        Text {
            objectName: "customerChipLabel"
            width: parent.width - 30
            text: chip.hasCustomer ? chip.sell.customerName : S.cashCustomer
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: chip.hasCustomer ? Font.DemiBold : Font.Normal
            color: chip.hasCustomer ? Theme.primary : "#6B7280"
        }
    }
    ToolButton {
        id: clear
        objectName: "customerChipClear"
        visible: chip.hasCustomer
        width: visible ? 32 : 0
        anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 4 }
        focusPolicy: Qt.NoFocus
        text: "\u2715"
        onClicked: chip.sell.clearCustomer()
    }
    CustomerPickerDialog {
        id: picker
        sell: chip.sell
    }
}
