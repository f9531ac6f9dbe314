import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// Adds or edits one printer. The form state validates when Save is pressed and stores; the
// dialog closes with `finished(true)` once stored, `finished(false)` when left without saving.
Popup {
    id: dialog
    objectName: "printerForm"
    property var form
    property bool stored: false
    signal finished(bool stored)

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(620, (Overlay.overlay ? Overlay.overlay.width : 668) - 48)
    height: Math.min(frame.implicitHeight + 2, (Overlay.overlay ? Overlay.overlay.height : 800) - 48)
    onOpened: nameField.forceActiveFocus()
    onClosed: finished(stored)
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 400; easing.type: Easing.InOutQuad } }
    background: Rectangle { radius: 16; color: "white" }

    function save() { if (form.save()) { stored = true; close() } }

    Component {
        id: selectionComponent
        CategorySelectionDialog { onFinished: (selection) => { if (selection) dialog.form.takeCategorySelection(selection); destroy() } }
    }

    component TypeTile: Rectangle {
        id: tile
        property string value
        property string glyph
        property color ink
        property string title
        property string line
        readonly property bool chosen: dialog.form.type === value
        Layout.fillWidth: true
        implicitHeight: 76
        radius: 12
        border.width: chosen ? 2 : 1
        border.color: chosen ? Theme.primary : Theme.outline
        Behavior on border.width { NumberAnimation { duration: 200 } }
        RowLayout {
            anchors.fill: parent; anchors.margins: 12
            spacing: 10
            Text { text: tile.glyph; color: tile.ink; font.pixelSize: 22 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text { Layout.fillWidth: true; text: tile.title; font.bold: true; font.family: Theme.fontFamily; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight }
                Text { Layout.fillWidth: true; text: tile.line; font.pixelSize: 11; color: Theme.secondaryText; font.family: Theme.fontFamily; horizontalAlignment: Text.AlignLeft; wrapMode: Text.Wrap }
            }
            Text { visible: tile.chosen; text: "\u2713"; color: Theme.primary; font.pixelSize: 18; font.bold: true }
        }
        MouseArea { anchors.fill: parent; onClicked: dialog.form.type = tile.value }
    }

    component MarginField: ColumnLayout {
        id: margin
        property int side
        property string label
        Layout.fillWidth: true
        spacing: 2
        TextField {
            objectName: "margin" + margin.side
            Layout.fillWidth: true
            placeholderText: "\u2014"
            text: dialog.form.margins[margin.side]
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            leftPadding: 34; rightPadding: 34
            onTextEdited: dialog.form.setMargin(margin.side, text)
            onAccepted: dialog.save()
            Text { anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: "mm"; color: Theme.secondaryText }
        }
        Text { text: margin.label; font.pixelSize: 11; color: Theme.secondaryText; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
        Text {
            visible: text !== ""
            objectName: "marginError" + margin.side
            text: dialog.form.marginErrors[margin.side]
            color: "#B3261E"; font.pixelSize: 11
            Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft
        }
    }

    contentItem: Flickable {
        contentHeight: frame.implicitHeight
        clip: true
        ColumnLayout {
            id: frame
            width: parent.width
            spacing: 12
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 58
                radius: 16
                color: Theme.primary
                RowLayout {
                    anchors.fill: parent; anchors.leftMargin: 16; anchors.rightMargin: 10
                    Text { text: dialog.form.editing ? "\u270E" : "+"; color: "white"; font.pixelSize: 20 }
                    Text { Layout.fillWidth: true; text: dialog.form.editing ? S.editPrinter : S.addPrinter; color: "white"; font.pixelSize: 18; font.bold: true; horizontalAlignment: Text.AlignLeft }
                    ToolButton { objectName: "printerFormClose"; text: "\u2715"; palette.buttonText: "white"; onClicked: dialog.close() }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20; Layout.rightMargin: 20
                spacing: 10

                Text { text: "\u2399 " + S.name + " *"; font.bold: true; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                TextField {
                    id: nameField
                    objectName: "printerName"
                    Layout.fillWidth: true
                    text: dialog.form.name
                    onTextEdited: dialog.form.name = text
                    onAccepted: dialog.save()
                }
                Text { visible: dialog.form.nameError !== ""; objectName: "printerNameError"; text: dialog.form.nameError; color: "#B3261E"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }

                RowLayout {
                    Layout.fillWidth: true
                    Text { Layout.fillWidth: true; text: S.printerAddress + " *"; font.bold: true; horizontalAlignment: Text.AlignLeft }
                    Button { objectName: "printerFormTest"; flat: true; text: "\u2399 " + S.test; onClicked: dialog.form.test() }
                }
                ComboBox {
                    objectName: "printerAddress"
                    Layout.fillWidth: true
                    model: dialog.form.installedPrinters
                    currentIndex: dialog.form.addressIndex
                    displayText: currentIndex < 0 ? S.selectSystemPrinter : currentText
                    onActivated: (index) => dialog.form.chooseAddress(index)
                }
                Text { visible: dialog.form.addressError !== ""; objectName: "printerAddressError"; text: dialog.form.addressError; color: "#B3261E"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }

                Text { text: S.printerType; font.bold: true; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    TypeTile { objectName: "type80mm"; value: "80mm"; glyph: "\u2399"; ink: "#1976D2"; title: S.receiptPrinter; line: S.standardThermalPrinter }
                    TypeTile { objectName: "typeA4"; value: "A4"; glyph: "\u25A4"; ink: "#2E7D32"; title: S.a4Document; line: S.fullPagePrinter }
                }

                ColumnLayout {
                    objectName: "marginsBlock"
                    visible: dialog.form.type === "A4"
                    Layout.fillWidth: true
                    spacing: 6
                    Text { text: "هوامش الصفحة / Page margins"; font.bold: true; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                    Text { text: "اتركها فارغة لاستخدام القيم الافتراضية / Leave blank to use built-in defaults"; font.pixelSize: 11; color: Theme.secondaryText; Layout.fillWidth: true; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft }
                    RowLayout { Layout.fillWidth: true; spacing: 10; MarginField { side: 0; label: "أعلى / Top" } MarginField { side: 1; label: "يمين / Right" } }
                    RowLayout { Layout.fillWidth: true; spacing: 10; MarginField { side: 2; label: "أسفل / Bottom" } MarginField { side: 3; label: "يسار / Left" } }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 64
                    radius: 12
                    border.color: Theme.outline
                    RowLayout {
                        anchors.fill: parent; anchors.margins: 12
                        Text { text: "\u2605"; color: dialog.form.primary ? "#FFB300" : "#9E9E9E"; font.pixelSize: 20 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Text { Layout.fillWidth: true; text: S.primaryPrinter; font.bold: true; horizontalAlignment: Text.AlignLeft }
                            Text { Layout.fillWidth: true; text: S.setAsDefaultPrinter; font.pixelSize: 11; color: Theme.secondaryText; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight }
                        }
                        Switch { objectName: "printerPrimary"; checked: dialog.form.primary; onToggled: dialog.form.primary = checked }
                    }
                }

                ColumnLayout {
                    objectName: "categoriesBlock"
                    visible: !dialog.form.primary
                    Layout.fillWidth: true
                    spacing: 6
                    Text { text: S.categories; font.bold: true; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 56
                        radius: 12
                        border.color: Theme.outline
                        RowLayout {
                            anchors.fill: parent; anchors.margins: 10
                            spacing: 6
                            Text { text: "\u25A4"; color: Theme.primary }
                            Text { objectName: "categoriesSummary"; text: dialog.form.categoriesSummary; color: Theme.bodyText }
                            Repeater {
                                model: dialog.form.categoryChips
                                delegate: Rectangle {
                                    required property string modelData
                                    implicitWidth: Math.max(24, t.implicitWidth + 14); implicitHeight: 22; radius: 11; color: "#EEF1F7"
                                    Text { id: t; anchors.centerIn: parent; text: parent.modelData; font.pixelSize: 11 }
                                }
                            }
                            Item { Layout.fillWidth: true }
                            Button {
                                objectName: "selectCategories"
                                flat: true
                                text: S.select
                                onClicked: selectionComponent.createObject(frame, { selection: dialog.form.newCategorySelection() }).open()
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 20
                spacing: 12
                Button { objectName: "printerFormCancel"; Layout.fillWidth: true; enabled: !dialog.form.saving; text: S.cancel; onClicked: dialog.close() }
                Button {
                    objectName: "printerFormSave"
                    Layout.fillWidth: true
                    enabled: !dialog.form.saving
                    highlighted: true
                    text: dialog.form.saving ? S.saving : (dialog.form.editing ? S.update : S.save)
                    onClicked: dialog.save()
                }
            }
        }
    }
}
