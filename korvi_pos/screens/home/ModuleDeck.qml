import QtQuick
import QtQuick.Controls
import Korvi.Shared

// One tile per back-office module this device shows, category by category; a tile the user
// may not open is shown disabled.
Rectangle {
    id: deck
    property QtObject home
    objectName: "moduleDeck"
    radius: 16
    color: "white"
    border.color: "#ECE8DF"

    Row {
        id: heading
        anchors { left: parent.left; top: parent.top; leftMargin: 18; topMargin: 12 }
        spacing: 8
        Rectangle { width: 4; height: 16; radius: 2; color: "#0B2545"; anchors.verticalCenter: parent.verticalCenter }
        Text { text: S.modulesHeading; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: "#0B2545" }
    }

    Flickable {
        id: scroller
        objectName: "moduleScroller"
        anchors { top: heading.bottom; topMargin: 12; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
        clip: true
        contentWidth: width
        contentHeight: tiles.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Flow {
            id: tiles
            readonly property int perRow: Math.max(1, Math.floor((scroller.width + spacing) / (212 + spacing)))
            width: perRow * (212 + spacing) - spacing
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            Repeater {
                model: deck.home ? deck.home.modules : []
                delegate: HomeTile {
                    required property var modelData
                    module: modelData
                    onActivated: deck.home.openModule(modelData.id)
                }
            }
        }
    }
}
