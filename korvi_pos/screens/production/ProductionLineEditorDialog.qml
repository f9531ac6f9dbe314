import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Production

// The recipe editor of one production item: its mode and its materials, saved as one recipe.
// Rules are ProductionLineEditorState's; closing answers whether a save happened.
Popup {
    id: dialog
    objectName: "productionLineEditor"
    property QtObject provider: null
    signal finished(bool saved)

    function openFor(itemId) { editor.itemId = ""; editor.itemId = itemId; open(); }

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(720, (parent ? parent.width : 800) - 160)
    height: Math.min(720, (parent ? parent.height : 800) - 48)
    background: Rectangle { radius: 16; color: "white" }
    onClosed: finished(editor.saved)

    ProductionLineEditorState {
        id: editor
        objectName: "productionEditorState"
        appProvider: dialog.provider
        onNotice: (text, kind) => messageBar.show(text, kind)
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 12

        RowLayout {
            Layout.fillWidth: true; Layout.margins: 16; Layout.bottomMargin: 0
            Text { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: editor.title; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText; elide: Text.ElideRight }
            ToolButton { objectName: "productionEditor.close"; text: "\u2715"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
        }
        BusyIndicator { Layout.alignment: Qt.AlignHCenter; visible: editor.loading; running: editor.loading }

        // The mode switch.
        Rectangle {
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            visible: !editor.loading
            implicitHeight: modeColumn.implicitHeight + 16
            radius: 10; border.color: Theme.outline
            ColumnLayout {
                id: modeColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
                RowLayout {
                    Text { text: S.productionModeLabel; font.family: Theme.fontFamily; color: Theme.bodyText }
                    Button { objectName: "productionEditor.modeAuto"; checkable: true; checked: editor.mode === "auto"; text: S.modeAuto; font.family: Theme.fontFamily; onClicked: { editor.mode = "auto"; checked = Qt.binding(() => editor.mode === "auto"); } }
                    Button { objectName: "productionEditor.modeManual"; checkable: true; checked: editor.mode === "manual"; text: S.modeManual; font.family: Theme.fontFamily; onClicked: { editor.mode = "manual"; checked = Qt.binding(() => editor.mode === "manual"); } }
                }
                Text { objectName: "productionEditor.modeDescription"; Layout.fillWidth: true; wrapMode: Text.Wrap; text: editor.modeDescription; font.family: Theme.fontFamily; color: Theme.secondaryText }
            }
        }

        RowLayout {
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            visible: !editor.loading
            Text { Layout.fillWidth: true; text: S.rawMaterials; font.bold: true; font.family: Theme.fontFamily; color: Theme.bodyText }
            Button { objectName: "productionEditor.add"; text: "+ " + S.add; flat: true; font.family: Theme.fontFamily; onClicked: materialPicker.openFor(editor.itemId) }
        }

        ListView {
            id: materials
            objectName: "productionEditor.materials"
            Layout.fillWidth: true; Layout.fillHeight: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            visible: !editor.loading
            clip: true
            spacing: 8
            model: editor.materials
            delegate: Rectangle {
                id: material
                required property var modelData
                required property int index
                width: materials.width
                height: 56
                radius: 8; border.color: Theme.outline
                RowLayout {
                    anchors.fill: parent; anchors.margins: 8
                    spacing: 8
                    Text { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: material.modelData.name; font.family: Theme.fontFamily; color: Theme.bodyText; elide: Text.ElideRight }
                    Button {
                        objectName: "productionEditor.unit_" + material.index
                        visible: material.modelData.hasUnit
                        enabled: material.modelData.unitPickable
                        text: material.modelData.unitName
                        font.family: Theme.fontFamily
                        onClicked: if (editor.beginChangeUnit(material.index)) unitPicker.open()
                    }
                    TextField {
                        objectName: "productionEditor.qty_" + material.index
                        Layout.preferredWidth: 90
                        placeholderText: S.qtyLabel
                        text: material.modelData.qtyText
                        LayoutMirroring.enabled: false
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        validator: RegularExpressionValidator { regularExpression: /[0-9.]*/ }
                        font.family: Theme.fontFamily
                        onTextEdited: editor.setQty(material.index, text)
                    }
                    Text { objectName: "productionEditor.qtyError_" + material.index; visible: material.modelData.qtyError !== ""; text: material.modelData.qtyError; color: "#C62828"; font.bold: true }
                    TextField {
                        objectName: "productionEditor.scrap_" + material.index
                        Layout.preferredWidth: 80
                        placeholderText: S.scrapPercent
                        text: material.modelData.scrapText
                        LayoutMirroring.enabled: false
                        validator: RegularExpressionValidator { regularExpression: /[0-9.]*/ }
                        font.family: Theme.fontFamily
                        onTextEdited: editor.setScrap(material.index, text)
                    }
                    ToolButton { objectName: "productionEditor.remove_" + material.index; text: "\u2716"; palette.buttonText: "#C62828"; ToolTip.text: S["delete"]; ToolTip.visible: hovered; onClicked: editor.removeMaterial(material.index) }
                }
            }
            Rectangle {
                anchors.fill: parent
                visible: materials.count === 0
                radius: 8; border.color: Theme.outline; color: "transparent"
                Text { anchors.centerIn: parent; width: parent.width - 24; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: S.noMaterialsYetTapAdd; font.family: Theme.fontFamily; color: Theme.secondaryText }
            }
        }

        Rectangle {
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            visible: !editor.loading
            implicitHeight: 44; radius: 8; color: "#E8F5E9"
            RowLayout {
                anchors.fill: parent; anchors.margins: 12
                Text { Layout.fillWidth: true; text: S.producedUnitCost; font.family: Theme.fontFamily; color: "#1B5E20" }
                Text { objectName: "productionEditor.cost"; text: editor.costText; font.bold: true; color: "#1B5E20"; LayoutMirroring.enabled: false }
            }
        }

        Button {
            objectName: "productionEditor.save"
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            visible: !editor.loading
            enabled: !editor.saving
            highlighted: true
            text: S.saveProductionLine + (editor.saving ? " …" : "")
            font.family: Theme.fontFamily
            onClicked: editor.save()
        }

        Rectangle {
            objectName: "productionEditor.manualNote"
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.bottomMargin: 16
            visible: !editor.loading && editor.showManualNote
            implicitHeight: noteText.implicitHeight + 16; radius: 8; color: "#FFF8E1"
            Text { id: noteText; anchors.fill: parent; anchors.margins: 8; wrapMode: Text.Wrap; text: S.manualModeUseProduceButton; font.family: Theme.fontFamily; color: "#6D4C41" }
        }
        Item { Layout.preferredHeight: 8; visible: !editor.showManualNote }
    }

    MaterialPickerDialog {
        id: materialPicker
        provider: dialog.provider
        onPicked: (picker, row) => { if (editor.addPicked(picker, row)) unitPicker.open(); }
    }

    UnitPickerDialog {
        id: unitPicker
        title: editor.unitPickerTitle
        choices: editor.unitChoices
        onChosen: (unitId) => editor.chooseUnit(unitId)
    }
}
