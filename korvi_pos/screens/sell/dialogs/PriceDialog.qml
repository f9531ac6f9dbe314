import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// A line's unit price with VAT and without it, each field following the other; Confirm answers
// the price without VAT and the VAT per unit, read from the field with VAT.
SellDialogShell {
    id: dialog
    objectName: "priceDialog"
    property var model

    function submit() {
        if (model.submit()) accept(true);
        else shake.restart();
    }

    title: S.changePrice
    subtitle: S.taxPerc + ": " + model.rateText
    icon: "\u2302"
    maxWidth: 450
    maxHeight: 720
    initialFocus: including
    primaryAction: SellDialogAction { label: S.confirm; icon: "\u2713"; onTriggered: dialog.submit() }
    secondaryAction: SellDialogAction { label: S.cancel; icon: "\u2715"; onTriggered: dialog.close() }

    SequentialAnimation {
        id: shake
        NumberAnimation { target: fields; property: "shakeValue"; from: 0; to: 1; duration: 500; easing.type: Easing.OutElastic }
        ScriptAction { script: { fields.shakeValue = 0; dialog.model.clearError() } }
    }

    ColumnLayout {
        id: fields
        width: parent.width
        spacing: 8
        property real shakeValue: 0
        transform: Translate { x: 10 * fields.shakeValue * (1 - fields.shakeValue) }

        Text { text: S.priceIncludingTax; color: "#6B7280"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
        PriceField {
            id: including
            objectName: "price.including"
            text: dialog.model.includingText
            error: dialog.model.hasError
            accent: Theme.primary
            onEdited: (typed) => dialog.model.typeIncluding(typed)
            Keys.onReturnPressed: excluding.forceActiveFocus()
            Keys.onEnterPressed: excluding.forceActiveFocus()
        }
        Text { text: S.priceExcludingTax; color: "#6B7280"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
        PriceField {
            id: excluding
            objectName: "price.excluding"
            text: dialog.model.excludingText
            error: dialog.model.hasError
            accent: "#7C3AED"
            onEdited: (typed) => dialog.model.typeExcluding(typed)
            Keys.onReturnPressed: dialog.submit()
            Keys.onEnterPressed: dialog.submit()
        }
        Connections {
            target: dialog.model
            function onChanged() {
                if (including.text !== dialog.model.includingText) including.text = dialog.model.includingText;
                if (excluding.text !== dialog.model.excludingText) excluding.text = dialog.model.excludingText;
            }
        }
        RowLayout {
            visible: dialog.model.hasError
            Text { text: "\u26A0"; color: "#DC2626" }
            Text { objectName: "price.error"; text: S.enterValidAmount; color: "#DC2626" }
        }
        RowLayout {
            visible: dialog.model.showCurrent
            Text { text: "\u21BA"; color: "#6B7280" }
            Text { objectName: "price.current"; text: S.currentType + ": " + dialog.model.currentText; color: "#6B7280" }
        }
    }

    component PriceField: TextField {
        id: field
        signal edited(string typed)
        property bool error: false
        property color accent
        Layout.fillWidth: true
        horizontalAlignment: TextInput.AlignHCenter
        font.pixelSize: 22
        font.bold: true
        color: error ? "#DC2626" : "#111827"
        rightPadding: 40
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        onTextEdited: edited(text)
        background: Rectangle { radius: 10; border.width: 2; border.color: field.error ? "#DC2626" : (field.activeFocus ? field.accent : "#E5E7EB") }
        AbstractButton {
            visible: field.text !== ""
            focusPolicy: Qt.NoFocus
            width: 32; height: 32
            anchors.right: parent.right; anchors.rightMargin: 4; anchors.verticalCenter: parent.verticalCenter
            onClicked: { field.edited(""); field.forceActiveFocus() }
            contentItem: Text { text: "\u2715"; color: "#6B7280"; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        }
    }
}
