import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// How an "E-Payment" or "Delayed" sale ends: saved only, or saved and printed. The printer line
// only informs; every choice stays open without a printer.
SellDialogShell {
    id: dialog
    objectName: "printChoiceDialog"
    property var model

    function choose(option) {
        model.choose(option);
        accept(true);
    }

    title: S.completeTransaction
    subtitle: S.chooseTransactionAction
    icon: "\u2637"
    maxWidth: 450
    maxHeight: 720

    ColumnLayout {
        width: parent.width
        spacing: 10
        Column {
            id: options
            Layout.fillWidth: true
            spacing: 10
            Repeater {
                model: [
                    { option: "saveOnly", icon: "\u2713", title: S.saveOnly, description: S.saveOnlyDescription },
                    { option: "printOnly", icon: "\u2399", title: S.printOnly, description: S.printOnlyDescription },
                    { option: "saveAndPrint", icon: "\u2399", title: S.saveAndPrint, description: S.saveAndPrintDescription }
                ]
                delegate: AbstractButton {
                    id: card
                    required property var modelData
                    objectName: "printChoice." + modelData.option
                    width: options.width
                    implicitHeight: 72
                    focusPolicy: Qt.StrongFocus
                    onClicked: dialog.choose(modelData.option)
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Component.onCompleted: if (modelData.option === "saveOnly") dialog.initialFocus = card
                    background: Rectangle {
                        radius: 12
                        color: card.down || card.activeFocus ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : "#F9FAFB"
                        border.color: card.activeFocus ? Theme.primary : "#E5E7EB"
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        Rectangle {
                            Layout.leftMargin: 12
                            implicitWidth: 40; implicitHeight: 40; radius: 10
                            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
                            Text { anchors.centerIn: parent; text: card.modelData.icon; color: Theme.primary; font.pixelSize: 20 }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text { Layout.fillWidth: true; text: card.modelData.title; color: Theme.primary; font.pixelSize: 16; font.bold: true; horizontalAlignment: Text.AlignLeft }
                            Text { Layout.fillWidth: true; text: card.modelData.description; color: "#6B7280"; font.pixelSize: 12; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft }
                        }
                        Text { Layout.rightMargin: 12; text: "\u203A"; color: Theme.primary; font.pixelSize: 24 }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 8
            readonly property color tone: dialog.model.printerReady ? "#16A34A" : "#EA580C"
            Text { text: dialog.model.printerReady ? "\u2399" : "\u2298"; color: parent.tone; font.pixelSize: 18 }
            Text {
                objectName: "printChoice.status"
                Layout.fillWidth: true
                text: dialog.model.printerReady ? S.printerReady : S.noPrinterConfigured
                color: parent.tone
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
