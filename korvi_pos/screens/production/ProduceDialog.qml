import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Production

// A manual production run: the quantity, Produce, and any refusal in a box that can be copied.
// Rules are ProduceDialogState's; a click outside never closes it.
Popup {
    id: dialog
    objectName: "produceDialog"
    property QtObject provider: null
    property int row: -1
    signal finished(int row, bool posted)

    function openFor(itemId, unitCost, rowIndex) {
        row = rowIndex;
        run.reset();
        run.itemId = itemId;
        run.unitCost = unitCost;
        open();
    }
    function runProduce() { if (run.produce()) { dialog.close(); dialog.finished(dialog.row, true); } }

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.NoAutoClose
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(480, (parent ? parent.width : 520) - 40)
    height: Math.min(implicitHeight, (parent ? parent.height : 640) - 40)
    background: Rectangle { radius: 16; color: "white" }
    onOpened: qty.forceActiveFocus()

    ProduceDialogState {
        id: run
        objectName: "produceState"
        appProvider: dialog.provider
    }

    contentItem: ScrollView {
        clip: true
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true
            spacing: 12
            Text { Layout.fillWidth: true; Layout.margins: 16; Layout.bottomMargin: 0; horizontalAlignment: Text.AlignLeft; text: run.title; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText; elide: Text.ElideRight }
            Rectangle {
                Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
                implicitHeight: 44; radius: 8; color: "#E8F5E9"
                RowLayout {
                    anchors.fill: parent; anchors.margins: 12
                    Text { Layout.fillWidth: true; text: S.unitCost; font.family: Theme.fontFamily; color: "#1B5E20" }
                    Text { objectName: "produce.unitCost"; text: run.unitCostText; font.bold: true; color: "#1B5E20"; LayoutMirroring.enabled: false }
                }
            }
            TextField {
                id: qty
                objectName: "produce.qty"
                Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
                placeholderText: S.qtyToProduce
                text: run.qtyText
                enabled: !run.busy
                LayoutMirroring.enabled: false
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9.]*/ }
                font.family: Theme.fontFamily
                onTextEdited: run.qtyText = text
                Keys.onReturnPressed: dialog.runProduce()
                Keys.onEnterPressed: dialog.runProduce()
            }
            Rectangle {
                objectName: "produce.errorBox"
                Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
                visible: run.errorText !== ""
                implicitHeight: errorText.implicitHeight + 16
                radius: 8; color: "#FFEBEE"; border.color: "#E53935"
                TextEdit { id: errorText; objectName: "produce.error"; anchors.fill: parent; anchors.margins: 8; readOnly: true; selectByMouse: true; wrapMode: Text.Wrap; text: run.errorText; color: "#B71C1C"; font.family: Theme.fontFamily }
            }
            RowLayout {
                Layout.fillWidth: true; Layout.margins: 16
                Item { Layout.fillWidth: true }
                Button { objectName: "produce.cancel"; text: S.cancel; enabled: !run.busy; font.family: Theme.fontFamily; onClicked: { dialog.close(); dialog.finished(dialog.row, false); } }
                Button {
                    objectName: "produce.run"
                    enabled: !run.busy
                    text: (run.busy ? "… " : "\u25B6 ") + S.produceBtn
                    font.family: Theme.fontFamily
                    palette.button: "#E65100"; palette.buttonText: "white"
                    onClicked: dialog.runProduce()
                }
            }
        }
    }
}
