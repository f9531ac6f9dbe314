import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import "qrc:/korvi_pos/ui_kit"

// Which unit of an item to sell: the first is chosen at opening; Confirm answers the chosen one.
SellDialogShell {
    id: dialog
    objectName: "unitDialog"
    property var model

    function confirm() {
        if (model.canConfirm) accept(true);
    }

    title: S.selectUnit
    subtitle: model.itemName
    icon: "\u2696"
    maxWidth: 500
    maxHeight: 600
    initialFocus: grid
    primaryAction: SellDialogAction { label: S.confirm; icon: "\u2713"; available: dialog.model.canConfirm; onTriggered: dialog.confirm() }
    secondaryAction: SellDialogAction { label: S.cancel; onTriggered: dialog.close() }

    ColumnLayout {
        width: parent.width
        spacing: 12
        Text { text: S.availableUnits; font.pixelSize: 15; font.bold: true; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
        GridLayout {
            id: grid
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 12
            columnSpacing: 12
            focus: true
            // Arrows move the choice, Enter confirms.
            Keys.onRightPressed: dialog.model.select(dialog.model.selectedIndex + (Lang.rightToLeft ? -1 : 1))
            Keys.onLeftPressed: dialog.model.select(dialog.model.selectedIndex + (Lang.rightToLeft ? 1 : -1))
            Keys.onDownPressed: dialog.model.select(dialog.model.selectedIndex + 2)
            Keys.onUpPressed: dialog.model.select(dialog.model.selectedIndex - 2)
            Keys.onReturnPressed: dialog.confirm()
            Keys.onEnterPressed: dialog.confirm()
            Repeater {
                model: dialog.model.units
                delegate: AbstractButton {
                    id: card
                    required property var modelData
                    required property int index
                    readonly property bool chosen: dialog.model.selectedIndex === index
                    objectName: "unit.card" + index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: (grid.width - 12) / 2 / 1.2
                    focusPolicy: Qt.NoFocus
                    onClicked: dialog.model.select(index)
                    background: Rectangle {
                        radius: 12
                        color: card.chosen ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08) : "white"
                        border.width: card.chosen ? 2 : 1
                        border.color: card.chosen ? Theme.primary : "#E5E7EB"
                        Behavior on color { ColorAnimation { duration: 200 } }
                    }
                    contentItem: Item {
                        Column {
                            anchors.centerIn: parent
                            width: parent.width - 16
                            spacing: 6
                            Text {
                                width: parent.width; horizontalAlignment: Text.AlignHCenter
                                text: card.modelData.name; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight
                                font.pixelSize: 16; font.bold: true; color: card.chosen ? Theme.primary : "#111827"
                            }
                            Row {
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 4
                                Text { objectName: "unit.price" + card.index; text: card.modelData.priceText; color: card.chosen ? Theme.primary : "#374151" }
                                RiyalGlyph { size: 12; color: card.chosen ? Theme.primary : "#374151"; anchors.verticalCenter: parent.verticalCenter }
                            }
                        }
                        Rectangle {
                            visible: card.chosen
                            anchors.top: parent.top; anchors.right: parent.right; anchors.margins: 6
                            width: badge.implicitWidth + 12; height: 20; radius: 10; color: Theme.primary
                            Text { id: badge; anchors.centerIn: parent; text: S.selected; color: "white"; font.pixelSize: 11 }
                        }
                    }
                }
            }
        }
        Rectangle {
            objectName: "unit.summary"
            visible: dialog.model.canConfirm
            Layout.fillWidth: true
            implicitHeight: summary.implicitHeight + 24
            radius: 10
            color: "#F9FAFB"
            border.color: "#E5E7EB"
            ColumnLayout {
                id: summary
                x: 12; y: 12
                width: parent.width - 24
                spacing: 6
                readonly property var unit: dialog.model.canConfirm ? dialog.model.units[dialog.model.selectedIndex] : null
                Text { text: S.summary; font.bold: true; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                RowLayout { Layout.fillWidth: true; Text { text: S.units; color: "#6B7280" } Item { Layout.fillWidth: true } Text { text: summary.unit ? summary.unit.name : "" } }
                RowLayout { Layout.fillWidth: true; Text { text: S.price; color: "#6B7280" } Item { Layout.fillWidth: true } Text { text: summary.unit ? summary.unit.priceText : "" } }
            }
        }
    }
}
