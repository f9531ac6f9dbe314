import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import "qrc:/korvi_pos/ui_kit"

// Sells a service: the cashier types its price with VAT (or keys it on the pad) and the
// quantity; the optional service also takes a name. Add to Order answers the built line.
SellDialogShell {
    id: dialog
    objectName: "addServiceDialog"
    property var model

    function addToOrder() { if (model.addService()) accept(true); }

    title: S.addService
    subtitle: S.configureServiceDetails
    icon: "\u2692"
    maxWidth: 520
    maxHeight: 860
    initialFocus: model.optional ? nameField : priceField
    primaryAction: SellDialogAction { label: S.addToOrder; icon: "\u2713"; available: dialog.model.canAdd; onTriggered: dialog.addToOrder() }
    secondaryAction: SellDialogAction { label: S.cancel; icon: "\u2715"; onTriggered: dialog.close() }

    Connections {
        target: dialog.model
        function onFocusPriceRequested() { priceField.forceActiveFocus(); }
        function onReleasePriceRequested() { priceField.focus = false; fields.forceActiveFocus(); }
        function onChanged() {
            if (priceField.text !== dialog.model.price) priceField.text = dialog.model.price;
            if (qtyField.text !== dialog.model.qtyText && !qtyField.activeFocus) qtyField.text = dialog.model.qtyText;
        }
    }

    ColumnLayout {
        id: fields
        width: parent.width
        spacing: 12
        focus: true

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: info.implicitHeight + 24
            radius: 12; color: "#F9FAFB"; border.color: "#E5E7EB"
            ColumnLayout {
                id: info
                x: 12; y: 12; width: parent.width - 24
                spacing: 4
                Text { objectName: "addService.displayName"; text: dialog.model.displayName; font.pixelSize: 17; font.bold: true; color: "#111827"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight }
                Text { visible: dialog.model.categoryName !== ""; text: dialog.model.categoryName; color: "#6B7280"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                Rectangle {
                    visible: dialog.model.optional
                    implicitWidth: badge.implicitWidth + 16; implicitHeight: 22; radius: 11; color: "#FEF3C7"
                    Text { id: badge; anchors.centerIn: parent; text: S.customizable; color: "#B45309"; font.pixelSize: 12 }
                }
            }
        }

        ColumnLayout {
            visible: dialog.model.optional
            Layout.fillWidth: true
            spacing: 4
            Text { text: S.serviceName; color: "#6B7280"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
            TextField {
                id: nameField
                objectName: "addService.name"
                Layout.fillWidth: true
                placeholderText: S.enterServiceName
                text: dialog.model.name
                onTextEdited: dialog.model.name = text
                Keys.onReturnPressed: priceField.forceActiveFocus()
                Keys.onEnterPressed: priceField.forceActiveFocus()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                spacing: 4
                Text { text: S.servicePrice; color: "#6B7280"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                TextField {
                    id: priceField
                    objectName: "addService.price"
                    Layout.fillWidth: true
                    placeholderText: "0.00"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    font.pixelSize: 18; font.bold: true
                    rightPadding: 34
                    onTextEdited: { dialog.model.price = text; if (text !== dialog.model.price) text = dialog.model.price; }
                    onActiveFocusChanged: if (dialog.opened) dialog.model.priceFocusChanged(activeFocus)
                    Keys.onReturnPressed: dialog.addToOrder()
                    Keys.onEnterPressed: dialog.addToOrder()
                    RiyalGlyph { anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter } size: 16 }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 4
                Text { text: S.qty; color: "#6B7280"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                RowLayout {
                    spacing: 4
                    ToolButton { objectName: "addService.minus"; text: "\u2212"; enabled: dialog.model.canDecrease; focusPolicy: Qt.NoFocus; onClicked: dialog.model.decrease() }
                    TextField {
                        id: qtyField
                        objectName: "addService.qty"
                        Layout.fillWidth: true
                        horizontalAlignment: TextInput.AlignHCenter
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: "1"
                        onTextEdited: { dialog.model.qtyText = text; if (text !== dialog.model.qtyText) text = dialog.model.qtyText; }
                    }
                    ToolButton { objectName: "addService.plus"; text: "+"; focusPolicy: Qt.NoFocus; onClicked: dialog.model.increase() }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: summary.implicitHeight + 24
            radius: 12; color: "#F0F9FF"; border.color: "#BAE6FD"
            ColumnLayout {
                id: summary
                x: 12; y: 12; width: parent.width - 24
                spacing: 6
                Text { text: S.orderSummary; font.bold: true; color: "#0C4A6E"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                SummaryRow { label: S.unitPrice; value: dialog.model.unitPriceText; objectName: "addService.unitPrice" }
                SummaryRow { label: S.qty; value: dialog.model.qtyDisplay; objectName: "addService.qtyRow" }
                SummaryRow { visible: dialog.model.showTaxRows; label: S.subtotal; value: dialog.model.subtotalText; objectName: "addService.subtotal" }
                SummaryRow { visible: dialog.model.showTaxRows; label: S.tax; value: dialog.model.taxText; objectName: "addService.tax" }
                Rectangle { Layout.fillWidth: true; height: 1; color: "#BAE6FD" }
                SummaryRow { label: S.total; value: dialog.model.totalText; big: true; objectName: "addService.total" }
            }
        }

        // The pad sits in a plain item: a grid sized by the layout would size itself again.
        Item {
            Layout.fillWidth: true
            visible: dialog.model.keypadVisible
            implicitHeight: keypad.implicitHeight
            ServiceKeypad {
                id: keypad
                objectName: "addService.keypad"
                width: parent.width
                property real slide: 1
                transform: Translate { y: 200 * keypad.slide }
                NumberAnimation on slide { from: 1; to: 0; duration: 400; easing.type: Easing.OutCubic }
                onDigit: (d) => dialog.model.keyDigit(d)
                onPoint: dialog.model.keyPoint()
                onClear: dialog.model.keyClear()
                onBackspace: dialog.model.keyBackspace()
                onEnter: dialog.model.keyEnter()
            }
        }
    }

    component SummaryRow: RowLayout {
        property string label
        property string value
        property bool big: false
        Layout.fillWidth: true
        Text { text: parent.label; color: "#374151"; font.pixelSize: parent.big ? 16 : 13; font.bold: parent.big; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
        Text { objectName: parent.objectName + ".value"; text: Lang.ltr(parent.value); color: "#111827"; font.pixelSize: parent.big ? 18 : 13; font.bold: parent.big }
    }
}
