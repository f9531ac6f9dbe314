import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// Ticks the fee definitions that apply to the tab. Done answers the ticked active definitions in
// their stored order; cancel, the close button and Escape answer nothing.
Popup {
    id: sheet
    objectName: "feesSheet"
    signal finished(var answer)
    property var model
    property var answer

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(720, (Overlay.overlay ? Overlay.overlay.width : 816) - 96)
    height: Math.min(600, (Overlay.overlay ? Overlay.overlay.height : 664) - 64)
    onClosed: finished(answer)
    // The sheet shows first and reads the definitions after its first frame.
    onOpened: { doneButton.forceActiveFocus(); Qt.callLater(() => sheet.model.load()) }

    background: Rectangle { radius: 16; color: "white" }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Rectangle {
                implicitWidth: 40; implicitHeight: 40; radius: 10
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
                Text { anchors.centerIn: parent; text: "%"; color: Theme.primary; font.pixelSize: 20; font.bold: true }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text { Layout.fillWidth: true; text: S.applyFees; font.pixelSize: 18; font.bold: true; horizontalAlignment: Text.AlignLeft }
                Text { Layout.fillWidth: true; text: S.selectFees; color: "#6B7280"; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight }
            }
            AbstractButton {
                objectName: "feesSheet.close"
                implicitWidth: 36; implicitHeight: 36
                focusPolicy: Qt.NoFocus
                onClicked: sheet.close()
                contentItem: Text { text: "\u2715"; font.pixelSize: 18; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#E5E7EB" }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: sheet.model.loading; visible: running }
            Column {
                anchors.centerIn: parent
                visible: !sheet.model.loading && sheet.model.fees.length === 0
                spacing: 10
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 56; height: 56; radius: 28; color: "#F3F4F6"
                    Text { anchors.centerIn: parent; text: "%"; font.pixelSize: 24; color: "#9CA3AF" }
                }
                Text { objectName: "feesSheet.empty"; text: S.noFeesConfigured; color: "#6B7280" }
            }
            ListView {
                id: list
                objectName: "feesSheet.list"
                anchors.fill: parent
                anchors.margins: 16
                visible: !sheet.model.loading
                clip: true
                spacing: 8
                model: sheet.model.fees
                ScrollBar.vertical: ScrollBar {}
                delegate: AbstractButton {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: "feesSheet.card" + index
                    width: list.width
                    implicitHeight: 64
                    focusPolicy: Qt.StrongFocus
                    onClicked: sheet.model.toggle(modelData.id)
                    Keys.onSpacePressed: clicked()
                    background: Rectangle {
                        radius: 12
                        color: card.modelData.picked ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08) : "white"
                        border.width: card.modelData.picked || card.activeFocus ? 2 : 1
                        border.color: card.modelData.picked ? Theme.primary : "#E5E7EB"
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        CheckBox {
                            Layout.leftMargin: 8
                            checked: card.modelData.picked
                            focusPolicy: Qt.NoFocus
                            onClicked: sheet.model.toggle(card.modelData.id)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text { Layout.fillWidth: true; text: card.modelData.name; font.bold: true; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
                            Text { objectName: "feesSheet.description" + card.index; Layout.fillWidth: true; text: card.modelData.description; color: "#6B7280"; horizontalAlignment: Text.AlignLeft }
                        }
                        Row {
                            Layout.rightMargin: 12
                            spacing: 6
                            Repeater {
                                model: card.modelData.tags
                                delegate: Rectangle {
                                    required property var modelData
                                    width: tagText.implicitWidth + 14
                                    height: 22
                                    radius: 11
                                    color: Qt.rgba(modelData.colour.r, modelData.colour.g, modelData.colour.b, 0.12)
                                    border.color: Qt.rgba(modelData.colour.r, modelData.colour.g, modelData.colour.b, 0.30)
                                    Text { id: tagText; anchors.centerIn: parent; text: parent.modelData.label; color: parent.modelData.colour; font.pointSize: 10; font.bold: true }
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#E5E7EB" }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Text { objectName: "feesSheet.count"; text: sheet.model.pickedCount + " " + S.selected; color: "#374151" }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "feesSheet.cancel"
                text: S.cancel
                flat: true
                onClicked: sheet.close()
            }
            Button {
                id: doneButton
                objectName: "feesSheet.done"
                text: S.done
                highlighted: true
                onClicked: { sheet.answer = true; sheet.close() }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
}
