import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Finance
import "../../ui_kit"
import "../../../korvi_shared/views"

// Sells or scraps one active asset: mode, day, a sale's proceeds and their account, notes, the
// resulting gain or loss, then one posted disposal. `disposed` answers a posted disposal; the
// close button, Cancel and a tap outside answer nothing. Every rule is the
// FixedAssetDisposalState's.
Popup {
    id: dialog
    objectName: "fixedAssetDisposalDialog"
    property string assetId: ""
    readonly property alias state: rules
    // Set while the defaults screen is open over the page: the dialog comes back when it closes.
    property bool awaitingDefaults: false
    signal disposed()
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(520, parent ? parent.width - 40 : 520)
    height: Math.min(body.implicitHeight + 32, parent ? parent.height - 40 : 760)
    padding: 16

    // Every opening starts afresh on the asset, except the return from the defaults screen.
    property bool resuming: false
    onAboutToShow: {
        if (!resuming) rules.reset()
        resuming = false
    }
    function openDefaults() {
        if (router.resolve("/fixed-assets-defaults") !== "/fixed-assets-defaults") return
        awaitingDefaults = true
        close()
        router.push("/fixed-assets-defaults")
    }

    FixedAssetDisposalState {
        id: rules
        objectName: "fixedAssetDisposalState"
        provider: appProvider
        assetId: dialog.assetId
        onDisposed: {
            dialog.close()
            dialog.disposed()
        }
    }

    Connections {
        target: router
        function onNavigated() {
            if (!dialog.awaitingDefaults || router.currentRoute === "/fixed-assets-defaults") return
            dialog.awaitingDefaults = false
            rules.refreshDefaults()
            dialog.resuming = true
            dialog.open()
        }
    }

    DateRangeDialog {
        id: datePicker
        parent: Overlay.overlay
        singleDay: true
        accept: function(first, last) { return rules.pickDay(first) }
    }

    background: Rectangle { radius: 12; color: "white" }

    contentItem: Flickable {
        contentHeight: body.implicitHeight
        clip: true
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true

        ColumnLayout {
            id: body
            width: dialog.availableWidth
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "disposalTitle"
                    Layout.fillWidth: true
                    text: S.disposeAsset + ": " + rules.assetName
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true
                }
                ToolButton {
                    objectName: "disposalClose"
                    text: "\u2715"
                    enabled: !rules.saving
                    ToolTip.visible: hovered; ToolTip.text: S.cancel
                    onClicked: dialog.close()
                }
            }

            Rectangle {
                objectName: "defaultsBanner"
                visible: rules.defaultsMissing
                Layout.fillWidth: true
                implicitHeight: bannerRow.implicitHeight + 16
                radius: 8; color: "#FFF8E1"; border.color: "#F9A825"
                RowLayout {
                    id: bannerRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 8 }
                    Text { text: "\u26A0"; color: "#F57F17"; font.pixelSize: 18 }
                    Text {
                        Layout.fillWidth: true
                        text: S.fixedAssetsDefaultsNotSet
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font.family: Theme.fontFamily; font.pixelSize: 13
                    }
                    Button {
                        objectName: "openDefaults"
                        flat: true
                        text: S.fixedAssetsDefaults
                        font.family: Theme.fontFamily
                        onClicked: dialog.openDefaults()
                    }
                }
            }

            RowLayout {
                spacing: 8
                Text { text: S.disposalModeLabel; font.family: Theme.fontFamily }
                ModeButton { objectName: "modeSale"; text: S.disposeBySale; selected: rules.mode === "sale"; enabled: !rules.saving; onClicked: rules.chooseMode("sale") }
                ModeButton { objectName: "modeScrap"; text: S.disposeByScrap; selected: rules.mode === "scrap"; enabled: !rules.saving; onClicked: rules.chooseMode("scrap") }
            }

            FieldLabel { text: S.disposalDate }
            Button {
                objectName: "disposalDateBox"
                Layout.preferredWidth: 220
                enabled: !rules.saving
                text: rules.dateText
                font.family: Theme.fontFamily
                onClicked: {
                    datePicker.earliest = rules.earliestDay()
                    datePicker.latest = rules.latestDay()
                    datePicker.openWith(rules.dateText, rules.dateText)
                }
            }

            FieldLabel { visible: rules.mode === "sale"; text: S.proceeds }
            TextField {
                id: proceedsField
                objectName: "proceedsField"
                visible: rules.mode === "sale"
                Layout.preferredWidth: 220
                enabled: !rules.saving
                text: rules.proceedsText
                placeholderText: "0.00"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                horizontalAlignment: Text.AlignRight
                LayoutMirroring.enabled: false
                font.family: Theme.fontFamily
                onTextEdited: {
                    const kept = rules.typeProceeds(text)
                    if (text !== kept) text = kept
                    text = Qt.binding(function() { return rules.proceedsText })
                }
            }

            FieldLabel { visible: rules.mode === "sale"; text: S.proceedsAccount }
            AccountAutocompletePicker {
                objectName: "proceedsAccountPicker"
                visible: rules.mode === "sale"
                Layout.fillWidth: true
                accounts: rules.accounts
                value: rules.proceedsAccount
                enabled: !rules.saving
                onChanged: (account) => rules.chooseProceedsAccount(account && account.id ? account.id : "")
            }

            FieldLabel { text: S.notesLabel }
            TextArea {
                objectName: "disposalNotes"
                Layout.fillWidth: true
                Layout.preferredHeight: 64
                enabled: !rules.saving
                wrapMode: TextEdit.Wrap
                font.family: Theme.fontFamily
                text: rules.notes
                onTextChanged: rules.notes = text
                background: Rectangle { radius: 6; border.color: Theme.outline }
            }

            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.outline }

            SummaryRow { label: S.acquisitionCost; value: rules.costText }
            SummaryRow { label: S.netBookValue; value: rules.bookValueText; bold: true }
            SummaryRow { visible: rules.mode === "sale"; label: S.proceeds; value: rules.proceedsAmountText }
            SummaryRow {
                objectName: "outcomeRow"
                label: rules.outcomeKind === "loss" ? S.lossOnDisposal : S.gainOnDisposal
                value: rules.outcomeText
                bold: rules.outcomeBold
                tint: rules.outcomeTone === "gain" ? "#2E7D32" : rules.outcomeTone === "loss" ? "#C62828" : "#9E9E9E"
            }

            Rectangle {
                objectName: "disposalError"
                visible: rules.error !== ""
                Layout.fillWidth: true
                implicitHeight: errorText.implicitHeight + 16
                radius: 8; color: "#FFEBEE"; border.color: "#C62828"
                Text {
                    id: errorText
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 8 }
                    text: rules.error
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: "#C62828"
                    font.family: Theme.fontFamily
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Button { objectName: "disposalCancel"; text: S.cancel; enabled: !rules.saving; font.family: Theme.fontFamily; onClicked: dialog.close() }
                Button {
                    objectName: "disposalSave"
                    text: rules.saving ? "\u231B" : S.save
                    enabled: rules.canSave
                    highlighted: true
                    font.family: Theme.fontFamily
                    onClicked: rules.confirm()
                }
            }
        }
    }

    component FieldLabel: Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        font.family: Theme.fontFamily; font.pixelSize: 12
        color: Theme.secondaryText
    }

    component ModeButton: Button {
        property bool selected: false
        highlighted: selected
        flat: !selected
        font.family: Theme.fontFamily
    }

    component SummaryRow: RowLayout {
        property string label
        property string value
        property bool bold: false
        property color tint: "#263238"
        Layout.fillWidth: true
        Text { Layout.fillWidth: true; text: parent.label; horizontalAlignment: Text.AlignLeft; font.family: Theme.fontFamily; color: Theme.secondaryText }
        Text { text: parent.value; font.family: Theme.fontFamily; font.bold: parent.bold; color: parent.tint }
    }
}
