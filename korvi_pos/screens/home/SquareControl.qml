import QtQuick
import QtQuick.Controls

// The home's small square button: a child centred in a 36 × 36 rounded ground that takes the
// hover colour while the pointer is over it; taps run `action` when there is one.
Rectangle {
    id: control
    property var action: null
    property string tooltip: ""
    property color hoverColor: Qt.rgba(0.88, 0.88, 0.88, 0.6)
    default property alias content: holder.data
    readonly property bool hovered: area.containsMouse

    width: 36; height: 36; radius: 9
    color: hovered ? hoverColor : "#F1F1F1"
    Behavior on color { ColorAnimation { duration: 140 } }
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: control.action ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (control.action) control.action()
    }
    Item { id: holder; anchors.fill: parent }
    ToolTip.visible: tooltip.length > 0 && hovered
    ToolTip.text: tooltip
}
