import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs
import Korvi.Shared
import Korvi.Catalog

// The item form over the whole window: identity, stock and alerts, and one row per unit. It only
// lays out and binds; ItemFormState validates, saves and resets.
Popup {
    id: dialog
    property QtObject provider: null
    // The row whose "+" opened the unit form: the new unit becomes its unit.
    property int unitRow: -1
    signal saved(string itemId)

    function openFor(itemId) { load(itemId); open(); }
    // Fills the form with the item (a new one for an empty id) without showing it.
    function load(itemId) { form.open(itemId); }

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    parent: Overlay.overlay
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    background: Rectangle { color: "#F3F5F8" }

    ItemFormState {
        id: form
        objectName: "itemFormState"
        appProvider: dialog.provider
        onClosed: (id) => { dialog.saved(id); dialog.close(); }
        onNotice: (text, kind, ms) => messageBar.show(text, kind, ms)
    }

    // The one dialog serves every item: each opening starts at the top, on the name.
    onAboutToShow: body.contentY = 0
    onOpened: nameField.input.forceActiveFocus()

    contentItem: FocusScope {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        Keys.onReturnPressed: form.save()

        Rectangle {
            id: header
            anchors { top: parent.top; left: parent.left; right: parent.right }
            height: 64
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.primary }
                GradientStop { position: 1; color: Theme.primaryDark }
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16; anchors.rightMargin: 16
                spacing: 12
                RoundButton {
                    objectName: "itemForm.close"
                    text: "\u2715"
                    focusPolicy: Qt.NoFocus
                    onClicked: dialog.close()
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text { text: form.editing ? S.editItem : S.addItem; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true }
                    Text {
                        visible: form.editing
                        Layout.fillWidth: true
                        text: form.editedName
                        elide: Text.ElideRight
                        color: "white"; opacity: 0.8; font.family: Theme.fontFamily; font.pixelSize: 12
                    }
                }
                Row {
                    visible: !form.editing
                    spacing: 6
                    Switch {
                        objectName: "itemForm.multiEntry"
                        checked: form.multiEntry
                        onToggled: form.multiEntry = checked
                        focusPolicy: Qt.NoFocus
                    }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: S.multiEntry; color: "white"; font.family: Theme.fontFamily }
                }
                Button {
                    objectName: "itemForm.save"
                    enabled: !form.saving && !form.loading && !form.loadFailed
                    text: form.saving ? S.saving : "\u2713 " + (form.editing ? S.update : S.save)
                    focusPolicy: Qt.NoFocus
                    onClicked: form.save()
                }
            }
        }

        BusyIndicator {
            anchors.centerIn: parent
            running: form.loading
            visible: form.loading
        }

        Text {
            objectName: "itemForm.loadFailed"
            anchors.centerIn: parent
            visible: form.loadFailed
            text: S.itemFormLoadFailed
            color: "#C62828"
            font.family: Theme.fontFamily; font.pixelSize: 16
        }

        Rectangle {
            id: banner
            objectName: "itemForm.banner"
            anchors { top: header.bottom; left: parent.left; right: parent.right; margins: 12 }
            visible: form.bannerErrors.length > 0
            height: visible ? bannerColumn.implicitHeight + 20 : 0
            radius: 10
            color: "#FDECEC"; border.color: "#F5B7B1"
            Column {
                id: bannerColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
                spacing: 4
                RowLayout {
                    width: parent.width
                    Text { objectName: "itemForm.bannerTitle"; Layout.fillWidth: true; text: "\u26A0 " + form.bannerTitle; color: "#B3261E"; font.family: Theme.fontFamily; font.bold: true }
                    ToolButton { text: "\u2715"; focusPolicy: Qt.NoFocus; onClicked: form.clearBanner() }
                }
                Repeater {
                    model: form.bannerLines
                    delegate: Text {
                        required property var modelData
                        required property int index
                        objectName: "itemForm.bannerLine_" + index
                        width: bannerColumn.width
                        text: "\u203A " + modelData.message + (modelData.target !== "" ? "   \u00B7 " + S.goToField : "")
                        color: "#7F1D1D"
                        font.family: Theme.fontFamily
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        MouseArea { anchors.fill: parent; onClicked: body.jumpTo(modelData.target) }
                    }
                }
            }
        }

        Flickable {
            id: body
            objectName: "itemForm.body"
            anchors { top: banner.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
            visible: !form.loading && !form.loadFailed
            contentHeight: cards.implicitHeight
            clip: true
            ScrollBar.vertical: ScrollBar {}

            function jumpTo(target) {
                let field = null;
                if (target === "name") field = nameField;
                else if (target === "tax") field = taxField;
                else if (target === "category") field = categoryBox;
                else if (target.startsWith("price:")) {
                    const row = rows.itemAt(parseInt(target.substring(6)));
                    if (row) row.priceField.input.forceActiveFocus();
                    return;
                }
                if (!field) return;
                const y = field.mapToItem(cards, 0, 0).y;
                contentY = Math.max(0, Math.min(y - height / 5, contentHeight - height));
                if (field !== categoryBox) field.input.forceActiveFocus();
            }

            ColumnLayout {
                id: cards
                width: body.width
                spacing: 16

                FormCard {
                    Layout.fillWidth: true
                    title: S.basicInfo
                    subtitle: S.basicInfoHint
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 16
                        ImageTile {
                            objectName: "itemForm.image"
                            Layout.alignment: Qt.AlignTop
                            path: form.image
                            onPicked: (p) => form.image = p
                        }
                        GridLayout {
                            Layout.fillWidth: true
                            columns: 2
                            columnSpacing: 12; rowSpacing: 8
                            CatalogField {
                                id: nameField
                                objectName: "itemForm.name"
                                Layout.fillWidth: true
                                label: S.name + " *"
                                value: form.name
                                error: form.fieldErrors.name || ""
                                onEdited: (t) => form.name = t
                                onAccepted: nameEnField.input.forceActiveFocus()
                            }
                            CatalogField {
                                id: nameEnField
                                objectName: "itemForm.nameEn"
                                Layout.fillWidth: true
                                label: S.nameEn
                                value: form.nameEn
                                onEdited: (t) => form.nameEn = t
                                onAccepted: taxField.input.forceActiveFocus()
                            }
                            RowLayout {
                                id: categoryBox
                                Layout.fillWidth: true
                                spacing: 4
                                ComboBox {
                                    objectName: "itemForm.category"
                                    Layout.fillWidth: true
                                    model: form.categories
                                    textRole: "name"
                                    valueRole: "id"
                                    displayText: currentIndex < 0 ? S.category + " *" : currentText
                                    currentIndex: count > 0 ? indexOfValue(form.categoryId) : -1
                                    onActivated: form.categoryId = currentValue
                                    font.family: Theme.fontFamily
                                }
                                Button { objectName: "itemForm.addCategory"; text: "+"; onClicked: categoryDialog.openFor("") }
                            }
                            CatalogField {
                                id: taxField
                                objectName: "itemForm.tax"
                                Layout.fillWidth: true
                                label: S.taxPerc + " *"
                                suffix: "%"
                                value: form.taxText
                                error: form.fieldErrors.tax || ""
                                onEdited: (t) => form.taxText = t
                                onAccepted: stockField.input.forceActiveFocus()
                            }
                        }
                    }
                }

                FormCard {
                    Layout.fillWidth: true
                    title: S.stockAndAlerts
                    subtitle: S.stockAndAlertsHint
                    GridLayout {
                        Layout.fillWidth: true
                        columns: 2
                        columnSpacing: 12; rowSpacing: 8
                        CatalogField {
                            id: stockField
                            objectName: "itemForm.stock"
                            Layout.fillWidth: true
                            label: S.stockQuantity
                            suffix: form.primaryUnitName
                            value: form.stockText
                            onEdited: (t) => form.stockText = t
                            onAccepted: thresholdField.input.forceActiveFocus()
                        }
                        CatalogField {
                            id: thresholdField
                            objectName: "itemForm.threshold"
                            Layout.fillWidth: true
                            label: S.lowStockThreshold
                            value: form.thresholdText
                            error: form.fieldErrors.threshold || ""
                            onEdited: (t) => form.thresholdText = t
                            onAccepted: { const r = rows.itemAt(0); if (r) r.serialField.input.forceActiveFocus(); }
                        }
                        Text {
                            Layout.columnSpan: 2
                            text: S.itemQtyMainOnlyHint
                            color: Theme.secondaryText; font.family: Theme.fontFamily; font.pixelSize: 11
                        }
                        RowLayout {
                            Layout.columnSpan: 2
                            Layout.fillWidth: true
                            spacing: 8
                            ReminderTile { objectName: "itemForm.qtyReminder"; Layout.fillWidth: true; label: S.quantityReminder; icon: "!"; value: form.qtyReminder; onToggled: (v) => form.qtyReminder = v }
                            ReminderTile { objectName: "itemForm.expiryReminder"; Layout.fillWidth: true; label: S.expiryReminder; icon: "\u231A"; value: form.expiryReminder; onToggled: (v) => form.expiryReminder = v }
                            ReminderTile { objectName: "itemForm.productionItem"; Layout.fillWidth: true; label: S.productionItemLabel; icon: "\u2699"; value: form.productionItem; onToggled: (v) => form.productionItem = v }
                        }
                    }
                }

                FormCard {
                    Layout.fillWidth: true
                    title: S.unitVariations
                    subtitle: S.variationsCount(form.variations.length)
                    actionText: "+ " + S.addVariation
                    actionName: "itemForm.addVariation"
                    onAction: form.addVariation()
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            id: rows
                            model: form.variations
                            delegate: UnitVariationRow {
                                required property var modelData
                                required property int index
                                objectName: "itemForm.row_" + index
                                Layout.fillWidth: true
                                row: modelData
                                rowIndex: index
                                units: form.units
                                last: index === form.variations.length - 1
                                onUnitChosen: (id) => form.setRowUnit(index, id)
                                onRemove: form.removeVariation(index)
                                onAddUnit: { dialog.unitRow = index; unitDialog.openFor("") }
                                onFinished: {
                                    if (last) form.save();
                                    else { const next = rows.itemAt(index + 1); if (next) next.serialField.input.forceActiveFocus(); }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    CategoryFormDialog {
        id: categoryDialog
        provider: dialog.provider
        onSaved: (id) => form.categoryAdded(id)
    }

    UnitFormDialog {
        id: unitDialog
        provider: dialog.provider
        onSaved: (id) => { form.unitAdded(id, dialog.unitRow); dialog.unitRow = -1 }
    }
}
