import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Tables

// Adds or edits one dining table: a required name and an optional English name. Closes with
// true after a save, false when cancelled; a tap outside does not close it.
Popup {
    id: form
    objectName: "tableForm"
    property QtObject appProvider
    property bool answer: false
    signal finished(bool saved)

    function openFor(tableId) {
        rules.open(tableId);
        answer = false;
        nameField.text = rules.name;
        nameEnField.text = rules.nameEn;
        open();
        nameField.forceActiveFocus();
    }
    function save() {
        if (rules.save()) {
            answer = true;
            close();
        } else if (rules.nameError.length > 0) {
            nameField.forceActiveFocus();
        }
    }

    TableFormState { id: rules; appProvider: form.appProvider }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(480, (Overlay.overlay ? Overlay.overlay.width : 520) - 32)
    padding: 20
    onClosed: finished(answer)
    background: Rectangle { radius: 16; color: "white" }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 14
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Rectangle { width: 40; height: 40; radius: 10; color: "#E0F2F1"; Text { anchors.centerIn: parent; text: "\u25A6"; color: "#0E7C5A"; font.pixelSize: 20 } }
            Text {
                objectName: "tableFormTitle"
                Layout.fillWidth: true
                text: rules.isNew ? S.addTable : S.edit
                font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true
                horizontalAlignment: Text.AlignLeft
            }
            ToolButton { objectName: "tableFormClose"; text: "\u2715"; focusPolicy: Qt.NoFocus; onClicked: form.close() }
        }
        Label { text: S.tableName; font.family: Theme.fontFamily; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
        TextField {
            id: nameField
            objectName: "tableNameField"
            Layout.fillWidth: true
            font.family: Theme.fontFamily
            onTextEdited: rules.name = text
            Keys.onReturnPressed: form.save()
            Keys.onEnterPressed: form.save()
        }
        Text {
            objectName: "tableNameError"
            visible: rules.nameError.length > 0
            text: rules.nameError
            color: "#B3261E"
            font.family: Theme.fontFamily; font.pixelSize: 12
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
        }
        Label { text: "Name (English)"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
        TextField {
            id: nameEnField
            objectName: "tableNameEnField"
            Layout.fillWidth: true
            onTextEdited: rules.nameEn = text
            Keys.onReturnPressed: form.save()
            Keys.onEnterPressed: form.save()
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Button { objectName: "tableFormCancel"; Layout.fillWidth: true; text: S.cancel; flat: true; onClicked: form.close() }
            Button {
                objectName: "tableFormSave"
                Layout.fillWidth: true
                text: S.save
                enabled: !rules.saving
                highlighted: true
                onClicked: form.save()
            }
        }
    }
}
