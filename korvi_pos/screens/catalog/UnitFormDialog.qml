import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Catalog

// Adds a unit of measure or renames one; closes with the saved unit's id. A refusal (a taken
// name) is said under the fields and the typed values stay.
Popup {
    id: dialog
    property QtObject provider: null
    signal saved(string unitId)
    signal finished()

    function openFor(unitId) { form.open(unitId); open(); }

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(480, (parent ? parent.width : 520) - 40)
    background: Rectangle { radius: 16; color: "white" }
    onOpened: nameField.input.forceActiveFocus()
    onClosed: finished()

    UnitFormState {
        id: form
        objectName: "unitFormState"
        appProvider: dialog.provider
        onClosed: (id) => { dialog.saved(id); dialog.close(); }
        onNotice: (text, kind) => messageBar.show(text, kind)
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Text { Layout.fillWidth: true; text: (form.editing ? "\u270E " + S.updateUnit : "+ " + S.addUnit); font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText }
            ToolButton { objectName: "unitForm.close"; text: "\u2715"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
        }
        CatalogField {
            id: nameField
            objectName: "unitForm.name"
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            label: S.name + " *"
            input.placeholderText: S.unitNameHint
            value: form.name
            error: form.nameError
            onEdited: (t) => form.name = t
            onAccepted: nameEnField.input.forceActiveFocus()
        }
        CatalogField {
            id: nameEnField
            objectName: "unitForm.nameEn"
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            label: S.nameEn
            input.placeholderText: S.unitNameEnHint
            value: form.nameEn
            onEdited: (t) => form.nameEn = t
            onAccepted: form.save()
        }
        Text {
            objectName: "unitForm.refusal"
            visible: form.refusal !== ""
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            text: form.refusal
            color: "#C62828"; font.family: Theme.fontFamily
            wrapMode: Text.Wrap
        }
        Rectangle {
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            implicitHeight: descRow.implicitHeight + 16
            radius: 8; color: "#EEF4FB"
            // The sign apart from the sentence: a neutral sign first decides nothing of the line's direction.
            Row {
                id: descRow
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
                spacing: 6
                Text { id: infoSign; text: "\u2139"; font.pixelSize: 12; color: Theme.secondaryText }
                Text {
                    id: desc
                    objectName: "unitForm.description"
                    width: descRow.width - infoSign.width - descRow.spacing
                    text: S.unitsDesc
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                    font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12
            Button { objectName: "unitForm.cancel"; Layout.fillWidth: true; Layout.preferredWidth: 10; text: S.cancel; enabled: !form.saving; onClicked: dialog.close() }
            Button {
                objectName: "unitForm.save"
                Layout.fillWidth: true; Layout.preferredWidth: 20
                highlighted: true
                enabled: !form.saving
                text: form.saving ? S.saving : (form.editing ? S.update : S.save)
                onClicked: form.save()
            }
        }
    }
}
