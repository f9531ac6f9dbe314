import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"
import "../../../korvi_shared/views"

// Route "/bond": one voucher or compound entry recorded as one journal entry. Every rule is the
// VoucherEntryState's; this page lays the form out and binds to it.
Rectangle {
    id: page
    objectName: "bondScreen"
    color: "#F6F4EF"

    VoucherEntryState {
        id: voucher
        objectName: "voucherState"
        provider: appProvider
        onSaved: (message) => { if (messageBar) messageBar.show(message, "success", 3000, "#2E7D32") }
    }

    TitleBar {
        id: titleBar
        objectName: "bondTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.quickEntry
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    Flickable {
        id: body
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: footer.top; margins: 16 }
        contentHeight: content.height + 24
        clip: true
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true

        Column {
            id: content
            width: body.width
            spacing: 14

            // The kinds.
            Flickable {
                width: parent.width; height: 44
                contentWidth: chips.width
                clip: true
                Row {
                    id: chips
                    spacing: 8
                    Repeater {
                        model: voucher.kinds
                        delegate: Rectangle {
                            required property var modelData
                            required property int index
                            objectName: "chip_" + modelData.key
                            readonly property bool selected: voucher.kind === index
                            width: chipRow.width + 24; height: 40; radius: 20
                            color: selected ? modelData.accent : "white"
                            border.color: modelData.accent
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 6
                                Text { text: modelData.icon; color: selected ? "white" : modelData.accent; font.pixelSize: 16 }
                                Text { text: modelData.label; color: selected ? "white" : Theme.bodyText; font.family: Theme.fontFamily; font.pixelSize: 14 }
                            }
                            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: voucher.selectKindIndex(index) }
                        }
                    }
                }
            }

            // Section header.
            Row {
                x: Lang.rightToLeft ? parent.width - width : 0
                spacing: 10
                Rectangle {
                    width: 36; height: 36; radius: 8; color: voucher.accent
                    Text { anchors.centerIn: parent; text: voucher.kinds[voucher.kind].icon; color: "white"; font.pixelSize: 18 }
                }
                Column {
                    Text {
                        objectName: "sectionTitle"
                        text: voucher.compound ? S.compoundEntryLines : voucher.kindLabel
                        font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true; color: Theme.bodyText
                    }
                    Text {
                        text: voucher.compound ? S.compoundEntryHint : S.chooseAccountsAndEnterDetails
                        font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText
                    }
                }
            }

            // Two-account form.
            Column {
                visible: !voucher.compound
                width: parent.width
                spacing: 22
                topPadding: 14
                AccountAutocompletePicker {
                    objectName: "fromPicker"
                    width: Math.min(parent.width, 520)
                    x: Lang.rightToLeft ? parent.width - width : 0
                    label: S.fromAccount
                    accounts: voucher.fromAccounts
                    value: voucher.fromAccount
                    showBalance: true
                    enabled: !voucher.saving
                    onChanged: (account) => voucher.chooseFrom(account && account.id ? account.id : "")
                }
                AccountAutocompletePicker {
                    objectName: "toPicker"
                    width: Math.min(parent.width, 520)
                    x: Lang.rightToLeft ? parent.width - width : 0
                    label: S.toAccount
                    accounts: voucher.toAccounts
                    value: voucher.toAccount
                    showBalance: true
                    enabled: !voucher.saving
                    onChanged: (account) => voucher.chooseTo(account && account.id ? account.id : "")
                }
                Column {
                    x: Lang.rightToLeft ? parent.width - width : 0
                    spacing: 4
                    Text { width: parent.width; text: S.amount; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                    MoneyField {
                        objectName: "amountField"
                        width: 240
                        value: voucher.amountText
                        enabled: !voucher.saving
                        onTyped: (text) => voucher.typeAmount(text)
                    }
                }
                Text {
                    x: Lang.rightToLeft ? parent.width - width : 0
                    objectName: "sameAccountHint"
                    visible: voucher.sameAccount
                    text: S.sameAccountNotAllowed
                    color: "#C62828"; font.family: Theme.fontFamily; font.pixelSize: 13
                }
                Text {
                    x: Lang.rightToLeft ? parent.width - width : 0
                    objectName: "balanceWarning"
                    visible: voucher.showBalanceWarning
                    text: S.amountExceedsBalanceWarning
                    color: "#B45309"; font.family: Theme.fontFamily; font.pixelSize: 13
                }
            }

            // Compound form.
            Column {
                visible: voucher.compound
                width: parent.width
                spacing: 10
                Button {
                    x: Lang.rightToLeft ? parent.width - width : 0
                    objectName: "addLineButton"
                    text: "+ " + S.addLine
                    enabled: !voucher.saving
                    onClicked: voucher.addLine()
                }
                // A count, not the list: the rows (and the field being typed in) live on while
                // their values change.
                Repeater {
                    model: voucher.lines.length
                    delegate: Row {
                        required property int index
                        readonly property var modelData: voucher.lines[index] || ({ account: ({}), debit: "", credit: "" })
                        x: Lang.rightToLeft ? parent.width - width : 0
                        objectName: "line_" + index
                        spacing: 10
                        AccountAutocompletePicker {
                            objectName: "linePicker_" + index
                            width: Math.min(360, content.width * 0.4)
                            accounts: voucher.lineAccounts
                            value: modelData.account
                            enabled: !voucher.saving
                            onChanged: (account) => voucher.chooseLineAccount(index, account && account.id ? account.id : "")
                        }
                        MoneyField {
                            objectName: "lineDebit_" + index
                            width: 150
                            placeholderText: S.debitLabel
                            value: modelData.debit
                            enabled: !voucher.saving
                            onTyped: (text) => voucher.typeLineDebit(index, text)
                        }
                        MoneyField {
                            objectName: "lineCredit_" + index
                            width: 150
                            placeholderText: S.credit
                            value: modelData.credit
                            enabled: !voucher.saving
                            onTyped: (text) => voucher.typeLineCredit(index, text)
                        }
                        ToolButton {
                            objectName: "removeLine_" + index
                            text: "\u2715"
                            enabled: !voucher.saving && voucher.lines.length > 2
                            ToolTip.visible: hovered
                            ToolTip.text: voucher.lines.length > 2 ? S.deleteLine : S.minTwoLines
                            onClicked: voucher.removeLine(index)
                        }
                    }
                }
                Rectangle {
                    width: parent.width; height: 44; radius: 8
                    color: "white"; border.color: Theme.outline
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.left: parent.left; anchors.leftMargin: 12
                        spacing: 18
                        Text { text: S.debitLabel + ": " + voucher.totalDebitText; font.family: Theme.fontFamily }
                        Text { text: S.credit + ": " + voucher.totalCreditText; font.family: Theme.fontFamily }
                        Text {
                            objectName: "balanceStatus"
                            text: (voucher.balanced ? "\u2713 " : "") + voucher.differenceText
                            color: voucher.balanced ? "#2E7D32" : "#C62828"
                            font.family: Theme.fontFamily; font.bold: true
                        }
                    }
                }
            }

            Column {
                spacing: 4
                width: Math.min(parent.width, 520)
                x: Lang.rightToLeft ? parent.width - width : 0
                Text { width: parent.width; text: S.note; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                TextArea {
                    objectName: "noteField"
                    width: parent.width
                    height: 60
                    text: voucher.note
                    enabled: !voucher.saving
                    font.family: Theme.fontFamily
                    onTextChanged: if (text !== voucher.note) voucher.note = text
                    background: Rectangle { color: "white"; border.color: Theme.outline; radius: 6 }
                }
            }

            // Preview.
            Rectangle {
                objectName: "preview"
                width: parent.width
                height: previewColumn.height + 16
                radius: 10
                color: "white"
                border.color: voucher.accent
                Column {
                    id: previewColumn
                    width: parent.width - 16
                    x: 8; y: 8
                    spacing: 6
                    Rectangle {
                        width: parent.width; height: 34; radius: 6; color: voucher.accent
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.left: parent.left; anchors.leftMargin: 10
                            text: S.entryPreview
                            color: "white"; font.family: Theme.fontFamily; font.bold: true
                        }
                        Text {
                            objectName: "previewTag"
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.right: parent.right; anchors.rightMargin: 10
                            text: voucher.previewTag
                            color: "white"; font.family: Theme.fontFamily
                        }
                    }
                    Text {
                        objectName: "previewHint"
                        width: parent.width
                        visible: voucher.previewHint.length > 0
                        text: voucher.previewHint
                        color: Theme.secondaryText; font.family: Theme.fontFamily
                    }
                    Repeater {
                        model: voucher.previewHint.length > 0 ? [] : [{ accountNo: S.accountNo, accountName: S.accountName, credit: S.credit, debit: S.debitLabel, heading: true }].concat(voucher.previewRows)
                        delegate: Row {
                            required property var modelData
                            required property int index
                            objectName: "previewRow_" + index
                            width: previewColumn.width
                            PreviewCell { width: parent.width * 0.2; text: modelData.accountNo; font.bold: modelData.heading === true }
                            PreviewCell { width: parent.width * 0.4; text: modelData.accountName; font.bold: modelData.heading === true }
                            PreviewCell { width: parent.width * 0.2; text: modelData.credit; font.bold: modelData.heading === true }
                            PreviewCell { width: parent.width * 0.2; text: modelData.debit; font.bold: modelData.heading === true }
                        }
                    }
                }
            }
        }
    }

    // The save buttons stay in sight below the scrolling form, whatever its length; a refusal
    // shows right above them.
    Rectangle {
        id: footer
        objectName: "bondFooter"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: footerColumn.height + 24
        color: "white"
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        Rectangle { width: parent.width; height: 1; color: Theme.outline }
        Column {
            id: footerColumn
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
            spacing: 10
            Rectangle {
                objectName: "errorBox"
                visible: voucher.errorText.length > 0
                width: parent.width; height: 40; radius: 8
                color: "#FDECEA"
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left; anchors.leftMargin: 12
                    text: "\u26A0 " + voucher.errorText
                    color: "#C62828"; font.family: Theme.fontFamily
                }
            }

            Row {
                x: Lang.rightToLeft ? parent.width - width : 0
                spacing: 12
                Button {
                    objectName: "saveAndPrintButton"
                    visible: !voucher.compound
                    text: S.saveAndPrint.replace("&", "&&")
                    enabled: !voucher.saving && voucher.canSave
                    onClicked: voucher.saveFromView(true)
                }
                Button {
                    objectName: "saveButton"
                    text: voucher.saving ? S.savingDots : S.saveBond
                    enabled: !voucher.saving && voucher.canSave
                    onClicked: voucher.saveFromView(false)
                }
            }
        }
    }

    // A preview cell starts at its column's leading edge whatever its text (digits alone would
    // align left in a right-to-left row and run into the next column), with room on both sides.
    component PreviewCell: Text {
        horizontalAlignment: Text.AlignLeft
        leftPadding: 6; rightPadding: 6
        elide: Text.ElideRight
        font.family: Theme.fontFamily
    }
}
