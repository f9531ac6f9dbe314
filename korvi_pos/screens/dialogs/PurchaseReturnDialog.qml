import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Documents

// Sends goods of one stored purchase back to the supplier: the whole remainder or chosen
// quantities of chosen lines. `returned` follows a stored return; `notify` carries the messages.
Popup {
    id: dialog
    objectName: "purchaseReturnDialog"
    property alias purchaseId: returnState.purchaseId
    readonly property alias rules: returnState
    signal notify(string text, bool isError)
    signal returned()

    PurchaseReturnState {
        id: returnState
        objectName: "purchaseReturnState"
        provider: appProvider
        onMessageShown: dialog.notify(message, messageIsError)
        onStored: { dialog.close(); dialog.returned(); }
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(800, (Overlay.overlay ? Overlay.overlay.width : 840) - 40)
    height: Math.min(900, (Overlay.overlay ? Overlay.overlay.height : 940) - 40)
    padding: 0
    background: Rectangle { radius: 16; color: "white" }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 500; easing.type: Easing.InOutQuad }
        NumberAnimation { property: "scale"; from: 0.7; to: 1; duration: 500; easing.type: Easing.OutElastic }
    }

    component InfoItem: Text {
        property string label
        property string value
        Layout.fillWidth: true
        text: label + " : " + value
        elide: Text.ElideRight
        font.family: Theme.fontFamily; font.pixelSize: 13
        color: Theme.bodyText
    }
    component OptionCard: Rectangle {
        property string label
        property string icon
        property bool chosen
        signal tapped()
        Layout.fillWidth: true
        implicitHeight: 70
        radius: 12
        color: chosen ? "#FFF1E6" : "white"
        border.width: chosen ? 2 : 1
        border.color: chosen ? "#C2410C" : Theme.outline
        Behavior on color { ColorAnimation { duration: 300 } }
        Row {
            anchors.centerIn: parent
            spacing: 10
            Text { text: icon; font.pixelSize: 22; color: chosen ? "#C2410C" : "#5C6880" }
            Text { text: label; font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true; color: chosen ? "#C2410C" : Theme.bodyText }
        }
        MouseArea { anchors.fill: parent; onClicked: parent.tapped() }
    }
    component SummaryRow: RowLayout {
        property string label
        property string value
        property bool isTotal: false
        Layout.fillWidth: true
        Text { text: label; font.family: Theme.fontFamily; font.pixelSize: isTotal ? 16 : 13; font.bold: isTotal; color: Theme.bodyText }
        Item { Layout.fillWidth: true }
        Text { text: value; LayoutMirroring.enabled: false; font.family: Theme.fontFamily; font.pixelSize: isTotal ? 16 : 13; font.bold: isTotal; color: isTotal ? "#C2410C" : Theme.bodyText }
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 72
            radius: 16
            color: "#C2410C"
            RowLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                Text { text: "\u21B6"; color: "white"; font.pixelSize: 26 }
                Text { objectName: "purchaseReturnTitle"; text: S.processReturn; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true }
                Rectangle {
                    radius: 10
                    color: "#33FFFFFF"
                    implicitWidth: chip.implicitWidth + 16
                    implicitHeight: 26
                    Text { id: chip; anchors.centerIn: parent; text: S.invoiceNo + ": " + (returnState.info.invoiceNo || ""); color: "white"; font.family: Theme.fontFamily; font.pixelSize: 12 }
                }
                Item { Layout.fillWidth: true }
                ToolButton { objectName: "purchaseReturnClose"; text: "\u2715"; palette.buttonText: "white"; onClicked: dialog.close() }
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            ColumnLayout {
                width: parent.width
                spacing: 14

                GridLayout {
                    Layout.fillWidth: true
                    Layout.margins: 16
                    columns: 2
                    columnSpacing: 16
                    InfoItem { label: S.supplier; value: returnState.info.supplierName || "" }
                    InfoItem { label: S.date; value: returnState.info.date || "" }
                    InfoItem { label: S.totalPrice; value: returnState.info.totalText || "" }
                    InfoItem { label: S.paymentMethod; value: returnState.info.paymentLabelKey ? S[returnState.info.paymentLabelKey] : "" }
                }

                Text {
                    objectName: "purchaseFullyReturned"
                    visible: returnState.nothingLeft
                    Layout.leftMargin: 16
                    text: "\u2714  " + S.invoiceFullyReturned
                    font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: "#0E7C5A"
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16; Layout.rightMargin: 16
                    spacing: 12
                    OptionCard {
                        objectName: "fullReturnOption"
                        label: S.fullReturn; icon: "\u21B6"
                        chosen: returnState.fullReturn
                        onTapped: returnState.fullReturn = true
                    }
                    OptionCard {
                        objectName: "partialReturnOption"
                        label: S.partialReturn; icon: "\u2611"
                        chosen: !returnState.fullReturn
                        onTapped: returnState.fullReturn = false
                    }
                }

                Text {
                    visible: !returnState.fullReturn
                    Layout.leftMargin: 16
                    text: S.selectReturnItems
                    font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.bodyText
                }
                ListView {
                    id: itemList
                    objectName: "purchaseReturnItems"
                    visible: !returnState.fullReturn
                    Layout.fillWidth: true
                    Layout.leftMargin: 16; Layout.rightMargin: 16
                    Layout.preferredHeight: 280
                    clip: true
                    spacing: 8
                    model: returnState.lines
                    delegate: Rectangle {
                        id: tile
                        required property var modelData
                        readonly property var figures: returnState.lineFigures[modelData.unit] || ({})
                        objectName: "returnLine_" + modelData.position
                        width: itemList.width
                        height: 76
                        radius: 10
                        color: figures.selected ? "#FFF7ED" : "white"
                        border.width: figures.selected ? 2 : 1
                        border.color: figures.selected ? "#C2410C" : Theme.outline
                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: 10
                            spacing: 10
                            Rectangle {
                                width: 28; height: 28; radius: 14
                                color: "#F3F4F6"
                                Text { anchors.centerIn: parent; text: tile.modelData.position; font.family: Theme.fontFamily }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text { Layout.fillWidth: true; elide: Text.ElideRight; text: tile.modelData.name; font.family: Theme.fontFamily; font.bold: true; color: Theme.bodyText }
                                Text { text: tile.modelData.unitName + " \u2022 " + tile.modelData.priceText; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                                Text {
                                    objectName: "remaining"
                                    text: S.remaining + ": " + (tile.figures.remainingText || "") + " / " + tile.modelData.boughtText
                                    font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText
                                }
                            }
                            RowLayout {
                                Layout.preferredWidth: 140
                                spacing: 2
                                ToolButton { objectName: "minus"; text: "\u2212"; enabled: !!tile.figures.canMinus; onClicked: returnState.step(tile.modelData.unit, -1) }
                                TextField {
                                    objectName: "qtyField"
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignHCenter
                                    // What the state holds, shown again whenever it changes but while it is typed into.
                                    readonly property string held: tile.figures.text || "0.0"
                                    Component.onCompleted: text = held
                                    onHeldChanged: if (!activeFocus) text = held
                                    validator: RegularExpressionValidator { regularExpression: /^\d*\.?\d*$/ }
                                    onEditingFinished: text = held
                                    onTextEdited: {
                                        const kept = returnState.setQuantityText(tile.modelData.unit, text);
                                        // A refused digit, or more than remains, leaves the field as the state holds it.
                                        if (Number(text) !== Number(kept)) text = kept;
                                    }
                                }
                                ToolButton { objectName: "plus"; text: "+"; enabled: !!tile.figures.canPlus; onClicked: returnState.step(tile.modelData.unit, 1) }
                            }
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.margins: 16
                    implicitHeight: summary.implicitHeight + 24
                    radius: 12
                    color: "#F6F4EF"
                    ColumnLayout {
                        id: summary
                        anchors { fill: parent; margins: 12 }
                        spacing: 6
                        Text { text: "\u2211  " + S.returnSummary; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.bodyText }
                        SummaryRow { label: S.subtotal; value: returnState.subtotalText }
                        SummaryRow { label: S.tax; value: returnState.taxText }
                        SummaryRow { label: S.discount; value: "-" + returnState.discountText }
                        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.outline }
                        SummaryRow { objectName: "returnTotal"; label: S.totalReturnAmount; value: returnState.totalText; isTotal: true }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Button {
                objectName: "purchaseReturnCancel"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                enabled: !returnState.processing
                text: S.cancel
                font.family: Theme.fontFamily
                onClicked: dialog.close()
            }
            Button {
                objectName: "purchaseReturnConfirm"
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                enabled: returnState.canConfirm
                text: returnState.processing ? S.processing : S.processReturn
                font.family: Theme.fontFamily
                font.bold: true
                highlighted: true
                onClicked: returnState.confirm()
            }
        }
    }
}
