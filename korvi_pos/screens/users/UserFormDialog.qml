import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Users

// Adds or edits a user: name, username, password and the roles in their groups. The form's
// state validates and stores; the dialog closes once a user was saved.
Popup {
    id: dialog
    objectName: "userFormDialog"
    property QtObject form: null

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(760, (parent ? parent.width : 800) - 40)
    height: Math.min(implicitHeight, (parent ? parent.height : 800) - 40)
    background: Rectangle { radius: 16; color: "white" }
    onOpened: nameField.forceActiveFocus()

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 400 } }

    Connections {
        target: dialog.form
        function onClosed() { dialog.close() }
    }

    component FieldError: Text {
        Layout.fillWidth: true
        visible: text !== ""
        color: "#C62828"
        font.family: Theme.fontFamily; font.pixelSize: 12
        horizontalAlignment: Text.AlignLeft
    }
    component FieldLabel: Text {
        Layout.fillWidth: true
        font.family: Theme.fontFamily; font.pixelSize: 12
        color: Theme.secondaryText
        horizontalAlignment: Text.AlignLeft
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: dialog.form && dialog.form.editing ? "\u270E " + S.updateUser : "\uD83D\uDC64+ " + S.addUser
                font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText
            }
            ToolButton { objectName: "userForm.close"; text: "\u2715"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
        }

        GridLayout {
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            columns: 2
            columnSpacing: 12
            rowSpacing: 4
            FieldLabel { text: S.name + " *" }
            FieldLabel { text: S.usernameLabel + " *" }
            TextField {
                id: nameField
                objectName: "userForm.name"
                Layout.fillWidth: true
                text: dialog.form ? dialog.form.name : ""
                onTextEdited: dialog.form.name = text
                onAccepted: usernameField.forceActiveFocus()
                KeyNavigation.tab: usernameField
            }
            TextField {
                id: usernameField
                objectName: "userForm.username"
                Layout.fillWidth: true
                text: dialog.form ? dialog.form.username : ""
                onTextEdited: dialog.form.username = text
                onAccepted: passwordField.forceActiveFocus()
                KeyNavigation.tab: passwordField
            }
            FieldError { objectName: "userForm.nameError"; text: dialog.form ? dialog.form.nameError : "" }
            FieldError { objectName: "userForm.usernameError"; text: dialog.form ? dialog.form.usernameError : "" }
        }

        ColumnLayout {
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            spacing: 4
            FieldLabel { text: S.password + " *" }
            RowLayout {
                Layout.fillWidth: true
                Text { text: "\uD83D\uDD12"; color: Theme.secondaryText }
                TextField {
                    id: passwordField
                    objectName: "userForm.password"
                    Layout.fillWidth: true
                    echoMode: dialog.form && !dialog.form.passwordHidden ? TextInput.Normal : TextInput.Password
                    onTextEdited: dialog.form.password = text
                    onAccepted: dialog.form.save()
                }
                ToolButton {
                    objectName: "userForm.reveal"
                    focusPolicy: Qt.NoFocus
                    text: dialog.form && dialog.form.passwordHidden ? "\uD83D\uDC41\u0338" : "\uD83D\uDC41"
                    onClicked: dialog.form.passwordHidden = !dialog.form.passwordHidden
                }
            }
            FieldError { objectName: "userForm.passwordError"; text: dialog.form ? dialog.form.passwordError : "" }
        }

        RowLayout {
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            visible: dialog.form && !dialog.form.ownRecord
            Text { text: S.privileges; font.family: Theme.fontFamily; font.bold: true; font.pixelSize: 15; color: Theme.bodyText }
            Rectangle {
                width: selCount.implicitWidth + 16; height: 22; radius: 11; color: "#E3F2FD"
                Text { id: selCount; objectName: "userForm.selectedCount"; anchors.centerIn: parent; text: dialog.form ? S.rolesSelected(dialog.form.selectedRoles.length) : ""; color: "#1565C0"; font.pixelSize: 12; font.family: Theme.fontFamily }
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "userForm.selectAll"
                flat: true
                text: dialog.form && dialog.form.allSelected ? S.deselectAll : S.selectAll
                onClicked: dialog.form.toggleAll()
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(groupsColumn.implicitHeight, 380)
            Layout.leftMargin: 16; Layout.rightMargin: 16
            visible: dialog.form && !dialog.form.ownRecord
            clip: true
            ColumnLayout {
                id: groupsColumn
                width: parent.width
                spacing: 8
                Repeater {
                    model: dialog.form ? dialog.form.groups : []
                    delegate: Rectangle {
                        id: group
                        required property var modelData
                        readonly property bool open: modelData.open
                        objectName: "roleGroup_" + modelData.key
                        Layout.fillWidth: true
                        implicitHeight: groupHead.height + (open ? chips.implicitHeight + 12 : 0)
                        radius: 10
                        border.color: Theme.outline
                        color: "white"
                        Item {
                            id: groupHead
                            width: parent.width; height: 48
                            Rectangle {
                                id: groupBadge
                                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                width: 26; height: 26; radius: 13
                                color: group.modelData.count > 0 ? Theme.primary : "#BDBDBD"
                                Text { anchors.centerIn: parent; text: group.modelData.count; color: "white"; font.bold: true }
                            }
                            Column {
                                anchors { left: groupBadge.right; leftMargin: 10; verticalCenter: parent.verticalCenter }
                                Text { text: group.modelData.label; font.family: Theme.fontFamily; font.bold: true; color: Theme.bodyText }
                                Text { objectName: "roleGroupCount_" + group.modelData.key; text: S.groupRolesSelected(group.modelData.count, group.modelData.size); font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.secondaryText }
                            }
                            Text { anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter } text: group.open ? "\u25B4" : "\u25BE"; color: Theme.secondaryText }
                            MouseArea { objectName: "roleGroupHead_" + group.modelData.key; anchors.fill: parent; onClicked: dialog.form.toggleGroup(group.modelData.key) }
                        }
                        Flow {
                            id: chips
                            visible: group.open
                            anchors { top: groupHead.bottom; left: parent.left; right: parent.right; margins: 12; topMargin: 0 }
                            spacing: 8
                            Repeater {
                                model: group.modelData.roles
                                delegate: Rectangle {
                                    required property var modelData
                                    objectName: "roleChip_" + modelData.key
                                    width: chipText.implicitWidth + 40; height: 32; radius: 16
                                    color: modelData.selected ? "#E3F2FD" : "#F5F5F5"
                                    border.color: modelData.selected ? "#1565C0" : Theme.outline
                                    Row {
                                        anchors.centerIn: parent
                                        spacing: 6
                                        Text { text: modelData.selected ? "\u2611" : "\u2610"; color: "#1565C0" }
                                        Text { id: chipText; text: modelData.label; font.family: Theme.fontFamily; color: Theme.bodyText }
                                    }
                                    MouseArea { anchors.fill: parent; onClicked: dialog.form.toggleRole(modelData.key) }
                                }
                            }
                        }
                    }
                }
            }
        }

        FieldError { objectName: "userForm.refusal"; Layout.leftMargin: 16; Layout.rightMargin: 16; text: dialog.form ? dialog.form.refusal : "" }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Item { Layout.fillWidth: true }
            Button {
                objectName: "userForm.cancel"
                text: S.cancel
                enabled: dialog.form && !dialog.form.saving
                onClicked: dialog.close()
            }
            Button {
                objectName: "userForm.save"
                highlighted: true
                enabled: dialog.form && !dialog.form.saving
                text: dialog.form && dialog.form.saving ? S.saving : (dialog.form && dialog.form.editing ? S.update : S.save)
                onClicked: dialog.form.save()
            }
        }
    }
}
