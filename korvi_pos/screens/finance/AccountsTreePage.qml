import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// The chart of accounts as a tree opened level by level; each row offers the actions its flags
// allow: edit, and adding a sub-account or deleting. The rules are the AccountsTreeState's.
Item {
    id: treePage
    objectName: "accountsTreePage"
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    AccountsTreeState {
        id: tree
        objectName: "accountsTreeState"
        provider: appProvider
    }

    KorviTableEmpty {
        objectName: "treeEmpty"
        visible: tree.empty
        anchors.centerIn: parent
        icon: "\u2637"
        title: S.noFound(S.accounts)
    }

    ListView {
        id: rows
        objectName: "treeRows"
        anchors.fill: parent
        clip: true
        model: tree
        delegate: Rectangle {
            id: row
            required property int index
            required property string accountId
            required property string accountNo
            required property string name
            required property int depth
            required property bool hasChildren
            required property bool expanded
            required property bool isRoot
            required property string classLabel
            required property string balanceText
            required property bool negative
            required property bool canEdit
            required property bool canAdd
            required property bool canDelete
            required property string icon
            objectName: "treeRow_" + accountNo
            width: rows.width; height: 56
            color: rowHover.hovered ? "#F5F7FB" : "white"
            HoverHandler { id: rowHover; cursorShape: row.hasChildren ? Qt.PointingHandCursor : Qt.ArrowCursor }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#ECEFF1" }
            MouseArea { anchors.fill: parent; enabled: row.hasChildren; onClicked: tree.toggle(row.accountNo) }

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Item {
                    width: row.depth === 0 ? 12 : row.depth * 22; height: 56
                    Repeater {
                        model: row.depth
                        delegate: Rectangle { required property int index; x: index * 22 + 10; width: 1; height: 56; color: "#CFD8DC" }
                    }
                }
                Text {
                    objectName: "chevron_" + row.accountNo
                    width: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.hasChildren ? "\u203A" : ""
                    font.pixelSize: 20
                    rotation: row.expanded ? 90 : (Lang.rightToLeft ? 180 : 0)
                    Behavior on rotation { NumberAnimation { duration: 160 } }
                }
                Rectangle {
                    width: 34; height: 34; radius: 8
                    anchors.verticalCenter: parent.verticalCenter
                    color: row.isRoot ? "#263238" : "#ECEFF1"
                    Text {
                        anchors.centerIn: parent
                        // By the account's kind; the stored "debtor" and "creditor" take the generic one.
                        text: ({ root: "\u25A6", asset: "\u2197", liability: "\u2198", equity: "\u25CE",
                                 revenue: "\u00A4", expense: "\u2298" })[row.icon] || "\u25A1"
                        color: row.isRoot ? "white" : "#37474F"; font.pixelSize: 15
                    }
                }
                Column {
                    width: Math.max(120, rows.width - row.depth * 22 - 420)
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: row.name
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily; font.pixelSize: row.isRoot ? 16 : 14; font.bold: row.isRoot
                    }
                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: S.accountNo + ": " + row.accountNo; font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.secondaryText }
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: classText.implicitWidth + 16; height: 24; radius: 12; color: "#E8EAF6"
                    Text { id: classText; anchors.centerIn: parent; text: row.classLabel; font.family: Theme.fontFamily; font.pixelSize: 11 }
                }
                Rectangle {
                    objectName: "balance_" + row.accountNo
                    property string shown: row.balanceText
                    property bool red: row.negative
                    anchors.verticalCenter: parent.verticalCenter
                    width: balanceRow.implicitWidth + 16; height: 26; radius: 13
                    color: row.negative ? "#FDECEA" : "#E8F5E9"
                    Row {
                        id: balanceRow
                        anchors.centerIn: parent
                        spacing: 4
                        LayoutMirroring.enabled: false
                        Text { text: row.balanceText; color: row.negative ? "#C62828" : "#2E7D32"; font.family: Theme.fontFamily; font.pixelSize: 12 }
                        RiyalGlyph { size: 12; color: row.negative ? "#C62828" : "#2E7D32"; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
                ToolButton {
                    objectName: "edit_" + row.accountNo
                    width: 30
                    opacity: row.canEdit ? 1 : 0
                    enabled: row.canEdit
                    text: "\u270E"
                    ToolTip.visible: hovered; ToolTip.text: S.editAccount
                    onClicked: accountDialog.openEdit(row.accountId)
                }
                ToolButton {
                    objectName: row.canAdd ? "add_" + row.accountNo : (row.canDelete ? "delete_" + row.accountNo : "")
                    width: 30
                    opacity: row.canAdd || row.canDelete ? 1 : 0
                    enabled: row.canAdd || row.canDelete
                    text: row.canAdd ? "\u271A" : "\u2716"
                    ToolTip.visible: hovered; ToolTip.text: row.canAdd ? "Add Sub Account" : "Delete Account"
                    onClicked: {
                        if (row.canAdd) {
                            accountDialog.openAdd(row.accountId)
                        } else {
                            deleteAlert.accountId = row.accountId
                            deleteAlert.itemName = row.name
                            deleteAlert.open()
                        }
                    }
                }
            }
        }
    }

    AddAccountDialog {
        id: accountDialog
        onClosedWithResult: tree.notifyChanged()
    }

    DeleteAlert {
        id: deleteAlert
        objectName: "treeDeleteAlert"
        property string accountId: ""
        deleteAction: function() { return tree.deleteAccount(deleteAlert.accountId) }
        refusalText: () => tree.deleteRefusal()
        onDone: (deleted) => {
            if (!deleted && tree.deleteRefusal().length > 0 && messageBar)
                messageBar.show(tree.deleteRefusal(), "error", 4000, "#C62828")
            tree.notifyChanged()
        }
    }
}
