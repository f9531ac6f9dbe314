import QtQuick
import Korvi.Shared

// One module tile: its icon in the category's colours and its title; disabled tiles are grey
// and do not react to the pointer.
Rectangle {
    id: tile
    property var module: ({})
    signal activated()
    readonly property bool active: module.enabled === true
    readonly property bool hovered: area.containsMouse && active
    objectName: "tile_" + module.id
    width: 212; height: 66; radius: 14
    color: hovered ? module.tint : "#FAF9F6"
    border.color: hovered || activeFocus ? module.ink : "#E2E2E2"
    border.width: hovered || activeFocus ? 1.5 : 1.1
    // Keyboard: Tab reaches every tile the user may open; Enter or Space opens it.
    activeFocusOnTab: active
    // A locked tile answers too: the home says why it stays shut.
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()
    Keys.onSpacePressed: activated()
    Behavior on color { ColorAnimation { duration: 150 } }
    Accessible.role: Accessible.Button
    Accessible.name: module.title || ""

    Row {
        anchors { left: parent.left; leftMargin: 14; right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 12
        Rectangle {
            width: 38; height: 38; radius: 10
            anchors.verticalCenter: parent.verticalCenter
            color: tile.active ? tile.module.tint : "#EDEDED"
            Text { anchors.centerIn: parent; text: tile.module.icon || ""; font.pixelSize: 18; color: tile.active ? tile.module.ink : "#A6A6A6" }
        }
        Text {
            objectName: "tileTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 50
            text: tile.module.title || ""
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true
            color: tile.active ? "#1F2933" : "#A6A6A6"
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: tile.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: tile.activated()
    }
}
