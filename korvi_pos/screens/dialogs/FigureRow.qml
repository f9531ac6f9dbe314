import QtQuick
import QtQuick.Layouts
import Korvi.Shared

// "Label:" on the start side, the amount with its sign on the end side.
RowLayout {
    property string label: ""
    property string amount: ""
    property color tint: Theme.bodyText
    property bool bold: false
    Layout.fillWidth: true
    Text {
        Layout.fillWidth: true
        text: parent.label + ":"
        color: parent.tint
        font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: parent.bold
    }
    AmountText { amount: parent.amount; tint: parent.tint; bold: parent.bold }
}
