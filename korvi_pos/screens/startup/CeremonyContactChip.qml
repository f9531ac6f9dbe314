import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Startup

// A support contact: shows the value, copies it on a tap.
Rectangle {
    id: chip
    property string icon: ""
    property string value: ""
    property string label: ""
    readonly property bool hovered: area.containsMouse
    width: row.implicitWidth + 20; height: 34; radius: 17
    color: "white"
    border.color: hovered ? "#8A5A12" : "#D9D9D9"
    Behavior on border.color { ColorAnimation { duration: 150 } }
    Accessible.role: Accessible.Button
    Accessible.name: label + ": " + value
    ToolTip.visible: hovered
    ToolTip.text: label
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Text { text: chip.icon; color: "#8A5A12"; font.pixelSize: 14 }
        Text { text: chip.value; font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.bodyText; LayoutMirroring.enabled: false }
        Text { text: "\u2398"; color: chip.hovered ? "#8A5A12" : "#9E9E9E"; font.pixelSize: 13 }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: CeremonyFrame.copy(chip.value, S.copiedToClipboard(chip.label))
    }
}
