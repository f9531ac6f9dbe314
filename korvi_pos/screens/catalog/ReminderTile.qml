import QtQuick
import QtQuick.Controls
import Korvi.Shared

// A switch tile: a tap anywhere flips the value.
Rectangle {
    id: tile
    property string label: ""
    property string icon: ""
    property bool value: false
    signal toggled(bool value)
    implicitHeight: 48
    radius: 10
    color: value ? Theme.primary : "#F7F7F7"
    border.color: value ? Theme.primary : Theme.outline
    Behavior on color { ColorAnimation { duration: 200 } }

    Row {
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 8
        Text { text: tile.icon; color: tile.value ? "white" : Theme.secondaryText; font.pixelSize: 16; anchors.verticalCenter: parent.verticalCenter }
        Text { text: tile.label; color: tile.value ? "white" : Theme.secondaryText; font.family: Theme.fontFamily; anchors.verticalCenter: parent.verticalCenter }
    }
    MouseArea { anchors.fill: parent; onClicked: tile.toggled(!tile.value) }
    Switch {
        objectName: tile.objectName !== "" ? tile.objectName + ".switch" : ""
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        checked: tile.value
        focusPolicy: Qt.NoFocus
        onToggled: tile.toggled(checked)
    }
}
