import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit

// The frame of the hub screens: a navigation panel at the start edge and the current page
// beside it under its header. `items`: [{icon, label}]. The hub switches its page on `selected`.
Item {
    id: shell
    property string title: ""
    property string icon: ""
    property var items: []
    property int selectedIndex: 0
    default property alias content: contentArea.data
    signal selected(int index)

    property real entrance: 0
    NumberAnimation on entrance { from: 0; to: 1; duration: 320; easing.type: Easing.OutQuad; running: true }

    Rectangle {
        id: panel
        objectName: "sidebarPanel"
        width: 260
        anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
        // Slides in from the start edge: left, or right when mirrored.
        transform: Translate { x: (shell.LayoutMirroring.enabled ? 1 : -1) * SidebarLogic.panelShift(shell.entrance) }
        color: "white"
        border.color: Theme.outline

        Row {
            id: panelHeader
            x: 16; y: 16
            width: parent.width - 32
            spacing: 10
            Rectangle {
                width: 36; height: 36; radius: 10
                gradient: Gradient {
                    GradientStop { position: 0; color: Theme.primaryLight }
                    GradientStop { position: 1; color: Theme.primaryDark }
                }
                Text { anchors.centerIn: parent; text: shell.icon; color: "white"; font.pixelSize: 18 }
            }
            Text {
                objectName: "sidebarTitle"
                width: parent.width - 46
                anchors.verticalCenter: parent.verticalCenter
                text: shell.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true
                color: Theme.primaryDark
            }
        }
        Rectangle { id: divider; y: 68; x: 16; width: parent.width - 32; height: 1; color: Theme.outline }
        ListView {
            anchors { top: divider.bottom; topMargin: 8; bottom: parent.bottom; left: parent.left; right: parent.right }
            clip: true
            model: shell.items
            spacing: 2
            delegate: Rectangle {
                id: navRow
                required property var modelData
                required property int index
                readonly property bool current: SidebarLogic.isSelected(index, shell.selectedIndex)
                objectName: "navRow_" + index
                x: 8
                // A long name takes a second line rather than being cut.
                width: ListView.view.width - 16; height: Math.max(44, navLabel.height + 16); radius: 10
                color: current ? "#EEF1F7" : (rowMouse.containsMouse ? "#F6F8FB" : "transparent")
                Behavior on color { ColorAnimation { duration: 160 } }
                Row {
                    anchors.left: parent.left; anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    Rectangle {
                        width: 28; height: 28; radius: 8
                        color: navRow.current ? "white" : "transparent"
                        Text { anchors.centerIn: parent; text: navRow.modelData.icon || ""; color: Theme.primary }
                    }
                    Text {
                        id: navLabel
                        objectName: "navLabel_" + navRow.index
                        width: navRow.width - 70
                        anchors.verticalCenter: parent.verticalCenter
                        text: navRow.modelData.label
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: navRow.current
                        color: navRow.current ? Theme.primaryDark : Theme.bodyText
                    }
                }
                Rectangle {
                    visible: navRow.current
                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    width: 3; height: 22; radius: 2
                    color: Theme.primaryDark
                }
                MouseArea {
                    id: rowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: shell.selected(navRow.index)
                }
            }
        }
    }

    Item {
        id: main
        anchors { top: parent.top; bottom: parent.bottom; left: panel.right; right: parent.right }
        opacity: shell.entrance
        transform: Translate { x: (shell.LayoutMirroring.enabled ? 1 : -1) * SidebarLogic.contentShift(shell.entrance) }
        readonly property int headerIndex: SidebarLogic.headerIndex(shell.selectedIndex, shell.items.length)

        Rectangle {
            id: contentHeader
            objectName: "contentHeader"
            width: parent.width; height: 52
            color: "white"
            visible: main.headerIndex >= 0
            Row {
                anchors.left: parent.left; anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Rectangle {
                    width: 32; height: 32; radius: 8; color: "#EEF1F7"
                    Text { anchors.centerIn: parent; text: main.headerIndex >= 0 ? (shell.items[main.headerIndex].icon || "") : ""; color: Theme.primary }
                }
                Text {
                    objectName: "contentHeaderLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: main.headerIndex >= 0 ? shell.items[main.headerIndex].label : ""
                    font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true
                    color: Theme.primaryDark
                }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }
        }
        Item {
            id: contentArea
            anchors { top: contentHeader.bottom; bottom: parent.bottom; left: parent.left; right: parent.right }
        }
    }
}
