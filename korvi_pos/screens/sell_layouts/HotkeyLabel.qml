import QtQuick
import Korvi.Shared

// A key cap: the key's name on a rounded tint.
Rectangle {
    id: cap
    property string label
    property color textColor: "white"
    property color background: Qt.rgba(1, 1, 1, 0.18)
    implicitWidth: capText.implicitWidth + 10
    implicitHeight: capText.implicitHeight + 4
    radius: 4
    color: background
    border.width: 1
    border.color: Qt.rgba(textColor.r, textColor.g, textColor.b, 0.25)
    Text {
        id: capText
        anchors.centerIn: parent
        text: cap.label
        color: cap.textColor
        font.pixelSize: 11
        font.bold: true
    }
}
