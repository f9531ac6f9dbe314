import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Documents

// A credit note (kind "credit": lower unit prices) or a debit note (kind "debit": higher ones)
// against one stored sale. `notify` carries the dialog's messages; `noted` says a note was stored,
// so that the list behind shows it.
Popup {
    id: dialog
    property alias kind: noteState.kind
    property alias saleId: noteState.saleId
    readonly property alias rules: noteState
    signal notify(string text, bool isError)
    signal noted()

    PriceNoteState {
        id: noteState
        objectName: "priceNoteState"
        provider: appProvider
        onMessageShown: dialog.notify(message, messageIsError)
        onStored: { dialog.close(); dialog.noted(); }
    }

    readonly property bool credit: noteState.isCredit
    readonly property string title: S.create(credit ? S.creditNote : S.debitNote)

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, (Overlay.overlay ? Overlay.overlay.width : 600) - 40)
    height: Math.min(720, (Overlay.overlay ? Overlay.overlay.height : 760) - 40)
    padding: 20
    background: Rectangle { radius: 16; color: "white" }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 12
        Keys.onReturnPressed: (event) => { if (!reasonField.activeFocus) noteState.confirm(); else event.accepted = false; }
        Keys.onEnterPressed: noteState.confirm()

        Text { objectName: "noteTitle"; text: dialog.title; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            ColumnLayout {
                width: parent.width
                spacing: 10

                Rectangle {
                    objectName: "noteInfo"
                    Layout.fillWidth: true
                    implicitHeight: info.implicitHeight + 20
                    radius: 10
                    color: "#EEF2FF"
                    ColumnLayout {
                        id: info
                        anchors { fill: parent; margins: 10 }
                        Text { text: S.originalAmount + ": " + noteState.invoiceNo; font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true; color: Theme.bodyText }
                        FigureRow { label: S.total; amount: noteState.money(noteState.saleTotal) }
                        FigureRow { label: S.tax; amount: noteState.money(noteState.saleTax) }
                        Text {
                            objectName: "creditLimitText"
                            visible: dialog.credit
                            text: S.creditAvailable(noteState.money(noteState.creditLimit))
                            font.family: Theme.fontFamily; font.pixelSize: 13; color: "#8A4E05"
                        }
                    }
                }

                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: dialog.credit ? S.creditHeading : S.debitHeading
                    font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true; color: Theme.bodyText
                }

                Repeater {
                    model: noteState.lines
                    delegate: Rectangle {
                        id: card
                        required property var modelData
                        readonly property var figures: noteState.lineFigures[modelData.unit] || ({})
                        Layout.fillWidth: true
                        implicitHeight: cardRow.implicitHeight + 20
                        radius: 10
                        border.color: Theme.outline
                        RowLayout {
                            id: cardRow
                            anchors { fill: parent; margins: 10 }
                            spacing: 10
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text { Layout.fillWidth: true; elide: Text.ElideRight; text: card.modelData.name; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.bodyText }
                                Text { text: S.qty + ": " + card.modelData.qty + " " + card.modelData.unitName; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                                Row {
                                    spacing: 4
                                    Text { text: (dialog.credit ? S.originalPrice : S.originalAmount) + ": "; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.bodyText }
                                    AmountText { amount: card.modelData.price; size: 12 }
                                }
                                // What earlier returns and notes left of the line to credit.
                                Text {
                                    objectName: "creditLeft_" + card.modelData.unit
                                    visible: dialog.credit
                                    text: S.creditLeftOnLine(card.figures.left || "", card.figures.leftVat || "")
                                    font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.secondaryText
                                }
                            }
                            ColumnLayout {
                                spacing: 2
                                Text { text: S.newPrice; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                                TextField {
                                    objectName: "newPrice_" + card.modelData.unit
                                    Layout.preferredWidth: 140
                                    placeholderText: card.modelData.price
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    text: card.figures.text || ""
                                    onTextEdited: noteState.setPriceText(card.modelData.unit, text)
                                    onAccepted: noteState.confirm()
                                }
                                Text {
                                    objectName: "priceError_" + card.modelData.unit
                                    visible: (card.figures.error || "").length > 0
                                    text: card.figures.error || ""
                                    font.family: Theme.fontFamily; font.pixelSize: 11; color: "#B3261E"
                                }
                                Row {
                                    visible: (card.figures.chip || "").length > 0
                                    spacing: 4
                                    Text { text: (dialog.credit ? S.noteCreditChip : S.noteDebitChip) + ": "; font.family: Theme.fontFamily; font.pixelSize: 11; color: "#0E7C5A" }
                                    AmountText { objectName: "noteChip_" + card.modelData.unit; amount: card.figures.chip || ""; size: 11; tint: "#0E7C5A" }
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "noteSummary"
                    visible: noteState.noteTotal > 0
                    Layout.fillWidth: true
                    implicitHeight: summary.implicitHeight + 20
                    radius: 10
                    color: "#F0FDF4"
                    ColumnLayout {
                        id: summary
                        anchors { fill: parent; margins: 10 }
                        Text { text: dialog.credit ? S.creditSummary : S.debitSummary; font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true; color: Theme.bodyText }
                        FigureRow { label: S.subtotal; amount: noteState.money(noteState.noteSubtotal) }
                        FigureRow { label: S.tax; amount: noteState.money(noteState.noteTax) }
                        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.outline }
                        FigureRow {
                            objectName: "noteTotalRow"
                            label: (dialog.credit ? S.totalCredit : S.totalAdditional).replace(/:$/, "")
                            amount: noteState.money(noteState.noteTotal)
                            tint: dialog.credit ? "#0E7C5A" : Theme.bodyText
                            bold: true
                        }
                        FigureRow {
                            visible: !dialog.credit
                            label: S.noteNewTotal.replace(/:$/, "")
                            amount: noteState.money(noteState.newTotal)
                            tint: "#0E7C5A"
                            bold: true
                        }
                    }
                }

                Text { text: dialog.credit ? S.creditReasonLabel : S.debitReasonLabel; font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.bodyText }
                TextArea {
                    id: reasonField
                    objectName: "noteReason"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 56
                    wrapMode: TextEdit.Wrap
                    text: noteState.reason
                    placeholderText: S.noteReasonRequired
                    onTextChanged: if (text !== noteState.reason) noteState.reason = text
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: noteState.reasonChoices
                        delegate: Button {
                            objectName: "noteReasonChoice" + index
                            required property string modelData
                            required property int index
                            text: modelData
                            flat: true
                            onClicked: noteState.reason = modelData
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Item { Layout.fillWidth: true }
            Button { objectName: "noteCancel"; text: S.cancel; flat: true; onClicked: dialog.close() }
            Button {
                objectName: "noteConfirm"
                enabled: noteState.canConfirm
                highlighted: true
                text: noteState.processing ? "\u2026" : dialog.title
                onClicked: noteState.confirm()
            }
        }
    }
}
