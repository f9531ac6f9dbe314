import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The warning shown when a purchase line's goods may expire before they sell. Continue answers
// true; cancel, Escape and a click outside answer false.
Popup {
    id: dialog
    objectName: "expiryWarningDialog"
    signal finished(var answer)

    property string title
    property string itemLine
    property string unitLine
    property string purchaseQuantityLine
    property string inventoryImpactLine
    property string currentStockLine
    property string newTotalLine
    property string expiryLine
    property string daysLine
    property string note
    property bool urgent: false
    property string cancelLabel
    property string continueLabel
    property bool answer: false
    readonly property color dateColour: urgent ? "#c62828" : "#ef6c00"

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: 460
    padding: 24

    onClosed: finished(answer)

    background: Rectangle { radius: 12; color: "white" }

    contentItem: ColumnLayout {
        // A popup does not inherit the root view's mirroring.
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 10
        RowLayout {
            spacing: 10
            Text { text: "\u26A0"; color: "#ef6c00"; font.pixelSize: 28 }
            Text {
                Layout.fillWidth: true
                text: dialog.title
                font.pixelSize: 20
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Text { Layout.fillWidth: true; text: dialog.itemLine; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft }
        Text { Layout.fillWidth: true; text: dialog.unitLine; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: box.implicitHeight + 20
            radius: 8
            color: "#fff8e1"
            ColumnLayout {
                id: box
                anchors.fill: parent
                anchors.margins: 10
                spacing: 4
                Text { Layout.fillWidth: true; text: dialog.purchaseQuantityLine; horizontalAlignment: Text.AlignLeft }
                Text { Layout.fillWidth: true; text: dialog.inventoryImpactLine; horizontalAlignment: Text.AlignLeft }
                Text { Layout.fillWidth: true; text: dialog.currentStockLine; horizontalAlignment: Text.AlignLeft }
                Text { Layout.fillWidth: true; text: dialog.newTotalLine; font.bold: true; horizontalAlignment: Text.AlignLeft }
            }
        }
        Text {
            objectName: "expiryLine"
            Layout.fillWidth: true
            text: dialog.expiryLine
            color: dialog.dateColour
            horizontalAlignment: Text.AlignLeft
        }
        Text { Layout.fillWidth: true; text: dialog.daysLine; color: dialog.dateColour; horizontalAlignment: Text.AlignLeft }
        Text { Layout.fillWidth: true; text: dialog.note; wrapMode: Text.Wrap; color: "#616161"; horizontalAlignment: Text.AlignLeft }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "expiryCancel"
                text: dialog.cancelLabel
                onClicked: { dialog.answer = false; dialog.close() }
            }
            Button {
                objectName: "expiryContinue"
                text: dialog.continueLabel
                highlighted: true
                onClicked: { dialog.answer = true; dialog.close() }
            }
        }
    }
}
