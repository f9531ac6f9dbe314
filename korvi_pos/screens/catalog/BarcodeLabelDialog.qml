import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Catalog
import "../../ui_kit"

// Prints labels for one item: unit, printer, copies, size, what the label shows and a preview.
// BarcodeLabelState holds every rule; a failed print is said in red and the dialog stays open.
Popup {
    id: dialog
    property QtObject provider: null

    function openFor(itemId) { labels.open(itemId); open(); }

    modal: true
    focus: true
    padding: 0
    closePolicy: labels.printing ? Popup.NoAutoClose : Popup.CloseOnEscape
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, (parent ? parent.width : 600) - 40)
    height: Math.min(760, (parent ? parent.height : 800) - 40)
    background: Rectangle { radius: 16; color: "white" }

    BarcodeLabelState {
        id: labels
        objectName: "barcodeLabelState"
        appProvider: dialog.provider
        onPrinted: (ok, message) => {
            if (ok) { dialog.close(); messageBar.show(message, "success"); }
            else { errorText.text = message; messageBar.show(message, "error"); }
        }
    }
    onOpened: errorText.text = ""

    LabelDatePicker {
        id: datePicker
        objectName: "labels.datePicker"
        property bool expiry: false
        onPicked: (iso) => expiry ? labels.setExpiryDate(iso) : labels.setProductionDate(iso)
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 6
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 14
            Column {
                Layout.fillWidth: true
                Text { text: S.printBarcode; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText }
                Text { text: labels.itemName; font.family: Theme.fontFamily; color: Theme.secondaryText }
            }
            ToolButton { objectName: "labels.close"; text: "\u2715"; enabled: !labels.printing; onClicked: dialog.close() }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: body.implicitHeight
            clip: true
            ScrollBar.vertical: ScrollBar {}
            ColumnLayout {
                id: body
                width: parent.width - 28
                x: 14
                spacing: 8
                Text { text: S.printerAddress + " *"; font.family: Theme.fontFamily; font.bold: true }
                ComboBox {
                    objectName: "labels.printer"
                    Layout.fillWidth: true
                    model: labels.printers
                    textRole: "name"
                    valueRole: "address"
                    currentIndex: labels.printerIndex
                    displayText: currentIndex < 0 ? S.selectSystemPrinter : currentText
                    onActivated: labels.printerAddress = currentValue
                }
                Text { text: S.selectUnit; font.family: Theme.fontFamily; font.bold: true }
                Repeater {
                    model: labels.units
                    delegate: Rectangle {
                        required property var modelData
                        required property int index
                        objectName: "labels.unit_" + index
                        Layout.fillWidth: true
                        implicitHeight: 44; radius: 8
                        color: labels.selectedUnit === index ? "#EEF4FB" : "white"
                        border.color: labels.selectedUnit === index ? Theme.primary : Theme.outline
                        RowLayout {
                            anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
                            RadioButton { checked: labels.selectedUnit === index; onClicked: labels.selectedUnit = index; focusPolicy: Qt.NoFocus }
                            Text { Layout.fillWidth: true; text: modelData.name + "   " + S.serial + ": " + modelData.serialNo + "   " + S.price + ": " + modelData.priceText; font.family: Theme.fontFamily; elide: Text.ElideRight }
                        }
                        MouseArea { anchors.fill: parent; onClicked: labels.selectedUnit = index }
                    }
                }
                Text { text: S.printSettings; font.family: Theme.fontFamily; font.bold: true }
                RowLayout {
                    Text { text: S.qty; font.family: Theme.fontFamily }
                    Button { objectName: "labels.minus"; text: "\u2212"; enabled: labels.copies > 1; onClicked: labels.decrement() }
                    TextField {
                        id: copiesField
                        objectName: "labels.copies"
                        Layout.preferredWidth: 80
                        horizontalAlignment: Text.AlignHCenter
                        text: labels.copiesText
                        onTextEdited: labels.typeCopies(text)
                    }
                    Button { objectName: "labels.plus"; text: "+"; onClicked: labels.increment() }
                }
                Switch { objectName: "labels.showName"; text: S.showItemName; checked: labels.showItemName; onToggled: labels.showItemName = checked }
                Switch { objectName: "labels.showPrice"; text: S.showPrice; checked: labels.showPrice; onToggled: labels.showPrice = checked }
                Switch { objectName: "labels.showDates"; text: S.showDates; checked: labels.showDates; onToggled: labels.showDates = checked }
                GridLayout {
                    visible: labels.showDates
                    columns: 2
                    Text { text: S.productionDate; font.family: Theme.fontFamily }
                    Button {
                        objectName: "labels.productionDate"
                        text: labels.productionDateText !== "" ? labels.productionDateText : S.select
                        onClicked: { datePicker.expiry = false; datePicker.openAt(labels.pickerStart(false)); }
                    }
                    Text { text: S.expiryDate; font.family: Theme.fontFamily }
                    Button {
                        objectName: "labels.expiryDate"
                        text: labels.expiryDateText !== "" ? labels.expiryDateText : S.select
                        onClicked: { datePicker.expiry = true; datePicker.openAt(labels.pickerStart(true)); }
                    }
                }
                Text { text: S.barcodeWidth; font.family: Theme.fontFamily }
                RowLayout {
                    Slider { Layout.fillWidth: true; from: labels.minWidthMm; to: 100; stepSize: 4; snapMode: Slider.SnapAlways; value: labels.widthMm; onMoved: labels.slideWidth(value) }
                    TextField {
                        objectName: "labels.width"
                        Layout.preferredWidth: 80
                        text: labels.widthText
                        onTextEdited: labels.typeWidth(text)
                        onEditingFinished: labels.submitWidth(text)
                        Keys.onReturnPressed: labels.submitWidth(text)
                        Text { anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter } text: "mm"; color: Theme.secondaryText }
                    }
                }
                Text { text: S.barcodeHeight; font.family: Theme.fontFamily }
                RowLayout {
                    Slider { Layout.fillWidth: true; from: labels.minHeightMm; to: 50; stepSize: 4; snapMode: Slider.SnapAlways; value: labels.heightMm; onMoved: labels.slideHeight(value) }
                    TextField {
                        objectName: "labels.height"
                        Layout.preferredWidth: 80
                        text: labels.heightText
                        onTextEdited: labels.typeHeight(text)
                        onEditingFinished: labels.submitHeight(text)
                        Keys.onReturnPressed: labels.submitHeight(text)
                        Text { anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter } text: "mm"; color: Theme.secondaryText }
                    }
                }
                Text {
                    objectName: "labels.leftOut"
                    Layout.fillWidth: true
                    visible: labels.leftOutText !== ""
                    text: labels.leftOutText
                    wrapMode: Text.Wrap
                    color: "#C2410C"
                    font.family: Theme.fontFamily
                    horizontalAlignment: Text.AlignLeft
                }
                Text { text: S.preview; font.family: Theme.fontFamily; font.bold: true }
                Rectangle {
                    objectName: "labels.preview"
                    Layout.alignment: Qt.AlignHCenter
                    width: labels.widthMm * 3.78
                    height: labels.heightMm * 3.78
                    border.color: Theme.outline
                    clip: true
                    Text { anchors.centerIn: parent; visible: labels.selectedUnit < 0; text: S.selectUnitToPreview; font.pixelSize: 11 }
                    Column {
                        anchors.centerIn: parent
                        visible: labels.selectedUnit >= 0
                        // In the printed order, with only what the size prints.
                        Text { objectName: "labels.previewShop"; anchors.horizontalCenter: parent.horizontalCenter; visible: labels.printsShopName; text: labels.shopName; font.bold: true; font.pixelSize: labels.previewTextSize + 1; elide: Text.ElideRight }
                        BarcodeView { anchors.horizontalCenter: parent.horizontalCenter; width: Math.max(10, labels.widthMm * 3.78 - 16); height: labels.heightMm * 0.4 * 3.78; code: labels.selectedSerial }
                        Text { anchors.horizontalCenter: parent.horizontalCenter; text: labels.selectedSerial; font.pixelSize: labels.previewTextSize }
                        Text { objectName: "labels.previewName"; anchors.horizontalCenter: parent.horizontalCenter; visible: labels.printsItemName; text: labels.itemName; font.bold: true; font.pixelSize: labels.previewTextSize + 2; elide: Text.ElideRight }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: labels.showPrice
                            spacing: 3
                            Text { objectName: "labels.previewPrice"; text: labels.selectedPriceText; font.bold: true; font.pixelSize: labels.previewTextSize }
                            RiyalGlyph { objectName: "labels.previewRiyal"; anchors.verticalCenter: parent.verticalCenter; size: labels.previewTextSize * 0.8 }
                        }
                    }
                }
                Text { id: errorText; objectName: "labels.error"; visible: text !== ""; Layout.fillWidth: true; color: "#C62828"; wrapMode: Text.Wrap; font.family: Theme.fontFamily }
            }
        }
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 14
            spacing: 12
            Button { objectName: "labels.cancel"; Layout.fillWidth: true; text: S.cancel; enabled: !labels.printing; onClicked: dialog.close() }
            Button {
                objectName: "labels.print"
                Layout.fillWidth: true
                highlighted: true
                enabled: labels.canPrint
                text: labels.printing ? S.printing : S.print
                onClicked: { errorText.text = ""; labels.print(); }
            }
        }
    }
}
