import QtQuick
import Korvi.Shared

// A document's kind: its icon and label in its tone colour on a light chip.
Rectangle {
    id: chip
    property string label: ""
    property string icon: ""
    property color tone: "#5C6880"
    implicitWidth: row.implicitWidth + 16
    implicitHeight: 24
    width: implicitWidth
    height: implicitHeight
    radius: 8
    color: "#F4F2ED"
    border.color: tone
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Text { text: chip.icon; color: chip.tone; font.pixelSize: 12; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "typeChipLabel"
            text: chip.label
            color: chip.tone
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
