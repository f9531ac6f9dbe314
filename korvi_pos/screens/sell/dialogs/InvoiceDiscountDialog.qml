import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// The tab's discount without VAT and with it, each field following the other; over the room the
// minimum prices leave it warns but still saves. Save answers the amount without VAT.
SellDialogShell {
    id: dialog
    objectName: "invoiceDiscountDialog"
    property var model

    function save() {
        if (model.save()) accept(true);
    }

    title: S.discountDialogTitle
    icon: "%"
    maxWidth: 380
    maxHeight: 720
    initialFocus: excluded
    primaryAction: SellDialogAction { label: S.save; icon: "\u2713"; onTriggered: dialog.save() }
    secondaryAction: SellDialogAction { label: S.cancel; onTriggered: dialog.close() }

    ColumnLayout {
        width: parent.width
        spacing: 6
        readonly property color fieldColour: dialog.model.overLimit ? "#B3261E" : "#111827"

        Text { text: S.discountTaxExcluded; color: "#6B7280"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
        TextField {
            id: excluded
            objectName: "invoiceDiscount.excluded"
            Layout.fillWidth: true
            text: dialog.model.excludedText
            horizontalAlignment: TextInput.AlignHCenter
            font.pixelSize: 20
            font.bold: true
            color: parent.fieldColour
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onActiveFocusChanged: if (activeFocus) Qt.callLater(() => excluded.selectAll())
            onTextEdited: {
                const fromEnd = text.length - cursorPosition;
                dialog.model.typeExcluded(text);
                text = dialog.model.excludedText;
                cursorPosition = Math.max(0, text.length - fromEnd);
            }
            Keys.onReturnPressed: included.forceActiveFocus()
            Keys.onEnterPressed: included.forceActiveFocus()
        }
        Item { implicitHeight: 6 }
        Text { text: S.discountTaxIncluded; color: "#6B7280"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
        TextField {
            id: included
            objectName: "invoiceDiscount.included"
            Layout.fillWidth: true
            text: dialog.model.includedText
            horizontalAlignment: TextInput.AlignHCenter
            font.pixelSize: 20
            font.bold: true
            color: parent.fieldColour
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onActiveFocusChanged: if (activeFocus) Qt.callLater(() => included.selectAll())
            onTextEdited: {
                const fromEnd = text.length - cursorPosition;
                dialog.model.typeIncluded(text);
                text = dialog.model.includedText;
                cursorPosition = Math.max(0, text.length - fromEnd);
            }
            Keys.onReturnPressed: dialog.save()
            Keys.onEnterPressed: dialog.save()
        }
        Connections {
            target: dialog.model
            function onChanged() {
                if (excluded.text !== dialog.model.excludedText) excluded.text = dialog.model.excludedText;
                if (included.text !== dialog.model.includedText) included.text = dialog.model.includedText;
            }
        }
        RowLayout {
            visible: dialog.model.overLimit
            Layout.fillWidth: true
            spacing: 6
            Text { text: "\u26A0"; color: "#B3261E" }
            Text {
                objectName: "invoiceDiscount.warning"
                Layout.fillWidth: true
                text: S.allowedDiscount + ": " + dialog.model.allowedText
                color: "#B3261E"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Text {
            objectName: "invoiceDiscount.error"
            visible: dialog.model.errorKey !== ""
            Layout.fillWidth: true
            text: dialog.model.errorKey !== "" ? S[dialog.model.errorKey] : ""
            color: "#B3261E"
            horizontalAlignment: Text.AlignLeft
        }
    }
}
