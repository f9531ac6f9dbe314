import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Settings

// The printers of this device: add, edit, make primary, test and delete.
Item {
    id: page
    objectName: "printersSettings"

    PrintersSettingsState {
        id: printers
        objectName: "printersState"
        provider: appProvider
    }

    opacity: 0
    NumberAnimation on opacity { from: 0; to: 1; duration: 600; easing.type: Easing.OutQuad; running: true }

    Component { id: formComponent; PrinterForm { onFinished: (stored) => { if (stored) printers.load(); destroy() } } }
    function openForm(id) { formComponent.createObject(page, { form: printers.newForm(id) }).open() }

    ConfirmDeleteDialog {
        id: confirmDelete
        objectName: "printerDeleteConfirm"
        property string printerId: ""
        title: S.deletePrinter
        onConfirmed: printers.deletePrinter(printerId)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 76
            radius: 14
            color: "white"
            border.color: Theme.outline
            RowLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                Text { text: "\u2399"; font.pixelSize: 26; color: Theme.primary }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text { Layout.fillWidth: true; text: S.printerSettings; font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
                    Text { Layout.fillWidth: true; text: S.managePOSPrinters; font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.secondaryText; horizontalAlignment: Text.AlignLeft }
                }
                Button { objectName: "printerAdd"; text: "+ " + S.add; highlighted: true; onClicked: page.openForm("") }
            }
        }

        Item {
            visible: printers.loading
            Layout.fillWidth: true; Layout.fillHeight: true
            Column {
                anchors.centerIn: parent
                spacing: 8
                BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: printers.loading }
                Text { text: S.loadingPrinters; color: Theme.secondaryText; font.family: Theme.fontFamily }
            }
        }

        Item {
            objectName: "printersEmpty"
            visible: !printers.loading && printers.printers.length === 0
            Layout.fillWidth: true; Layout.fillHeight: true
            Column {
                anchors.centerIn: parent
                spacing: 8
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u2399\u0338"; font.pixelSize: 44; color: "#9E9E9E" }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.noPrintersConfigured; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true; color: Theme.bodyText }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.addFirstPrinter; font.family: Theme.fontFamily; color: Theme.secondaryText }
                Button { objectName: "printerAddFirst"; anchors.horizontalCenter: parent.horizontalCenter; text: S.add; onClicked: page.openForm("") }
            }
        }

        ListView {
            id: list
            objectName: "printerList"
            visible: !printers.loading && printers.printers.length > 0
            Layout.fillWidth: true; Layout.fillHeight: true
            clip: true
            spacing: 12
            model: printers.printers
            delegate: Rectangle {
                id: card
                required property var modelData
                objectName: "printerCard_" + modelData.name
                width: ListView.view.width
                // Tall enough for the three lines and the actions in any script (Bengali lines are taller).
                height: Math.max(128, head.y + head.implicitHeight + 8 + actions.implicitHeight + 10)
                radius: 12
                color: "white"
                border.width: modelData.isPrimary ? 2 : 1
                border.color: modelData.isPrimary ? Theme.primary : "#BDBDBD"
                Rectangle {
                    width: parent.width; height: Math.max(70, head.y + head.implicitHeight + 6); radius: 12
                    color: card.modelData.isPrimary ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08) : "transparent"
                }
                RowLayout {
                    id: head
                    objectName: "printerCardHead"
                    x: 16; y: 10
                    width: parent.width - 32
                    spacing: 12
                    Text { text: card.modelData.type === "A4" ? "\u25A4" : "\u2399"; font.pixelSize: 24; color: Theme.primary }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        RowLayout {
                            spacing: 8
                            Text { text: card.modelData.name; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true; color: card.modelData.isPrimary ? Theme.primary : Theme.bodyText }
                            Rectangle {
                                objectName: "primaryBadge"
                                visible: card.modelData.isPrimary
                                implicitWidth: badge.implicitWidth + 14; implicitHeight: 20; radius: 10
                                color: Theme.primary
                                Text { id: badge; anchors.centerIn: parent; text: S.primary; color: "white"; font.pixelSize: 11; font.bold: true }
                            }
                        }
                        Text { Layout.fillWidth: true; text: card.modelData.address; color: Theme.secondaryText; font.pixelSize: 13; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight }
                        Text { Layout.fillWidth: true; text: S.type + ": " + card.modelData.type; color: Theme.secondaryText; font.pixelSize: 13; horizontalAlignment: Text.AlignLeft }
                    }
                }
                RowLayout {
                    id: actions
                    objectName: "printerCardActions"
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 10 }
                    spacing: 6
                    Repeater {
                        model: card.modelData.chips
                        delegate: Rectangle {
                            required property string modelData
                            implicitWidth: Math.max(24, chipText.implicitWidth + 16); implicitHeight: 24; radius: 12
                            color: "#EEF1F7"
                            Text { id: chipText; anchors.centerIn: parent; text: parent.modelData; font.pixelSize: 12; color: Theme.primaryDark }
                        }
                    }
                    Item { Layout.fillWidth: true }
                    Button {
                        objectName: "setPrimary"
                        visible: !card.modelData.isPrimary
                        flat: true
                        text: "\u2606 " + S.setPrimary
                        onClicked: printers.setPrimary(card.modelData.id)
                    }
                    ToolButton { objectName: "editPrinter"; text: "\u270E"; ToolTip.visible: hovered; ToolTip.text: S.edit; onClicked: page.openForm(card.modelData.id) }
                    ToolButton { objectName: "testPrinter"; text: "\u2399"; ToolTip.visible: hovered; ToolTip.text: S.testPrint; onClicked: printers.testPrinter(card.modelData.id) }
                    ToolButton {
                        objectName: "deletePrinter"
                        text: "\uD83D\uDDD1"
                        palette.buttonText: "#D32F2F"
                        ToolTip.visible: hovered; ToolTip.text: S["delete"]
                        onClicked: {
                            confirmDelete.printerId = card.modelData.id
                            confirmDelete.text = printers.deleteQuestion(card.modelData.name)
                            confirmDelete.open()
                        }
                    }
                }
            }
        }
    }
}
