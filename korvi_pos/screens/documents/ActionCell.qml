import QtQuick
import QtQuick.Controls

// A small clickable square holding an icon, with a tooltip.
Rectangle {
    id: action
    property string icon: ""
    property string tooltip: ""
    property color tint: "#011539"
    signal triggered()
    width: 28
    height: 28
    radius: 8
    color: area.containsMouse ? Qt.rgba(tint.r, tint.g, tint.b, 0.10) : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    Text { anchors.centerIn: parent; text: action.icon; color: action.tint; font.pixelSize: 16 }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: action.triggered()
    }
    ToolTip.visible: area.containsMouse && tooltip.length > 0
    ToolTip.text: tooltip
    ToolTip.delay: 400
}
