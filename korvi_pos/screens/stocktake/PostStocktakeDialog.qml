import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Stocktake

// The plan of a stocktake post and its answer. Rules are PostStocktakeDialogState's: it opens and
// closes the dialog, and Confirm answers once.
Popup {
    id: dialog
    objectName: "postStocktakeDialog"
    property PostStocktakeDialogState plan: null

    visible: plan !== null && plan.open
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.NoAutoClose
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(440, (parent ? parent.width : 480) - 40)
    background: Rectangle { radius: 16; color: "white" }
    onOpened: confirmButton.forceActiveFocus()

    component Figure: RowLayout {
        property string label
        property string value
        property color tone: Theme.bodyText
        Layout.fillWidth: true
        Text { Layout.fillWidth: true; text: parent.label; font.family: Theme.fontFamily; color: Theme.bodyText }
        Text { text: parent.value; color: parent.tone; font.family: Theme.fontFamily; font.bold: true; LayoutMirroring.enabled: false }
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 10
        Keys.onEscapePressed: if (dialog.plan) dialog.plan.cancel()
        Keys.onReturnPressed: if (dialog.plan) dialog.plan.confirm()
        Keys.onEnterPressed: if (dialog.plan) dialog.plan.confirm()

        Text { Layout.margins: 16; Layout.bottomMargin: 0; text: S.postAdjustments; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText }

        ColumnLayout {
            objectName: "postStocktake.figures"
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            visible: dialog.plan && dialog.plan.hasAdjustments
            Figure { objectName: "postStocktake.count"; label: S.variance; value: dialog.plan ? String(dialog.plan.adjustmentCount) : "" }
            Figure { objectName: "postStocktake.up"; label: "+"; value: dialog.plan ? String(dialog.plan.positiveCount) : ""; tone: "#2E7D32" }
            Figure { objectName: "postStocktake.down"; label: "\u2212"; value: dialog.plan ? String(dialog.plan.negativeCount) : ""; tone: "#C62828" }
            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.outline }
            Figure { objectName: "postStocktake.net"; label: S.netVariance; value: dialog.plan ? dialog.plan.netText : ""; tone: dialog.plan && dialog.plan.netNegative ? "#C62828" : "#2E7D32" }
            Text { objectName: "postStocktake.noEntry"; visible: dialog.plan && dialog.plan.showNoEntryLine; text: "\u24D8 " + S.inventoryAdjustment; font.family: Theme.fontFamily; color: Theme.secondaryText }
        }
        Text {
            objectName: "postStocktake.noVariances"
            Layout.leftMargin: 16; Layout.rightMargin: 16
            visible: dialog.plan && !dialog.plan.hasAdjustments
            text: "\u2714 " + S.noVariances; color: "#2E7D32"; font.family: Theme.fontFamily
        }
        Rectangle {
            objectName: "postStocktake.moved"
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            visible: dialog.plan && dialog.plan.movedCount > 0
            implicitHeight: movedText.implicitHeight + 16
            radius: 8; color: "#FFF3E0"; border.color: "#FB8C00"
            Text { id: movedText; anchors.fill: parent; anchors.margins: 8; wrapMode: Text.Wrap; text: dialog.plan ? dialog.plan.movedWarning : ""; color: "#E65100"; font.family: Theme.fontFamily }
        }
        BusyIndicator { objectName: "postStocktake.progress"; Layout.alignment: Qt.AlignHCenter; visible: running; running: dialog.plan !== null && dialog.plan.busy }
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 16
            Item { Layout.fillWidth: true }
            Button { objectName: "postStocktake.cancel"; text: S.cancel; enabled: dialog.plan && !dialog.plan.busy; font.family: Theme.fontFamily; onClicked: dialog.plan.cancel() }
            Button { id: confirmButton; objectName: "postStocktake.confirm"; text: S.confirm; highlighted: true; enabled: dialog.plan && dialog.plan.canConfirm; font.family: Theme.fontFamily; onClicked: dialog.plan.confirm() }
        }
    }
}
