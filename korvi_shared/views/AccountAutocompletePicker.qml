import QtQuick
import QtQuick.Controls
import Korvi.Shared

// Type-ahead choice of a ledger account among those the caller hands in. `accounts`: maps with
// id, accountNo, name, subType and balance; `value`: the chosen one ({} for none).
Item {
    id: picker
    property var accounts: []
    property var value: ({})
    property var allowedSubTypes: []
    property bool showBalance: false
    property string label: ""
    signal changed(var account)
    readonly property alias rules: pickerRules

    implicitWidth: 320
    implicitHeight: field.height + (balanceChip.visible ? balanceChip.height + 6 : 0)

    AccountPickerState {
        id: pickerRules
        accounts: picker.accounts
        allowedSubTypes: picker.allowedSubTypes
        value: picker.value
        onChangedForQml: (account) => picker.changed(account)
        onFocusReleaseRequested: field.focus = false
        onFocusRequested: field.forceActiveFocus()
        onTextChanged: if (field.text !== text) field.text = text
        onOpenChanged: open ? list.open() : list.close()
    }

    TextField {
        id: field
        objectName: "accountField"
        width: parent.width
        enabled: picker.enabled
        placeholderText: S.searchAccountHint
        leftPadding: 34
        rightPadding: clearButton.visible ? 34 : 10
        font.family: Theme.fontFamily
        onTextEdited: pickerRules.textEdited(text)
        onActiveFocusChanged: if (activeFocus) pickerRules.focusGained()
        Keys.onPressed: (event) => { event.accepted = pickerRules.handleKey(event.key); }
        Text { x: 10; anchors.verticalCenter: parent.verticalCenter; text: "\u2315"; color: Theme.secondaryText; font.pixelSize: 16 }
        ToolButton {
            id: clearButton
            objectName: "accountClear"
            visible: pickerRules.hasValue
            enabled: picker.enabled
            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
            text: "\u2715"
            onClicked: pickerRules.clear()
        }
    }
    Text {
        anchors.bottom: field.top
        visible: picker.label.length > 0
        text: picker.label
        font.family: Theme.fontFamily; font.pixelSize: 12
        color: Theme.secondaryText
    }
    Rectangle {
        id: balanceChip
        objectName: "balanceChip"
        visible: picker.showBalance && pickerRules.hasValue
        anchors.top: field.bottom; anchors.topMargin: 6
        width: balanceText.implicitWidth + 16; height: 22; radius: 11
        color: Theme.primaryContainer
        Text {
            id: balanceText
            anchors.centerIn: parent
            text: S.balance + " " + Number(pickerRules.value.balance || 0).toFixed(2)
            font.family: Theme.fontFamily; font.pixelSize: 11
        }
    }

    Popup {
        id: list
        objectName: "accountList"
        parent: picker
        y: 56
        width: field.width > 0 ? field.width : 320
        height: Math.min(280, Math.max(40, rows.contentHeight + 8))
        padding: 4
        focus: false
        closePolicy: Popup.CloseOnPressOutsideParent | Popup.CloseOnEscape
        onClosed: if (pickerRules.open) pickerRules.dismiss()
        background: Rectangle { radius: 8; color: "white"; border.color: Theme.outline }
        contentItem: Item {
            LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
            LayoutMirroring.childrenInherit: true
            Text {
                objectName: "accountNoMatches"
                visible: pickerRules.results.length === 0
                anchors.centerIn: parent
                text: S.noMatchingAccounts
                color: "#9E9E9E"
                font.family: Theme.fontFamily; font.pixelSize: 13
            }
            ListView {
                id: rows
                anchors.fill: parent
                clip: true
                model: pickerRules.results
                delegate: Rectangle {
                    id: resultRow
                    required property var modelData
                    required property int index
                    objectName: "accountRow_" + index
                    width: ListView.view.width; height: 40
                    color: index === pickerRules.highlighted ? "#E3F2FD" : "white"
                    Row {
                        anchors.fill: parent; anchors.leftMargin: 10; anchors.rightMargin: 10
                        spacing: 10
                        Text { anchors.verticalCenter: parent.verticalCenter; text: resultRow.modelData.accountNo; font.family: "monospace"; font.weight: Font.DemiBold }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 160
                            text: resultRow.modelData.name
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                        }
                        Text {
                            visible: picker.showBalance
                            anchors.verticalCenter: parent.verticalCenter
                            text: Number(resultRow.modelData.balance).toFixed(2)
                            font.family: "monospace"; font.pixelSize: 11; color: "#757575"
                        }
                    }
                    MouseArea { anchors.fill: parent; onClicked: pickerRules.choose(resultRow.index) }
                }
            }
        }
    }
}
