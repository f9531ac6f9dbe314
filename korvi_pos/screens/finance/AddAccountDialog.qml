import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"
import "../../../korvi_shared/views"

// Adds a sub-account under a parent or edits an account. The rules are the AddAccountState's.
Popup {
    id: dialog
    objectName: "addAccountDialog"
    readonly property alias state: form
    property bool savedOnce: false
    signal closedWithResult(bool saved)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: parent ? parent.width * 0.9 : 800
    height: Math.min(600, parent ? parent.height - 40 : 600)
    padding: 0

    function openAdd(parentId) { if (form.openForAdd(parentId)) { savedOnce = false; open() } }
    function openEdit(accountId) { if (form.openForEdit(accountId)) { savedOnce = false; open() } }
    onClosed: closedWithResult(savedOnce || form.editing)

    AddAccountState {
        id: form
        objectName: "addAccountState"
        provider: appProvider
        onSaved: (message) => { dialog.savedOnce = true; if (messageBar) messageBar.show(message, "success", 2500, "#2E7D32"); dialog.close() }
        onFailed: (message) => { if (messageBar) messageBar.show(message, "error", 3000, "#C62828") }
    }

    background: Rectangle { radius: 12; color: "white" }

    contentItem: Item {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true

        Row {
            id: header
            anchors { left: parent.left; top: parent.top; leftMargin: 16; topMargin: 12 }
            spacing: 10
            Text { text: "\u271A"; font.pixelSize: 22; anchors.verticalCenter: parent.verticalCenter }
            Column {
                Text { objectName: "accountDialogTitle"; width: parent.width; horizontalAlignment: Text.AlignLeft; text: form.editing ? S.editAccount : S.addNewAccount; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true }
                Text { objectName: "parentName"; text: form.parentName; horizontalAlignment: Text.AlignLeft; font.family: Theme.fontFamily; color: Theme.secondaryText }
            }
        }
        ToolButton {
            objectName: "closeAccountDialog"
            anchors { top: parent.top; right: parent.right; margins: 8 }
            text: "\u2715"
            onClicked: dialog.close()
        }

        Flickable {
            id: scroller
            anchors { top: header.bottom; topMargin: 12; left: parent.left; right: parent.right; bottom: actions.top; margins: 16 }
            contentHeight: fields.height
            clip: true
            Column {
                id: fields
                width: scroller.width
                spacing: 8

                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: S.basicInfo; font.family: Theme.fontFamily; font.bold: true }
                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: S.accountName; font.family: Theme.fontFamily; font.pixelSize: 12 }
                TextField {
                    objectName: "accountNameField"
                    width: parent.width
                    placeholderText: S.enterAccountName
                    text: form.name
                    font.family: Theme.fontFamily
                    onTextEdited: form.name = text
                }
                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; visible: form.nameError.length > 0; text: form.nameError; color: "#C62828"; font.pixelSize: 12 }
                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: S.accountNo; font.family: Theme.fontFamily; font.pixelSize: 12 }
                TextField {
                    objectName: "accountNoField"
                    width: parent.width
                    readOnly: true
                    placeholderText: "Auto-generated based on type"
                    text: form.accountNo
                }
                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; visible: form.numberError.length > 0; text: form.numberError; color: "#C62828"; font.pixelSize: 12 }
                Switch {
                    objectName: "primarySwitch"
                    x: Lang.rightToLeft ? parent.width - width : 0
                    text: S.primaryAccount + " — " + S.mainAccountCategory
                    checked: form.isPrimary
                    font.family: Theme.fontFamily
                    onToggled: form.isPrimary = checked
                }

                Column {
                    visible: !form.isPrimary
                    width: parent.width
                    spacing: 8
                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: S.financialInformation; font.family: Theme.fontFamily; font.bold: true }
                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: S.openingBalance; font.family: Theme.fontFamily; font.pixelSize: 12 }
                    MoneyField {
                        objectName: "openingField"
                        width: 260
                        x: Lang.rightToLeft ? parent.width - width : 0
                        placeholderText: "0.00"
                        value: form.openingBalance
                        readOnly: form.editing
                        onTyped: (text) => form.typeOpeningBalance(text)
                    }
                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; visible: form.openingError.length > 0; text: form.openingError; color: "#C62828"; font.pixelSize: 12 }
                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: form.showsIdNo ? S.salary : S.creditLimit; font.family: Theme.fontFamily; font.pixelSize: 12 }
                    MoneyField {
                        objectName: "creditLimitField"
                        width: 260
                        x: Lang.rightToLeft ? parent.width - width : 0
                        value: form.creditLimit
                        onTyped: (text) => form.typeCreditLimit(text)
                    }
                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; visible: form.creditLimitError.length > 0; text: form.creditLimitError; color: "#C62828"; font.pixelSize: 12 }

                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: S.additionalInformation; font.family: Theme.fontFamily; font.bold: true }
                    Row {
                        visible: form.showsTaxNo || form.showsIdNo
                        spacing: 10
                        TextField {
                            objectName: "phoneField"
                            width: fields.width / 2 - 5
                            placeholderText: S.contactPhoneNumber
                            text: form.phone
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            onTextEdited: form.phone = text
                        }
                        TextField {
                            objectName: "taxNoField"
                            width: fields.width / 2 - 5
                            placeholderText: form.showsIdNo ? S.enterIdCardNo : S.taxIdentificationNumber
                            text: form.taxNo
                            onTextEdited: form.taxNo = text
                        }
                    }
                    Item { width: 1; height: 14 }
                    AccountAutocompletePicker {
                        objectName: "relatedPicker"
                        width: Math.min(parent.width, 500)
                        x: Lang.rightToLeft ? parent.width - width : 0
                        label: S.accounts
                        accounts: form.relatedOptions
                        value: form.related
                        showBalance: true
                        onChanged: (account) => form.chooseRelated(account && account.id ? account.id : "")
                    }
                    TextArea {
                        objectName: "addressField"
                        visible: form.showsTaxNo || form.showsIdNo
                        width: parent.width; height: 56
                        placeholderText: S.address
                        text: form.address
                        onTextChanged: if (text !== form.address) form.address = text
                        background: Rectangle { border.color: Theme.outline; radius: 6 }
                    }
                }
            }
        }

        Row {
            id: actions
            anchors { bottom: parent.bottom; right: parent.right; margins: 16 }
            spacing: 10
            Button { objectName: "cancelAccount"; text: S.cancel; onClicked: dialog.close() }
            Button {
                objectName: "saveAccount"
                text: form.saving ? S.saving : (form.editing ? S.update : S.save)
                enabled: !form.saving
                onClicked: form.saveFromView()
            }
        }
    }
}
