import QtQuick
import QtQuick.Controls
import Korvi.Shared

// One chip per open tab, the add button (ten at most) and the legend button.
Rectangle {
    id: strip
    property QtObject sell
    signal showLegend()

    height: 44
    color: "white"
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#E5E7EB" }

    ListView {
        id: chips
        objectName: "sellTabChips"
        anchors { left: parent.left; right: tools.left; top: parent.top; bottom: parent.bottom; leftMargin: 8 }
        orientation: ListView.Horizontal
        clip: true
        spacing: 4
        model: strip.sell.tabChips
        delegate: Item {
            id: chip
            required property var modelData
            required property int index
            objectName: "sellTab" + index
            width: Math.max(96, Math.min(220, label.implicitWidth + (closeMark.visible ? 56 : 36)))
            height: chips.height
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 4
                radius: 6
                color: chip.modelData.active ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : "transparent"
            }
            Rectangle {
                visible: chip.modelData.active
                anchors.bottom: parent.bottom
                width: parent.width; height: 3
                color: Theme.primary
            }
            MouseArea {
                id: chipArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: strip.sell.switchTab(chip.index)
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 12
                spacing: 6
                Rectangle {
                    visible: chip.modelData.hasLines
                    width: 7; height: 7; radius: 3.5
                    color: "#16A34A"
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    id: label
                    text: chip.modelData.name
                    width: Math.min(implicitWidth, 160)
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.bold: chip.modelData.active
                    color: chip.modelData.active ? Theme.primary : "#374151"
                    ToolTip.visible: chipArea.containsMouse && truncated
                    ToolTip.text: chip.modelData.name
                }
            }
            ToolButton {
                id: closeMark
                objectName: "sellTabClose" + chip.index
                visible: strip.sell.canCloseTabs && (chip.modelData.active || chipArea.containsMouse || hovered)
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 24; height: 24
                text: "\u2715"
                font.pixelSize: 11
                onClicked: strip.sell.closeTab(chip.index)
            }
        }
    }

    Row {
        id: tools
        anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 8 }
        spacing: 6
        ToolButton {
            id: addButton
            objectName: "sellAddTab"
            enabled: strip.sell.canAddTab
            opacity: enabled ? 1 : 0.4
            text: "+"
            font.pixelSize: 20
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: enabled ? "Add tab" : "Max tabs reached"
            onClicked: strip.sell.addTab()
        }
        Rectangle { width: 1; height: 24; color: "#E5E7EB"; anchors.verticalCenter: parent.verticalCenter }
        ToolButton {
            objectName: "sellLegendButton"
            text: "\u2328"
            font.pixelSize: 18
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: "Hotkeys"
            onClicked: strip.showLegend()
        }
    }
}
