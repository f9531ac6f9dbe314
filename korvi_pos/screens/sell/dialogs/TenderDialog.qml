import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import "qrc:/korvi_pos/ui_kit"

// The amount handed over for a "Cash" or "Dual" tender: typed or tapped, with the change or
// the e-payment part as it is typed. Save and Enter answer without printing, Print with it.
SellDialogShell {
    id: dialog
    objectName: "tenderDialog"
    property var model

    readonly property bool cash: model.type === "Cash"
    readonly property color figureColour: model.figureTone === "good" ? "#16A34A"
                                          : model.figureTone === "bad" ? "#DC2626" : Theme.primary

    // A refused entry is selected again, so that the next amount typed replaces it.
    function submit(print) {
        if (model.submit(print)) accept(true);
        else {
            entry.forceActiveFocus();
            entry.selectEverything();
        }
    }

    title: cash ? S.cash : (model.type === "Dual" ? S.dual : model.type)
    // Only a split tender has an e-payment part to speak of.
    subtitle: model.type === "Dual" ? S.ePayment : ""
    icon: cash ? "\u00A4" : (model.type === "Dual" ? "\u21C4" : "\u25AD")
    maxWidth: 600
    maxHeight: 720
    initialFocus: entry
    banner: Component {
        RowLayout {
            Text { text: S.totalPrice; font.pixelSize: 16; color: "#374151" }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "tender.total"
                text: dialog.model.totalText
                color: Theme.primary
                font.pixelSize: 26
                font.bold: true
            }
            RiyalGlyph { size: 20; color: Theme.primary }
        }
    }
    // Inert while the entry cannot be taken (a cash tender short of the total, an empty one).
    primaryAction: SellDialogAction { label: S.print; icon: "\u2399"; available: dialog.model.canSubmit; onTriggered: dialog.submit(true) }
    secondaryAction: SellDialogAction { label: S.save; icon: "\u2713"; available: dialog.model.canSubmit; onTriggered: dialog.submit(false) }

    RowLayout {
        id: columns
        width: parent.width
        spacing: 16
        readonly property bool quick: dialog.model.quicks.length > 0

        ColumnLayout {
            // Three fifths beside the quick amounts, else the whole width.
            Layout.preferredWidth: columns.quick ? (columns.width - columns.spacing) * 0.6 : columns.width
            Layout.alignment: Qt.AlignTop
            spacing: 10

            Text { text: S.cash; color: "#6B7280"; font.pixelSize: 13; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
            TextField {
                id: entry
                objectName: "tender.entry"
                Layout.fillWidth: true
                text: dialog.model.text
                horizontalAlignment: TextInput.AlignHCenter
                font.pixelSize: 28
                font.bold: true
                color: Theme.primary
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                leftPadding: 36; rightPadding: 36
                // The whole entry is selected on focus and on Ctrl+A, so that typing replaces it.
                onActiveFocusChanged: if (activeFocus) selectEverything()
                function selectEverything() {
                    selectAll();
                    dialog.model.selectAll();
                }
                Keys.onPressed: (event) => {
                    if (event.matches(StandardKey.SelectAll)) {
                        selectEverything();
                        event.accepted = true;
                    }
                }
                onTextEdited: {
                    dialog.model.typeText(text);
                    text = dialog.model.text;
                    cursorPosition = text.length;
                }
                Keys.onReturnPressed: dialog.submit(false)
                Keys.onEnterPressed: dialog.submit(false)
                Text { text: "\u00A4"; color: "#9CA3AF"; font.pixelSize: 20; anchors.verticalCenter: parent.verticalCenter; anchors.left: parent.left; anchors.leftMargin: 10 }
                RiyalGlyph { size: 18; color: "#9CA3AF"; anchors.verticalCenter: parent.verticalCenter; anchors.right: parent.right; anchors.rightMargin: 10 }
                Connections {
                    target: dialog.model
                    function onChanged() {
                        if (entry.text !== dialog.model.text) entry.text = dialog.model.text;
                        entry.cursorPosition = entry.text.length;
                    }
                }
            }
            Text {
                objectName: "tender.short"
                visible: dialog.model.shortfallText !== ""
                text: visible ? S.tenderShort(dialog.model.shortfallText) : ""
                color: "#DC2626"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "tender.error"
                visible: dialog.model.errorKey !== ""
                text: dialog.model.errorKey !== "" ? S[dialog.model.errorKey] : ""
                color: "#DC2626"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                Layout.fillWidth: true
                Text { text: dialog.cash ? S.remaining : S.ePayment; font.pixelSize: 15; color: "#374151" }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "tender.figure"
                    visible: dialog.model.figureShown
                    text: dialog.model.figureText
                    color: dialog.figureColour
                    font.pixelSize: 20
                    font.bold: true
                }
                RiyalGlyph { visible: dialog.model.figureShown; size: 16; color: dialog.figureColour }
            }
            KeyPad {
                Layout.fillWidth: true
                onDigit: (value) => { dialog.model.pressDigit(value); entry.forceActiveFocus() }
                onPoint: { dialog.model.pressPoint(); entry.forceActiveFocus() }
                onClear: { dialog.model.clear(); entry.forceActiveFocus() }
            }
        }

        ColumnLayout {
            visible: columns.quick
            Layout.preferredWidth: (columns.width - columns.spacing) * 0.4
            Layout.alignment: Qt.AlignTop
            spacing: 8
            Text { text: S.quickAmounts; font.pixelSize: 15; font.bold: true; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
            Repeater {
                model: dialog.model.quicks
                delegate: AbstractButton {
                    id: quick
                    required property string modelData
                    required property int index
                    objectName: "tender.quick" + index
                    Layout.fillWidth: true
                    implicitHeight: 44
                    focusPolicy: Qt.NoFocus
                    onClicked: { dialog.model.pickQuick(modelData); entry.forceActiveFocus() }
                    background: Rectangle { radius: 10; color: quick.down ? "#E0F2FE" : "#F0F9FF"; border.color: "#BAE6FD" }
                    contentItem: Row {
                        spacing: 6
                        anchors.centerIn: parent
                        Text { text: "\u00A4"; color: Theme.primary; font.pixelSize: 16; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: quick.modelData; color: Theme.primary; font.pixelSize: 16; font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                        RiyalGlyph { size: 14; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }
        }
    }
}
