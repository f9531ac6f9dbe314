import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Catalog

// Adds or edits a category: names, picture (picked and cropped) and one of the three types.
Popup {
    id: dialog
    property QtObject provider: null
    signal saved(string categoryId)

    function openFor(categoryId) { form.open(categoryId); open(); }

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.max(Math.min(600, (parent ? parent.width : 600) - 40), Math.min(500, (parent ? parent.width : 600) - 40))
    height: Math.min(600, (parent ? parent.height : 600) - 40)
    background: Rectangle { radius: 16; color: "white" }
    onOpened: nameField.input.forceActiveFocus()

    CategoryFormState {
        id: form
        objectName: "categoryFormState"
        appProvider: dialog.provider
        onClosed: (id) => { dialog.saved(id); dialog.close(); }
        onNotice: (text, kind) => messageBar.show(text, kind)
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Text { Layout.fillWidth: true; text: form.editing ? "\u270E " + S.updateCategory : "+ " + S.addCategory; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText }
            ToolButton { objectName: "categoryForm.close"; text: "\u2715"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: fields.implicitHeight
            clip: true
            ColumnLayout {
                id: fields
                width: parent.width
                spacing: 10
                ImageTile {
                    objectName: "categoryForm.image"
                    Layout.alignment: Qt.AlignHCenter
                    path: form.image
                    onPicked: (p) => form.image = p
                }
                CatalogField {
                    id: nameField
                    objectName: "categoryForm.name"
                    Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
                    label: S.name + " *"
                    value: form.name
                    error: form.nameError
                    onEdited: (t) => form.name = t
                    onAccepted: nameEnField.input.forceActiveFocus()
                }
                CatalogField {
                    id: nameEnField
                    objectName: "categoryForm.nameEn"
                    Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
                    label: S.nameEn
                    value: form.nameEn
                    onEdited: (t) => form.nameEn = t
                    onAccepted: form.save()
                }
                Text { Layout.leftMargin: 16; text: S.categoryType; font.family: Theme.fontFamily; font.bold: true; color: Theme.bodyText }
                Repeater {
                    model: form.typeOptions
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "categoryForm.type_" + modelData.value
                        Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
                        implicitHeight: 44; radius: 10
                        readonly property bool chosen: form.type === modelData.value
                        color: chosen ? "#EEF4FB" : "white"
                        border.color: chosen ? Theme.primary : Theme.outline
                        border.width: chosen ? 2 : 1
                        Text { anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter } text: modelData.label; font.family: Theme.fontFamily; color: Theme.bodyText }
                        Text { anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter } visible: parent.chosen; text: "\u2713"; color: Theme.primary; font.bold: true }
                        MouseArea { anchors.fill: parent; onClicked: form.type = modelData.value }
                    }
                }
                Text {
                    objectName: "categoryForm.refusal"
                    visible: form.refusal !== ""
                    Layout.fillWidth: true; Layout.leftMargin: 16
                    text: form.refusal; color: "#C62828"; font.family: Theme.fontFamily; wrapMode: Text.Wrap
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Button { objectName: "categoryForm.cancel"; Layout.fillWidth: true; Layout.preferredWidth: 10; text: S.cancel; enabled: !form.saving; onClicked: dialog.close() }
            Button {
                objectName: "categoryForm.save"
                Layout.fillWidth: true; Layout.preferredWidth: 20
                highlighted: true
                enabled: !form.saving
                text: form.saving ? S.saving : (form.editing ? S.update : S.save)
                onClicked: form.save()
            }
        }
    }
}
