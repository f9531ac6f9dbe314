import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import "qrc:/korvi_pos/ui_kit"

// Saves the cart as a quotation: the customer (from the customers' list), a note, then Save
// stores it, shows its document with Print and answers the stored quotation. A failed rendering
// still answers the stored one, so Save never stores a copy.
SellDialogShell {
    id: dialog
    objectName: "quotationSaveDialog"
    property var model

    function save() {
        if (model.saving) return;
        if (!model.save()) return;
        if (model.documentPath === "") {
            accept(true);
            return;
        }
        viewer.file = model.documentPath;
        viewer.open();
    }

    title: S.createPreview
    icon: "\u2637"
    maxWidth: 520
    initialFocus: customerBox.field
    primaryAction: SellDialogAction { label: S.save; icon: "\u2713"; busy: dialog.model.saving; onTriggered: dialog.save() }
    secondaryAction: SellDialogAction { label: S.cancel; icon: "\u2715"; available: !dialog.model.saving; onTriggered: dialog.close() }

    ColumnLayout {
        width: parent.width
        spacing: 14

        DynamicSearchableDropdown {
            id: customerBox
            objectName: "quotation.customer"
            Layout.fillWidth: true
            labelText: S.customer
            prefixIcon: "\u263A"
            hintText: S.customer
            items: dialog.model.customers
            value: dialog.model.customerName !== "" ? dialog.model.customer : null
            filter: (text, items) => dialog.model.filterCustomers(text)
            itemAsString: (record) => record.name
            onChanged: (record) => dialog.model.chooseCustomer(record.id)
            onCleared: dialog.model.clearCustomer()
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text { text: "\u270E " + S.previewNotes; color: "#6B7280"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
            TextArea {
                objectName: "quotation.notes"
                Layout.fillWidth: true
                Layout.preferredHeight: 80
                wrapMode: TextEdit.Wrap
                text: dialog.model.notes
                onTextChanged: if (text !== dialog.model.notes) dialog.model.notes = text
                background: Rectangle { radius: 8; border.color: "#E5E7EB" }
                Keys.onReturnPressed: (event) => { if (event.modifiers & Qt.ControlModifier) dialog.save(); else event.accepted = false; }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 76
            radius: 12; color: "#F9FAFB"; border.color: "#E5E7EB"
            ColumnLayout {
                anchors.fill: parent; anchors.margins: 12
                RowLayout { Text { text: S.items; color: "#374151"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft } Text { objectName: "quotation.count"; text: dialog.model.itemCount; font.bold: true } }
                RowLayout { Text { text: S.totalPrice; color: "#374151"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft } Text { objectName: "quotation.total"; text: Lang.ltr(dialog.model.totalText); font.bold: true } }
            }
        }
    }

    ViewInvoice {
        id: viewer
        objectName: "quotationViewer"
        printLabel: S.print
        printAction: () => dialog.model.print()
        onClosed: dialog.accept(true)
    }
}
