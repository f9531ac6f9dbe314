import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// One non-negative number by keyboard or keypad, in quantity or price mode. Confirm and Enter
// answer it; an invalid entry shakes the dialog with the mode's message.
Popup {
    id: dialog
    objectName: "quantityDialog"
    signal finished(var answer)
    property var model
    property var answer

    function submit() {
        if (model.submit()) { answer = true; close(); }
        else shake.restart();
    }

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.max(420, Math.min(480, (Overlay.overlay ? Overlay.overlay.width : 528) - 48))
    height: Math.min(600, frame.implicitHeight)
    onOpened: { entry.forceActiveFocus(); entry.selectAll() }
    onClosed: finished(answer)
    enter: Transition {
        NumberAnimation { property: "scale"; from: 0.8; to: 1; duration: 300; easing.type: Easing.OutBack }
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
    }
    background: Rectangle { radius: 16; color: "white" }

    SequentialAnimation {
        id: shake
        NumberAnimation { target: frame; property: "shakeValue"; from: 0; to: 1; duration: 500; easing.type: Easing.OutElastic }
        ScriptAction { script: { frame.shakeValue = 0; dialog.model.clearError() } }
    }

    contentItem: ColumnLayout {
        id: frame
        property real shakeValue: 0
        transform: Translate { x: 10 * frame.shakeValue * (1 - frame.shakeValue) }
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 12
        readonly property string glyph: dialog.model.icon === "money" ? "\u00A4" : (dialog.model.icon === "receipt" ? "\u2637" : "\u25A6")

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 68
            radius: 16
            color: dialog.model.accent
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 12
                spacing: 12
                Text { objectName: "quantity.icon"; text: frame.glyph; color: "white"; font.pixelSize: 22 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text { Layout.fillWidth: true; text: dialog.model.title; color: "white"; font.pixelSize: 18; font.bold: true; horizontalAlignment: Text.AlignLeft }
                    Text { Layout.fillWidth: true; text: dialog.model.subtitle; color: Qt.rgba(1, 1, 1, 0.8); font.pixelSize: 12; horizontalAlignment: Text.AlignLeft }
                }
                AbstractButton {
                    objectName: "quantity.close"
                    implicitWidth: 32; implicitHeight: 32
                    focusPolicy: Qt.NoFocus
                    onClicked: dialog.close()
                    contentItem: Text { text: "\u2715"; color: "white"; font.pixelSize: 16; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                }
            }
        }

        TextField {
            id: entry
            objectName: "quantity.entry"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: dialog.model.text
            placeholderText: dialog.model.hint
            horizontalAlignment: TextInput.AlignHCenter
            font.pixelSize: 30
            font.bold: true
            leftPadding: 40; rightPadding: 40
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onTextEdited: {
                dialog.model.typeText(text);
                if (text !== dialog.model.text) text = dialog.model.text;
            }
            Keys.onReturnPressed: dialog.submit()
            Keys.onEnterPressed: dialog.submit()
            background: Rectangle {
                radius: 12
                border.width: 2
                border.color: dialog.model.hasError ? "#DC2626" : (entry.activeFocus ? dialog.model.accent : "#E5E7EB")
            }
            Text { anchors.left: parent.left; anchors.leftMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: frame.glyph; color: dialog.model.accent; font.pixelSize: 20 }
            AbstractButton {
                visible: entry.text !== ""
                focusPolicy: Qt.NoFocus
                width: 32; height: 32
                anchors.right: parent.right; anchors.rightMargin: 6; anchors.verticalCenter: parent.verticalCenter
                onClicked: { dialog.model.clear(); entry.forceActiveFocus() }
                contentItem: Text { text: "\u2715"; color: "#6B7280"; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            }
            Connections {
                target: dialog.model
                function onChanged() { if (entry.text !== dialog.model.text) entry.text = dialog.model.text; }
            }
        }
        RowLayout {
            visible: dialog.model.hasError
            Layout.leftMargin: 20
            Text { text: "\u26A0"; color: "#DC2626" }
            Text { objectName: "quantity.error"; text: dialog.model.errorText; color: "#DC2626" }
        }
        RowLayout {
            visible: dialog.model.showCurrent
            Layout.leftMargin: 20
            Text { text: "\u21BA"; color: "#6B7280" }
            Text { text: S.currentType + ": " + dialog.model.currentText; color: "#6B7280" }
        }
        KeyPad {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            onDigit: (value) => { dialog.model.pressDigit(value); entry.forceActiveFocus() }
            onPoint: { dialog.model.pressPoint(); entry.forceActiveFocus() }
            onClear: { dialog.model.clear(); entry.forceActiveFocus() }
        }
        RowLayout {
            id: buttons
            Layout.fillWidth: true
            Layout.margins: 20
            Layout.topMargin: 4
            spacing: 12
            Button { objectName: "quantity.cancel"; Layout.fillWidth: true; Layout.preferredWidth: 10; text: S.cancel; onClicked: dialog.close() }
            Button {
                objectName: "quantity.confirm"
                Layout.fillWidth: true; Layout.preferredWidth: 20
                text: S.confirm
                highlighted: true
                palette.button: dialog.model.accent
                onClicked: dialog.submit()
            }
        }
    }
}
