import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// With order numbers on: the order type of the active tab and, for dine-in, its table.
RowLayout {
    id: bar
    objectName: "restaurantBar"
    property QtObject sell
    visible: sell && sell.orderNoEnabled
    spacing: 6

    Repeater {
        model: [{ "value": "dineIn", "label": S.dineIn, "icon": "\u2615", "tint": "#22C55E" },
                { "value": "parcel", "label": S.parcel, "icon": "\u25A3", "tint": "#F59E0B" },
                { "value": "delivery", "label": S.delivery, "icon": "\u27A4", "tint": "#6366F1" }]
        delegate: AbstractButton {
            id: chip
            required property var modelData
            readonly property bool chosen: bar.sell.orderType === modelData.value
            readonly property color tint: modelData.tint
            objectName: "orderType." + modelData.value
            focusPolicy: Qt.NoFocus
            implicitHeight: 40
            implicitWidth: chipRow.implicitWidth + 20
            onClicked: bar.sell.setOrderType(modelData.value)
            background: Rectangle {
                radius: 8
                color: chip.chosen ? Qt.rgba(chip.tint.r, chip.tint.g, chip.tint.b, 0.15) : "white"
                border.color: chip.chosen ? chip.tint : "#E5E7EB"
            }
            contentItem: Item {
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 5
                    Text { text: chip.modelData.icon; color: chip.chosen ? chip.tint : "#6B7280"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: chip.modelData.label
                        color: chip.chosen ? chip.tint : "#6B7280"
                        font.bold: chip.chosen
                        font.family: Theme.fontFamily; font.pixelSize: 13
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
    AbstractButton {
        id: tableChip
        objectName: "tableChip"
        visible: bar.sell.orderType === "dineIn"
        focusPolicy: Qt.NoFocus
        implicitHeight: 40
        implicitWidth: Math.min(240, tableRow.implicitWidth + 20)
        onClicked: bar.sell.pickTable()
        background: Rectangle {
            radius: 8
            color: bar.sell.tableBound ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : "white"
            border.color: bar.sell.tableBound ? Theme.primary : "#E5E7EB"
        }
        contentItem: Item {
            Row {
                id: tableRow
                anchors.centerIn: parent
                spacing: 5
                Text { text: "\u25A6"; color: bar.sell.tableBound ? Theme.primary : "#6B7280"; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "tableChipLabel"
                    text: bar.sell.tableName
                    width: Math.min(implicitWidth, 180)
                    elide: Text.ElideRight
                    color: bar.sell.tableBound ? "#111827" : "#6B7280"
                    font.bold: bar.sell.tableBound
                    font.family: Theme.fontFamily; font.pixelSize: 13
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
    ToolButton {
        objectName: "tableClear"
        visible: tableChip.visible && bar.sell.tableBound
        text: "\u2715"
        focusPolicy: Qt.NoFocus
        onClicked: bar.sell.clearTable()
    }
}
