import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import "../../ui_kit"

// A table of accounts with the customer / supplier columns. `specs` are the columns the state
// gives (titles, widths, sort fields, whether edit is offered); each row carries its cells'
// texts and colours, so this file only draws them. A header click asks the list for the sorted
// whole (sortRequested).
KorviTable {
    id: accountTable
    property var specs: []
    signal editRequested(var record)
    signal deleteRequested(var record)

    columns: specs.map(spec => {
        const column = { title: spec.title, numeric: spec.numeric === true, cell: cellFor(spec.key) };
        if (spec.width !== undefined) { column.width = spec.width; column.alignment = Text.AlignHCenter; }
        else column.flex = spec.flex;
        // Sorted in the source over every row: the table asks with sortRequested.
        if (spec.sortField !== undefined) column.sortField = spec.sortField;
        return column;
    })

    function cellFor(key) {
        switch (key) {
        case "accountNo": return accountNoCell;
        case "name": return nameCell;
        case "phone": return phoneCell;
        case "taxNo": return taxNoCell;
        case "address": return addressCell;
        case "balance": return balanceCell;
        case "creditLimit": return creditCell;
        default: return actionsCell;
        }
    }
    readonly property bool editOffered: specs.length > 0 && specs[specs.length - 1].edit === true

    component MonoText: Text {
        property var record
        width: parent ? parent.width : 0
        elide: Text.ElideRight
        // Aligned as the table's headers are, in both languages; numbers and codes stay left to right.
        LayoutMirroring.enabled: false
        horizontalAlignment: Text.AlignLeft
        font.family: Theme.fontFamily; font.pixelSize: 12
    }
    component MoneyText: Text {
        property var record
        width: parent ? parent.width : 0
        elide: Text.ElideRight
        LayoutMirroring.enabled: false
        horizontalAlignment: Text.AlignRight
        font.family: Theme.fontFamily
    }

    Component { id: accountNoCell; MonoText { text: record ? record.accountNoText : ""; color: Theme.secondaryText } }
    Component { id: nameCell; MonoText { text: record ? record.nameText : ""; color: Theme.bodyText; font.weight: Font.DemiBold; font.pixelSize: 13 } }
    Component { id: phoneCell; MonoText { text: record ? record.phoneText : ""; color: record && record.phoneSort !== "" ? Theme.bodyText : "#B8BEC8" } }
    Component { id: taxNoCell; MonoText { text: record ? record.taxNoText : ""; color: record && record.taxNoSort !== "" ? Theme.secondaryText : "#B8BEC8" } }
    Component { id: addressCell; MonoText { text: record ? record.addressText : ""; color: record && record.addressSort !== "" ? Theme.bodyText : "#B8BEC8"; font.pixelSize: 13 } }
    Component {
        id: balanceCell
        MoneyText {
            objectName: record ? "balance_" + record.accountNo : ""
            text: record ? record.balanceText : ""
            color: record ? record.balanceColor : Theme.bodyText
            font.pixelSize: 14; font.weight: Font.ExtraBold
        }
    }
    Component {
        id: creditCell
        MoneyText {
            text: record ? record.creditLimitText : ""
            color: record ? record.creditLimitColor : Theme.secondaryText
            font.pixelSize: 12; font.weight: Font.DemiBold
        }
    }
    Component {
        id: actionsCell
        Row {
            property var record
            spacing: 2
            LayoutMirroring.enabled: false
            ToolButton {
                visible: accountTable.editOffered
                objectName: record ? "edit_" + record.accountNo : ""
                width: 32; height: 32
                text: "\u270E"
                focusPolicy: Qt.NoFocus
                ToolTip.visible: hovered; ToolTip.text: S.edit
                palette.buttonText: "#1E3A5F"
                onClicked: accountTable.editRequested(parent.record)
            }
            ToolButton {
                objectName: record ? "delete_" + record.accountNo : ""
                width: 32; height: 32
                text: "\u2715"
                focusPolicy: Qt.NoFocus
                ToolTip.visible: hovered; ToolTip.text: S["delete"]
                palette.buttonText: "#F44336"
                onClicked: accountTable.deleteRequested(parent.record)
            }
        }
    }
}
