import QtQuick
import Korvi.Shared
import "../../ui_kit"

// An amount with the currency sign beside it, left to right in every language.
Row {
    property string amount: ""
    property color tint: Theme.bodyText
    property real size: 13
    property bool bold: false
    LayoutMirroring.enabled: false
    spacing: 3
    Text {
        objectName: "amountValue"
        text: parent.amount
        color: parent.tint
        font.family: Theme.fontFamily; font.pixelSize: parent.size; font.bold: parent.bold
        anchors.verticalCenter: parent.verticalCenter
    }
    RiyalGlyph { size: parent.size; color: parent.tint; anchors.verticalCenter: parent.verticalCenter }
}
