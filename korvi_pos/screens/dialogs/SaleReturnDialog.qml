import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Documents

// Takes goods of one stored sale back: the whole sale or chosen quantities of chosen lines.
// `returned` follows a stored return (the list reloads); `notify` carries the dialog's messages.
Popup {
    id: dialog
    property alias saleId: returnState.saleId
    readonly property alias rules: returnState
    signal notify(string text, bool isError)
    signal returned()

    SaleReturnState {
        id: returnState
        objectName: "saleReturnState"
        provider: appProvider
        onMessageShown: dialog.notify(message, messageIsError)
        onStored: { dialog.close(); dialog.returned(); }
    }

    modal: true
    focus: true
    closePolicy: returnState.processing ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    anchors.centerIn: Overlay.overlay
    width: Math.min(620, (Overlay.overlay ? Overlay.overlay.width : 660) - 40)
    height: Math.min(720, (Overlay.overlay ? Overlay.overlay.height : 760) - 40)
    padding: 0
    background: Rectangle { radius: 16; color: "white" }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 400 }
        NumberAnimation { property: "scale"; from: 0.8; to: 1; duration: 400; easing.type: Easing.OutElastic }
    }
    onOpened: reasonField.forceActiveFocus()

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 0
        Keys.onReturnPressed: (event) => { if (!reasonField.activeFocus) returnState.confirm(); else event.accepted = false; }
        Keys.onEnterPressed: returnState.confirm()

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 84
            radius: 16
            color: "#B3261E"
            RowLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                Text { text: "\u21B6"; color: "white"; font.pixelSize: 26 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text { objectName: "returnTitle"; text: S.processReturn; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true }
                    Text { text: S.invoiceNo + " #" + returnState.invoiceNo; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 12 }
                    Row {
                        spacing: 4
                        Text { text: S.originalAmount + ": "; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 12 }
                        AmountText { amount: returnState.money(returnState.saleTotal); tint: "white"; size: 12 }
                    }
                }
                BusyIndicator { visible: returnState.processing; running: visible; implicitWidth: 28; implicitHeight: 28 }
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            ColumnLayout {
                width: parent.width
                spacing: 12
                anchors.margins: 16

                BusyIndicator { visible: returnState.loading; running: visible; Layout.alignment: Qt.AlignHCenter }

                ColumnLayout {
                    objectName: "fullyReturnedView"
                    visible: !returnState.loading && returnState.allReturned
                    Layout.fillWidth: true
                    Layout.margins: 16
                    Text { Layout.alignment: Qt.AlignHCenter; text: "\u2714"; color: "#0E7C5A"; font.pixelSize: 40 }
                    Text { Layout.alignment: Qt.AlignHCenter; text: S.invoiceFullyReturned; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true; color: Theme.bodyText }
                    Text { Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap; text: S.noMoreReturnsAllowed; font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.secondaryText }
                }

                ColumnLayout {
                    visible: !returnState.loading && !returnState.allReturned
                    Layout.fillWidth: true
                    Layout.margins: 16
                    spacing: 12

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: original.implicitHeight + 24
                        radius: 10
                        color: "#F6F4EF"
                        ColumnLayout {
                            id: original
                            anchors { fill: parent; margins: 12 }
                            Text { text: S.originalSaleDetails; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.bodyText }
                            FigureRow { label: S.subtotal; amount: returnState.money(returnState.originalSubtotal) }
                            FigureRow { label: S.tax; amount: returnState.money(returnState.saleTax) }
                            FigureRow { visible: returnState.saleDiscount > 0; label: S.discount; amount: "-" + returnState.money(returnState.saleDiscount) }
                            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.outline }
                            FigureRow { label: S.total; amount: returnState.money(returnState.saleTotal); bold: true }
                            Text {
                                objectName: "refundLimitText"
                                visible: Math.abs(returnState.refundLimit - returnState.saleTotal) >= 0.005
                                text: S.refundAvailable(returnState.money(returnState.refundLimit))
                                font.family: Theme.fontFamily; font.pixelSize: 13; color: "#8A4E05"
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 64
                        radius: 10
                        color: "#FFF7ED"
                        RowLayout {
                            anchors { fill: parent; margins: 12 }
                            Rectangle {
                                width: 32; height: 32; radius: 16
                                color: returnState.fullReturn ? "#C2410C" : "#E5E7EB"
                                Text { anchors.centerIn: parent; text: returnState.fullReturn ? "\u2714" : "\u25CB"; color: returnState.fullReturn ? "white" : "#6B7280" }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Text { text: S.fullReturn; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.bodyText }
                                Text { text: S.returnAllItems; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                            }
                            Switch {
                                objectName: "fullReturnSwitch"
                                checked: returnState.fullReturn
                                onToggled: returnState.fullReturn = checked
                            }
                        }
                    }

                    Text { visible: !returnState.fullReturn; text: S.selectItemsToReturn; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.bodyText }

                    Repeater {
                        model: returnState.fullReturn ? [] : returnState.lines
                        delegate: Rectangle {
                            id: tile
                            required property var modelData
                            required property int index
                            readonly property var figures: returnState.lineFigures[modelData.unit] || ({})
                            Layout.fillWidth: true
                            implicitHeight: tileRow.implicitHeight + 20
                            radius: 10
                            border.color: Theme.outline
                            opacity: 0
                            NumberAnimation on opacity { from: 0; to: 1; duration: 200 + 100 * tile.index; running: true }
                            RowLayout {
                                id: tileRow
                                anchors { fill: parent; margins: 10 }
                                spacing: 10
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text { text: tile.modelData.name; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.bodyText; elide: Text.ElideRight; Layout.fillWidth: true }
                                    Text { text: S.unit + ": " + tile.modelData.unitName; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                                    Text { text: S.sold + ": " + tile.modelData.sold + " @ " + tile.modelData.price; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.bodyText }
                                    Row {
                                        spacing: 4
                                        Text { text: S.totalPrice + ": "; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                                        AmountText { objectName: "lineTotal_" + tile.modelData.unit; amount: tile.modelData.lineTotal; size: 12 }
                                    }
                                }
                                ColumnLayout {
                                    spacing: 2
                                    Text { text: S.returnQty; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                                    TextField {
                                        objectName: "returnQty_" + tile.modelData.unit
                                        Layout.preferredWidth: 110
                                        horizontalAlignment: Text.AlignHCenter
                                        placeholderText: "0"
                                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                                        text: tile.figures.text || ""
                                        onTextEdited: {
                                            const shown = returnState.setQuantityText(tile.modelData.unit, text);
                                            if (shown !== text) { text = shown; cursorPosition = shown.length; }
                                        }
                                        onAccepted: returnState.confirm()
                                    }
                                    Text { text: S.max + ": " + tile.figures.remaining; font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.secondaryText }
                                    Row {
                                        visible: tile.figures.selected > 0
                                        spacing: 4
                                        Text { text: S.returnType + ": "; font.family: Theme.fontFamily; font.pixelSize: 11; color: "#B3261E" }
                                        AmountText { amount: tile.figures.returnAmount || ""; size: 11; tint: "#B3261E" }
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        objectName: "returnSummary"
                        visible: returnState.returnTotal > 0
                        Layout.fillWidth: true
                        implicitHeight: summary.implicitHeight + 24
                        radius: 10
                        color: "#F0FDF4"
                        ColumnLayout {
                            id: summary
                            anchors { fill: parent; margins: 12 }
                            Text { text: S.returnSummary; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.bodyText }
                            FigureRow { label: S.returnSubtotal; amount: returnState.money(returnState.returnSubtotal) }
                            FigureRow { label: S.returnTax; amount: returnState.money(returnState.returnTax) }
                            FigureRow { visible: returnState.returnDiscount > 0; label: S.returnDiscount; amount: "-" + returnState.money(returnState.returnDiscount) }
                            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.outline }
                            FigureRow { objectName: "returnTotalRow"; label: S.totalReturnAmount; amount: returnState.money(returnState.returnTotal); tint: "#0E7C5A"; bold: true }
                            Row {
                                spacing: 6
                                Text { text: "\u25A3 " + S.customerRefund + ": "; font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.bodyText }
                                AmountText { amount: returnState.money(returnState.returnTotal); bold: true }
                            }
                        }
                    }
                }

                ColumnLayout {
                    visible: !returnState.loading && !returnState.allReturned
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Text { text: S.returnReason; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.bodyText }
                    TextArea {
                        id: reasonField
                        objectName: "returnReason"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 72
                        wrapMode: TextEdit.Wrap
                        placeholderText: S.enterReturnReason
                        text: returnState.reason
                        onTextChanged: if (text !== returnState.reason) returnState.reason = text
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10
            Button {
                objectName: "returnCancel"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                enabled: !returnState.processing
                text: S.cancel
                onClicked: dialog.close()
            }
            Button {
                objectName: "returnConfirm"
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                enabled: returnState.canConfirm
                highlighted: true
                text: returnState.processing ? S.processing
                    : "\u21B6 " + S.processReturn + (returnState.returnTotal > 0 ? " (" + returnState.money(returnState.returnTotal) + ")" : "")
                onClicked: returnState.confirm()
            }
        }
    }
}
