import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"
import "../sell/dialogs"

// A customer or supplier added under a control account, or edited. Any screen opens it with
// openForAdd(controlAccountId) / openForEdit(controlAccountId, accountId) and gets
// `closedWith(account)` once it closes: the saved account (id, accountNo, name, …) or null.
// Every rule is the AccountFormState's.
Popup {
    id: dialog
    objectName: "accountFormDialog"
    property QtObject provider: appProvider
    readonly property alias form: formState
    property var result: null
    signal closedWith(var account)

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.max(500, Math.min(600, (Overlay.overlay ? Overlay.overlay.width : 600) - 48))
    height: Math.min(550, (Overlay.overlay ? Overlay.overlay.height : 550) - 40)
    padding: 0

    function openForAdd(parentId) { if (formState.openForAdd(parentId)) begin(); else closedWith(null); }
    function openForEdit(parentId, accountId) { if (formState.openForEdit(parentId, accountId)) begin(); else closedWith(null); }
    function begin() { result = null; open(); nameField.forceActiveFocus(); }
    function save() {
        if (formState.saving) return;
        const stored = formState.saveFromView();
        if (stored.id !== undefined) { result = stored; close(); }
    }
    function openAddress() {
        const editor = addressComponent.createObject(dialog.parent, { model: formState.addressEditor() });
        editor.finished.connect((answer) => {
            if (answer === true) formState.takeAddress(editor.model);
            editor.destroy();
            addressField.forceActiveFocus();
        });
        editor.open();
    }
    onClosed: closedWith(result)

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 400; easing.type: Easing.InOutQuad } }

    AccountFormState {
        id: formState
        objectName: "accountFormState"
        appProvider: dialog.provider
        onSaved: (message) => { if (typeof messageBar !== "undefined" && messageBar) messageBar.show(message, "success", 2500, "#2E7D32") }
        onFailed: (message) => { if (typeof messageBar !== "undefined" && messageBar) messageBar.show(message, "error", 3000, "#C62828") }
    }

    Component { id: addressComponent; AddressDialog { objectName: "accountAddressDialog" } }

    background: Rectangle { radius: 16; color: "white" }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            radius: 16
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: formState.primaryColor }
                GradientStop { position: 1; color: formState.primaryColorDark }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: formState.primaryColorDark }
            RowLayout {
                anchors { fill: parent; leftMargin: 16; rightMargin: 8 }
                spacing: 10
                Text {
                    text: formState.editing ? "\u270E" : (formState.look === "customer" ? "\u263A" : formState.look === "supplier" ? "\u25A4" : "\u2302")
                    color: "white"; font.pixelSize: 22
                }
                Text {
                    objectName: "accountFormTitle"
                    Layout.fillWidth: true
                    text: formState.title
                    color: "white"; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true
                    elide: Text.ElideRight
                }
                ToolButton {
                    objectName: "accountFormClose"
                    text: "\u2715"
                    focusPolicy: Qt.NoFocus
                    palette.buttonText: "white"
                    onClicked: dialog.close()
                }
            }
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 16
            contentHeight: fields.implicitHeight
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: fields
                width: scroller.width
                spacing: 6

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    radius: 10
                    color: Qt.lighter(formState.primaryColor, 1.9)
                    border.color: Qt.lighter(formState.primaryColor, 1.4)
                    RowLayout {
                        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                        Text { text: S.parentAccount + ":"; color: Theme.secondaryText; font.family: Theme.fontFamily }
                        Text {
                            objectName: "accountFormParent"
                            Layout.fillWidth: true
                            text: formState.parentName
                            color: formState.primaryColorDark; font.family: Theme.fontFamily; font.bold: true
                            elide: Text.ElideRight
                        }
                    }
                }

                Text { text: S.name + " *"; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                TextField {
                    id: nameField
                    objectName: "accountFormName"
                    Layout.fillWidth: true
                    text: formState.name
                    font.family: Theme.fontFamily
                    onTextEdited: formState.name = text
                    Keys.onReturnPressed: phoneField.forceActiveFocus()
                    Keys.onEnterPressed: phoneField.forceActiveFocus()
                }
                Text { objectName: "accountFormNameError"; visible: text.length > 0; text: formState.nameError; color: "#C62828"; font.pixelSize: 12 }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        Text { text: S.phone; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                        TextField {
                            id: phoneField
                            objectName: "accountFormPhone"
                            Layout.fillWidth: true
                            text: formState.phone
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            maximumLength: 10
                            LayoutMirroring.enabled: false
                            onTextEdited: { formState.phone = text; text = Qt.binding(() => formState.phone) }
                            Keys.onReturnPressed: taxField.forceActiveFocus()
                            Keys.onEnterPressed: taxField.forceActiveFocus()
                        }
                        Text { objectName: "accountFormPhoneError"; visible: text.length > 0; text: formState.phoneError; color: "#C62828"; font.pixelSize: 12; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        Text { text: S.taxNo; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                        TextField {
                            id: taxField
                            objectName: "accountFormTaxNo"
                            Layout.fillWidth: true
                            text: formState.taxNo
                            inputMethodHints: Qt.ImhDigitsOnly
                            maximumLength: 15
                            LayoutMirroring.enabled: false
                            onTextEdited: { formState.taxNo = text; text = Qt.binding(() => formState.taxNo) }
                            Keys.onReturnPressed: addressField.forceActiveFocus()
                            Keys.onEnterPressed: addressField.forceActiveFocus()
                        }
                        Text { objectName: "accountFormTaxNoError"; visible: text.length > 0; text: formState.taxNoError; color: "#C62828"; font.pixelSize: 12; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    }
                }

                Text { text: S.address; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                TextArea {
                    id: addressField
                    objectName: "accountFormAddress"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 60
                    readOnly: true
                    wrapMode: TextEdit.Wrap
                    text: formState.address
                    placeholderText: S.enterCompleteAddress
                    font.family: Theme.fontFamily
                    background: Rectangle { radius: 6; border.color: addressField.activeFocus ? formState.primaryColor : Theme.outline }
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: { addressField.forceActiveFocus(); dialog.openAddress(); } }
                    Keys.onReturnPressed: dialog.openAddress()
                    Keys.onEnterPressed: dialog.openAddress()
                    Keys.onSpacePressed: dialog.openAddress()
                    KeyNavigation.tab: creditField
                }
                Text { objectName: "accountFormAddressError"; visible: text.length > 0; text: formState.addressError; color: "#C62828"; font.pixelSize: 12; wrapMode: Text.Wrap; Layout.fillWidth: true }

                Text { text: S.creditLimit + " *"; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                MoneyField {
                    id: creditField
                    objectName: "accountFormCreditLimit"
                    Layout.preferredWidth: 250
                    value: formState.creditLimit
                    onTyped: (text) => formState.typeCreditLimit(text)
                    Keys.onReturnPressed: dialog.save()
                    Keys.onEnterPressed: dialog.save()
                }
                Text { objectName: "accountFormCreditLimitError"; visible: text.length > 0; text: formState.creditLimitError; color: "#C62828"; font.pixelSize: 12 }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Item { Layout.fillWidth: true }
            Button {
                objectName: "accountFormCancel"
                text: S.cancel
                flat: true
                enabled: !formState.saving
                font.family: Theme.fontFamily
                onClicked: dialog.close()
            }
            Button {
                objectName: "accountFormSave"
                text: formState.saving ? S.saving : (formState.editing ? "\u2713 " + S.update : "\u2713 " + S.save)
                enabled: !formState.saving
                highlighted: true
                palette.button: formState.primaryColor
                font.family: Theme.fontFamily
                onClicked: dialog.save()
            }
        }
    }
}
