import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Sell
import "../sell/dialogs"
import "../finance"

// Picks the tab's customer: typing narrows the list, a tap or Enter on the first row chooses.
SellDialogShell {
    id: dialog
    objectName: "customerPicker"
    property QtObject sell

    title: S.selectCustomer
    icon: "\u263A"
    maxWidth: 520
    maxHeight: 640
    scrollable: false
    initialFocus: field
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
        width: parent ? parent.width : 480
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
            placeholderText: S.searchCustomerHint
            onTextEdited: picker.search(text)
            Keys.onReturnPressed: if (list.count > 0) dialog.accept(0)
            Keys.onEnterPressed: if (list.count > 0) dialog.accept(0)
        }
        Text {
            visible: !picker.loading && list.count === 0
            text: S.noCustomersFound
            color: "#6B7280"
            font.family: Theme.fontFamily
        }
        ListView {
            id: list
            objectName: "customerList"
            Layout.fillWidth: true
            Layout.preferredHeight: 420
            clip: true
            model: picker.results
            delegate: ItemDelegate {
                id: tile
                required property var modelData
                required property int index
                objectName: "customerRow" + index
                width: list.width
                onClicked: dialog.accept(index)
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
