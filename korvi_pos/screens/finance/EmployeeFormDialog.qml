import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// Adds or edits an employee (its salary, advance and petty-expenses accounts). The rules are
// the EmployeeFormState's; `savedEmployee` tells the list to read its page again.
Popup {
    id: dialog
    objectName: "employeeFormDialog"
    property QtObject provider: appProvider
    readonly property alias form: formState
    signal savedEmployee()

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: (Overlay.overlay ? Overlay.overlay.width : 900) * 0.9
    // As tall as the fields need, at most 700 and the window.
    height: Math.min(700, (Overlay.overlay ? Overlay.overlay.height : 700) - 40, grid.implicitHeight + 150)
    padding: 0

    function openForAdd() { formState.openForAdd(); open(); nameField.forceActiveFocus(); }
    function openForEdit(salaryAccountId) { if (formState.openForEdit(salaryAccountId)) { open(); nameField.forceActiveFocus(); } }
    function save() { if (!formState.saving && formState.saveFromView()) { savedEmployee(); close(); } }

    EmployeeFormState {
        id: formState
        objectName: "employeeFormState"
        appProvider: dialog.provider
        onSaved: (message) => { if (typeof messageBar !== "undefined" && messageBar) messageBar.show(message, "success", 2500, "#2E7D32") }
        onFailed: (message) => { if (typeof messageBar !== "undefined" && messageBar) messageBar.show(message, "error", 3000, "#C62828") }
    }

    background: Rectangle { radius: 16; color: "white" }

    component Field: ColumnLayout {
        property alias label: caption.text
        property alias error: message.text
        default property alias input: holder.data
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop
        spacing: 2
        Text { id: caption; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
        Item { id: holder; Layout.fillWidth: true; Layout.preferredHeight: 44 }
        Text { id: message; visible: text.length > 0; color: "#C62828"; font.pixelSize: 12; Layout.fillWidth: true; wrapMode: Text.Wrap }
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Text { objectName: "employeeFormTitle"; Layout.fillWidth: true; text: formState.title; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.primary }
            ToolButton { objectName: "employeeFormClose"; text: "\u2715"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
        }
        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 16; Layout.rightMargin: 16
            contentHeight: grid.implicitHeight
            clip: true
            GridLayout {
                id: grid
                width: scroller.width
                columns: 2
                columnSpacing: 16
                Field {
                    label: S.name + " *"; error: formState.nameError
                    TextField { id: nameField; objectName: "employeeName"; anchors.fill: parent; placeholderText: S.enterAccountName; text: formState.name; font.family: Theme.fontFamily; onTextEdited: formState.name = text }
                }
                Field {
                    label: S.idCardNo + " *"; error: formState.idCardNoError
                    TextField { objectName: "employeeIdCard"; anchors.fill: parent; placeholderText: S.idCardNo; text: formState.idCardNo; LayoutMirroring.enabled: false; onTextEdited: formState.idCardNo = text }
                }
                Field {
                    label: S.phone
                    TextField { objectName: "employeePhone"; anchors.fill: parent; placeholderText: S.contactPhoneNumber; inputMethodHints: Qt.ImhDialableCharactersOnly; text: formState.phone; LayoutMirroring.enabled: false; onTextEdited: formState.phone = text }
                }
                Field {
                    label: S.address
                    TextField { objectName: "employeeAddress"; anchors.fill: parent; placeholderText: S.address; text: formState.address; font.family: Theme.fontFamily; onTextEdited: formState.address = text }
                }
                Field {
                    label: S.salary; error: formState.salaryError
                    MoneyField { objectName: "employeeSalary"; anchors.fill: parent; placeholderText: "0.00"; value: formState.salary; onTyped: (text) => formState.typeSalary(text) }
                }
                Field {
                    label: S.advanceLimit; error: formState.advanceLimitError
                    MoneyField {
                        objectName: "employeeAdvance"; anchors.fill: parent; placeholderText: "0.00"; value: formState.advanceLimit
                        onTyped: (text) => formState.typeAdvanceLimit(text)
                        Keys.onReturnPressed: dialog.save()
                        Keys.onEnterPressed: dialog.save()
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Item { Layout.fillWidth: true }
            Button { objectName: "employeeCancel"; text: S.cancel; flat: true; font.family: Theme.fontFamily; onClicked: dialog.close() }
            Button {
                objectName: "employeeSave"
                text: formState.saving ? S.saving : formState.title
                enabled: !formState.saving
                highlighted: true
                font.family: Theme.fontFamily
                onClicked: dialog.save()
            }
        }
    }
}
