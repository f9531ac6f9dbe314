import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Documents
import "../../ui_kit"
import "../catalog"
import "../finance"

// Route "/buy": a supplier's invoice entered by scanning, searching or adding items, with its
// figures on the start side and the four tenders below. Every rule is the BuyEntryState's.
Rectangle {
    id: screen
    objectName: "buyScreen"
    color: "#F6F4EF"
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    // The line whose expiry date the picker is choosing; -1 while it picks the purchase date.
    property int expiryRow: -1

    BuyEntryState {
        id: buy
        objectName: "buyState"
        provider: appProvider
        onMessageShown: screen.snack(message, messageIsError)
    }

    Component.onCompleted: {
        buy.attachWedge(keyLayer);
        keyLayer.forceActiveFocus();
    }

    function snack(text, isError) {
        snackText.text = text;
        snackBox.color = isError ? "#D32F2F" : "#0E7C5A";
        snackBox.width = isError ? 300 : 320;
        snackBox.visible = true;
        snackTimer.restart();
    }
    function textFieldFocused() {
        const item = Window.activeFocusItem;
        return item !== null && (item instanceof TextInput || item instanceof TextEdit);
    }
    function supplierRecord() {
        const list = buy.suppliers;
        for (let i = 0; i < list.length; ++i) if (list[i].id === buy.supplierId) return list[i];
        return null;
    }
    function pickExpiry(row) {
        screen.expiryRow = row;
        datePicker.openAt(buy.expiryPickerStart(row));
    }
    function pickPurchaseDay() {
        screen.expiryRow = -1;
        datePicker.openAt(buy.dateIso);
    }

    TitleBar {
        id: titleBar
        objectName: "buyTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.buy
        showLogout: false
        isPushedPage: true
    }

    // F6–F10, R and Escape reach the screen from anywhere inside it that did not take them;
    // scans arrive as its key releases.
    FocusScope {
        id: keyLayer
        objectName: "buyHotkeys"
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        focus: true
        Keys.onPressed: (event) => { event.accepted = buy.handleKey(event.key, event.isAutoRepeat, screen.textFieldFocused()) }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 12

                // Totals panel.
                Rectangle {
                    objectName: "buyTotals"
                    Layout.preferredWidth: 280
                    Layout.fillHeight: true
                    radius: 14
                    color: "#14213D"
                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: 18
                        spacing: 14
                        Text { text: S.totalNet; color: "#B8C2D6"; font.family: Theme.fontFamily; font.pixelSize: 14 }
                        Row {
                            spacing: 6
                            LayoutMirroring.enabled: false
                            Text {
                                objectName: "buyNet"
                                text: buy.netText
                                color: "white"; font.family: Theme.fontFamily; font.pixelSize: 22; font.bold: true
                            }
                            RiyalGlyph { anchors.verticalCenter: parent.verticalCenter; size: 17; color: "white" }
                        }
                        Text { text: S.discount; color: "#B8C2D6"; font.family: Theme.fontFamily; font.pixelSize: 14 }
                        TextField {
                            id: discountField
                            objectName: "buyDiscount"
                            Layout.fillWidth: true
                            text: buy.discountText
                            horizontalAlignment: Text.AlignRight
                            LayoutMirroring.enabled: false
                            font.family: Theme.fontFamily
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            color: buy.discountError ? "#B3261E" : "#111827"
                            background: Rectangle {
                                radius: 8
                                color: "white"
                                border.width: buy.discountError ? 2 : 1
                                border.color: buy.discountError ? "#B3261E" : "#CBD2E0"
                            }
                            onActiveFocusChanged: if (activeFocus) Qt.callLater(() => discountField.selectAll()); else buy.discountFocusLost()
                            onTextEdited: {
                                const fromEnd = text.length - cursorPosition;
                                buy.typeDiscount(text);
                                text = Qt.binding(() => buy.discountText);
                                cursorPosition = Math.max(0, text.length - fromEnd);
                            }
                        }
                        Text { text: S.tax; color: "#B8C2D6"; font.family: Theme.fontFamily; font.pixelSize: 14 }
                        Row {
                            spacing: 6
                            LayoutMirroring.enabled: false
                            Text {
                                objectName: "buyTax"
                                text: buy.taxText
                                color: "white"; font.family: Theme.fontFamily; font.pixelSize: 20
                            }
                            RiyalGlyph { anchors.verticalCenter: parent.verticalCenter; size: 16; color: "white" }
                        }
                        Item { Layout.fillHeight: true }
                        Rectangle { Layout.fillWidth: true; height: 1; color: "#3B4A6B" }
                        Text { text: S.totalPrice; color: "#B8C2D6"; font.family: Theme.fontFamily; font.pixelSize: 15 }
                        Row {
                            spacing: 6
                            LayoutMirroring.enabled: false
                            Text {
                                objectName: "buyTotal"
                                text: buy.totalText
                                color: "white"; font.family: Theme.fontFamily; font.pixelSize: 30; font.bold: true
                            }
                            RiyalGlyph { anchors.verticalCenter: parent.verticalCenter; size: 24; color: "white" }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 12

                    // Header card: supplier, date, supplier's invoice number.
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 76
                        radius: 14
                        color: "white"
                        border.color: Theme.outline
                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: 10
                            spacing: 10
                            Button {
                                id: addSupplierButton
                                objectName: "buyAddSupplier"
                                Layout.preferredHeight: 52
                                text: "+  " + S.addSupplier
                                font.family: Theme.fontFamily
                                flat: !hovered
                                highlighted: hovered
                                onClicked: accountForm.openForAdd(buy.suppliersParentId())
                            }
                            DynamicSearchableDropdown {
                                id: supplierBox
                                objectName: "buySupplier"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 3
                                Layout.preferredHeight: 52
                                hintText: S.suppliers
                                prefixIcon: "\u263A"
                                items: buy.suppliers
                                value: screen.supplierRecord()
                                filter: (text, items) => buy.matchSuppliers(text)
                                itemAsString: (record) => record ? record.name : ""
                                itemDelegate: Component {
                                    Item {
                                        property var record
                                        RowLayout {
                                            anchors.fill: parent
                                            anchors.leftMargin: 10; anchors.rightMargin: 10
                                            spacing: 8
                                            Text { text: record ? record.accountNo : ""; font.family: "monospace"; color: "#5C6880" }
                                            ColumnLayout {
                                                Layout.fillWidth: true
                                                spacing: 0
                                                Text { Layout.fillWidth: true; elide: Text.ElideRight; text: record ? record.name : ""; font.family: Theme.fontFamily; font.bold: true }
                                                Text { visible: record && record.detail.length > 0; text: record ? record.detail : ""; font.family: Theme.fontFamily; font.pixelSize: 11; color: "#5C6880" }
                                            }
                                            Text { Layout.rightMargin: 28; text: record ? record.balanceText : ""; font.family: Theme.fontFamily; color: "#5C6880" }
                                        }
                                    }
                                }
                                onChanged: (record) => { if (record) buy.chooseSupplier(record.id) }
                                onCleared: buy.clearSupplier()
                            }
                            Button {
                                objectName: "buyDatePill"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 2
                                Layout.preferredHeight: 52
                                font.family: "monospace"
                                text: "\u25A6  " + buy.dateText
                                onClicked: screen.pickPurchaseDay()
                            }
                            TextField {
                                objectName: "buySupplierInvoiceNo"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 2
                                Layout.preferredHeight: 52
                                placeholderText: S.supplierInvoiceNo
                                font.family: Theme.fontFamily
                                text: buy.supplierInvoiceNo
                                onTextEdited: buy.supplierInvoiceNo = text
                            }
                        }
                    }

                    // Lines table.
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        radius: 14
                        color: "white"
                        border.color: Theme.outline
                        clip: true
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 1
                            spacing: 0
                            BuyLineRow {
                                Layout.fillWidth: true
                                header: true
                                color: "#EEF1F6"
                            }
                            ListView {
                                id: linesView
                                objectName: "buyLines"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                clip: true
                                model: buy.shownRows
                                ScrollBar.vertical: ScrollBar {}
                                delegate: BuyLineRow {
                                    required property int index
                                    width: linesView.width
                                    row: index < buy.rows.length ? buy.rows[index] : null
                                    rowIndex: index
                                    firstEmpty: index === buy.rows.length
                                    onQuantityTapped: buy.changeQuantity(index)
                                    onPriceTapped: buy.changePrice(index)
                                    onTotalTapped: buy.changeTotal(index)
                                    onExpiryTapped: screen.pickExpiry(index)
                                    onDeleteTapped: buy.removeItem(index)
                                    onEmptyTapped: buy.searchAndAddItem()
                                }
                            }
                        }
                    }
                }
            }

            // Action bar.
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 64
                spacing: 10
                Button {
                    objectName: "buyAddItem"
                    Layout.preferredHeight: 56
                    font.family: Theme.fontFamily
                    text: "+  " + S.addItem
                    onClicked: itemForm.openFor("")
                }
                Button {
                    objectName: "buyFindItem"
                    Layout.preferredHeight: 56
                    font.family: Theme.fontFamily
                    text: "\u2315  " + S.findItem + "   F6"
                    onClicked: buy.searchAndAddItem()
                }
                Item { Layout.fillWidth: true }
                Repeater {
                    model: [
                        { type: "Cash", label: S.cash, key: "F7", share: 6, color: "#0E7C5A" },
                        { type: "E-Payment", label: S.ePayment, key: "F8", share: 5, color: "#1B4B8F" },
                        { type: "Dual", label: S.dual, key: "F9", share: 5, color: "#6E3D7C" },
                        { type: "Delayed", label: S.delayed, key: "F10", share: 5, color: "#B7791F" }
                    ]
                    delegate: Button {
                        required property var modelData
                        readonly property bool available: modelData.type === "Delayed" ? buy.canDelayed : buy.canTender
                        objectName: "buyTender_" + modelData.type
                        Layout.preferredHeight: 56
                        Layout.preferredWidth: 26 * modelData.share
                        enabled: available
                        font.family: Theme.fontFamily
                        font.bold: true
                        text: (buy.busy ? "\u25CC  " : "") + modelData.label + "  " + modelData.key
                        palette.buttonText: "white"
                        background: Rectangle {
                            radius: 10
                            color: parent.available ? (parent.down ? Qt.darker(parent.modelData.color, 1.25) : parent.modelData.color) : "#C7CBD3"
                        }
                        ToolTip.visible: modelData.type === "Delayed" && buy.delayedHint !== "" && hovered
                        ToolTip.text: buy.delayedHint
                        onClicked: buy.tender(modelData.type)
                    }
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "buyReset"
                    Layout.preferredHeight: 56
                    enabled: buy.canReset
                    font.family: Theme.fontFamily
                    text: "\u21BB  " + S.reset
                    palette.buttonText: enabled ? "#B3261E" : "#9AA0AA"
                    onClicked: buy.resetScreen()
                }
            }
        }
    }

    LabelDatePicker {
        id: datePicker
        objectName: "buyDatePicker"
        onPicked: (iso) => {
            if (screen.expiryRow >= 0) buy.changeExpiryDate(screen.expiryRow, iso);
            else {
                buy.setPurchaseDay(iso);
                timePicker.openAt(buy.purchaseHour(), buy.purchaseMinute());
            }
        }
        onClosed: keyLayer.forceActiveFocus()
    }

    ItemFormDialog {
        id: itemForm
        objectName: "buyItemForm"
        provider: appProvider
        onSaved: (itemId) => buy.addNewProduct(itemId)
        onClosed: keyLayer.forceActiveFocus()
    }

    // The purchase time after its day; closing it keeps the hour and minute.
    Popup {
        id: timePicker
        objectName: "buyTimePicker"
        function openAt(hour, minute) { hourBox.value = hour; minuteBox.value = minute; open(); }
        modal: true
        focus: true
        anchors.centerIn: Overlay.overlay
        padding: 16
        background: Rectangle { radius: 12; color: "white" }
        onClosed: keyLayer.forceActiveFocus()
        contentItem: RowLayout {
            LayoutMirroring.enabled: false
            spacing: 8
            SpinBox { id: hourBox; objectName: "buyHour"; from: 0; to: 23; editable: true }
            Text { text: ":"; font.pixelSize: 20 }
            SpinBox { id: minuteBox; objectName: "buyMinute"; from: 0; to: 59; editable: true }
            Button {
                objectName: "buyTimeConfirm"
                text: S.confirm
                highlighted: true
                onClicked: { buy.setPurchaseTime(hourBox.value, minuteBox.value); timePicker.close(); }
            }
        }
    }

    AccountFormDialog {
        id: accountForm
        objectName: "buyAccountForm"
        onClosedWith: (account) => {
            if (account) buy.supplierAdded(account.id);
            keyLayer.forceActiveFocus();
        }
    }

    Rectangle {
        id: snackBox
        objectName: "buySnack"
        visible: false
        anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: 90 }
        height: snackText.implicitHeight + 24
        radius: 10
        z: 10
        Text {
            id: snackText
            objectName: "buySnackText"
            anchors.centerIn: parent
            width: parent.width - 24
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: "white"
            font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true
        }
        Timer { id: snackTimer; interval: 4000; onTriggered: snackBox.visible = false }
    }
}
