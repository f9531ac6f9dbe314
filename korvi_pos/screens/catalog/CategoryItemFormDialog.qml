import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Catalog

// The add-on or service form: picture (picked and cropped), names and one figure (the price or
// the VAT rate); the service form adds the optional-service switch. Checks run on save only.
Popup {
    id: dialog
    property QtObject provider: null
    // An AddOnFormState or a ServiceFormState.
    property QtObject form: null
    property bool services: false
    signal saved(string itemId)

    function openFor(itemId) { form.open(itemId); open(); }

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(520, (parent ? parent.width : 520) - 40)
    height: Math.min(640, (parent ? parent.height : 640) - 40)
    background: Rectangle { radius: 16; color: "white" }
    onOpened: (nameField.visible ? nameField.input : amountField.input).forceActiveFocus()

    Connections {
        target: dialog.form
        function onClosed(id) { dialog.saved(id); dialog.close(); }
        function onNotice(text, kind) { messageBar.show(text, kind); }
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Text {
                objectName: "itemForm.title"
                Layout.fillWidth: true
                text: dialog.form.editing ? "\u270E " + (dialog.services ? S.updateService : S.update)
                                          : "+ " + (dialog.services ? S.addService : S.add)
                font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText
            }
            ToolButton { objectName: "itemForm.close"; text: "\u2715"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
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
                    objectName: "itemForm.image"
                    Layout.alignment: Qt.AlignHCenter
                    path: dialog.form.image
                    onPicked: (p) => dialog.form.image = p
                }
                RowLayout {
                    visible: dialog.services
                    Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
                    Text { Layout.fillWidth: true; text: S.optionalService; font.family: Theme.fontFamily; color: Theme.bodyText }
                    Switch {
                        objectName: "itemForm.optional"
                        checked: dialog.services && dialog.form.optional
                        onToggled: dialog.form.handleOptionalSwitch(checked)
                    }
                }
                CatalogField {
                    id: nameField
                    objectName: "itemForm.name"
                    visible: !(dialog.services && dialog.form.optional)
                    Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
                    label: S.name + " *"
                    value: dialog.form.name
                    error: dialog.form.nameError
                    onEdited: (t) => dialog.form.name = t
                    onAccepted: nameEnField.input.forceActiveFocus()
                }
                CatalogField {
                    id: nameEnField
                    objectName: "itemForm.nameEn"
                    visible: nameField.visible
                    Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
                    label: S.nameEn
                    value: dialog.form.nameEn
                    onEdited: (t) => dialog.form.nameEn = t
                    onAccepted: amountField.input.forceActiveFocus()
                }
                CatalogField {
                    id: amountField
                    objectName: "itemForm.amount"
                    Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
                    label: (dialog.services ? S.taxPerc : S.price) + " *"
                    value: dialog.form.amount
                    error: dialog.form.amountError
                    onEdited: (t) => { dialog.form.amount = t; sync(); }
                    onAccepted: dialog.form.save()
                }
                Text {
                    objectName: "itemForm.refusal"
                    visible: dialog.form.refusal !== ""
                    Layout.fillWidth: true; Layout.leftMargin: 16
                    text: dialog.form.refusal; color: "#C62828"; font.family: Theme.fontFamily; wrapMode: Text.Wrap
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Button { objectName: "itemForm.cancel"; Layout.fillWidth: true; Layout.preferredWidth: 10; text: S.cancel; enabled: !dialog.form.saving; onClicked: dialog.close() }
            Button {
                objectName: "itemForm.save"
                Layout.fillWidth: true; Layout.preferredWidth: 20
                highlighted: true
                enabled: !dialog.form.saving
                text: dialog.form.saving ? S.saving : (dialog.form.editing ? S.update : S.save)
                onClicked: dialog.form.save()
            }
        }
    }
}
