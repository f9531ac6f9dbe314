import QtQuick
import QtQuick.Controls
import Korvi.Shared

// A sale's e-invoice state as a small chip; `hint` shows on hover.
Rectangle {
    id: badge
    property string label: ""
    property string icon: ""
    property color tone: "#5C6880"
    property string hint: ""
    property real maxWidth: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth + 12
    implicitHeight: 20
    width: Math.min(implicitWidth, maxWidth)
    height: implicitHeight
    radius: 6
    color: "#F4F2ED"
    border.color: tone
    clip: true
    ToolTip.visible: hover.containsMouse && hint.length > 0
    ToolTip.text: hint
    ToolTip.delay: 400
    MouseArea { id: hover; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3
        Text { text: badge.icon; color: badge.tone; font.pixelSize: 10; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "zatcaBadgeLabel"
            width: Math.min(implicitWidth, badge.maxWidth - 25)
            elide: Text.ElideRight
            text: badge.label
            color: badge.tone
            font.family: Theme.fontFamily
            font.pixelSize: 9
            font.weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
