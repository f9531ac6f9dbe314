import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Sell
import "../sell/dialogs"
import "../finance"

// Picks the tab's customer: typing narrows the list (Enter reads it at once), a tap on a row
// chooses; Down takes the keys into the list, where Enter chooses the highlighted row.
SellDialogShell {
    id: dialog
    objectName: "customerPicker"
    property QtObject sell

    title: S.customers
    icon: "\u263A"
    maxWidth: 460
    maxHeight: 560
    scrollable: false
    initialFocus: field
    secondaryAction: SellDialogAction { label: S.cancel; icon: "\u2715"; onTriggered: dialog.close() }
    onAboutToShow: {
        field.text = "";
        picker.load("");
    }
    onClosed: {
        if (typeof answer === "number") sell.chooseCustomer(picker, answer);
        else if (typeof answer === "string") sell.chooseAddedCustomer(picker, answer);
        sell.returnKeys();
    }

    CustomerPickerState {
        id: picker
        appProvider: dialog.sell ? dialog.sell.appProvider : null
    }

    // A customer added here is the one picked; a form closed without saving reads the list again.
    // Made on the first "Add Customer" only: the register opens without it.
    Loader {
        id: accountForm
        active: false
        sourceComponent: AccountFormDialog {
            provider: dialog.sell ? dialog.sell.appProvider : null
            onClosedWith: (account) => {
                if (!dialog.opened) return;
                if (account && account.id !== undefined) dialog.accept(String(account.id));
                else { picker.load(field.text); field.forceActiveFocus(); }
            }
        }
        function openForAdd(parentId) {
            active = true;
            item.openForAdd(parentId);
        }
    }

    ColumnLayout {
        width: parent ? parent.width : 420
        height: parent ? parent.height : 420
        spacing: 8
        Button {
            objectName: "addCustomerButton"
            visible: picker.controlAccountId !== ""
            Layout.alignment: Qt.AlignRight
            flat: true
            text: S.addCustomer
            font.family: Theme.fontFamily
            onClicked: accountForm.openForAdd(picker.controlAccountId)
        }
        TextField {
            id: field
            objectName: "customerSearch"
            Layout.fillWidth: true
            placeholderText: "\u2315  " + S.search
            onTextEdited: picker.search(text)
            Keys.onReturnPressed: picker.load(text)
            Keys.onEnterPressed: picker.load(text)
            Keys.onDownPressed: if (list.count > 0) { list.currentIndex = 0; list.forceActiveFocus(); }
        }
        BusyIndicator {
            objectName: "customerLoading"
            Layout.alignment: Qt.AlignHCenter
            visible: picker.loading
            running: visible
        }
        Text {
            objectName: "noCustomers"
            visible: !picker.loading && list.count === 0
            text: S.noFound(S.customers)
            color: "#6B7280"
            font.family: Theme.fontFamily
        }
        ListView {
            id: list
            objectName: "customerList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !picker.loading
            clip: true
            model: picker.results
            keyNavigationEnabled: true
            Keys.onReturnPressed: if (currentIndex >= 0) dialog.accept(currentIndex)
            Keys.onEnterPressed: if (currentIndex >= 0) dialog.accept(currentIndex)
            Keys.onUpPressed: (event) => {
                if (currentIndex > 0) decrementCurrentIndex();
                else field.forceActiveFocus();
            }
            delegate: ItemDelegate {
                id: tile
                required property var modelData
                required property int index
                objectName: "customerRow" + index
                width: list.width
                focusPolicy: Qt.NoFocus
                highlighted: list.activeFocus && ListView.isCurrentItem
                onClicked: dialog.accept(index)
                // A light tint: the row's grey and coloured figures stay readable when highlighted.
                background: Rectangle {
                    color: tile.highlighted ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
                         : (tile.hovered ? "#F9FAFB" : "transparent")
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#E5E7EB"; visible: tile.index < list.count - 1 }
                contentItem: RowLayout {
                    spacing: 10
                    Rectangle { width: 32; height: 32; radius: 16; color: "#E0E7FF"; Text { anchors.centerIn: parent; text: "\u263A" } }
                    Column {
                        Layout.fillWidth: true
                        Text { width: parent.width; text: tile.modelData.name; elide: Text.ElideRight; font.family: Theme.fontFamily; font.pixelSize: 14 }
                        Text { visible: text.length > 0; width: parent.width; text: tile.modelData.subtitle; elide: Text.ElideRight; color: "#6B7280"; font.pixelSize: 11 }
                    }
                    Column {
                        Text {
                            anchors.right: parent.right
                            text: S.balance + ": " + tile.modelData.balance
                            color: tile.modelData.tone > 0 ? "#0E7C5A" : (tile.modelData.tone < 0 ? "#B3261E" : "#6B7280")
                            font.pixelSize: 12
                        }
                        Text {
                            anchors.right: parent.right
                            visible: tile.modelData.creditLimit.length > 0
                            text: S.creditLimit + ": " + tile.modelData.creditLimit
                            color: "#6B7280"
                            font.pixelSize: 10
                        }
                    }
                }
            }
        }
    }
}
