import QtQuick
import QtQuick.Controls
import Korvi.Shared

// A secondary action: label, optional key cap, tinted while hovered.
Rectangle {
    id: button
    property string label
    property string hotkey
    property string icon
    property color accent: Theme.primary
    signal tapped()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 40
    radius: 8
    opacity: enabled ? 1 : 0.45
    color: enabled && area.containsMouse ? Qt.rgba(accent.r, accent.g, accent.b, 0.10) : "white"
    border.color: "#E5E7EB"
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        onClicked: button.tapped()
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Text { text: button.icon; color: button.accent; font.pixelSize: 15; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: button.label
            color: button.accent
            font.family: Theme.fontFamily
            font.pixelSize: 14
            anchors.verticalCenter: parent.verticalCenter
        }
        HotkeyLabel {
            visible: button.hotkey.length > 0
            label: button.hotkey
            textColor: button.accent
            background: "#F3F4F6"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
