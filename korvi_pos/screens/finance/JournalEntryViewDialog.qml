import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// One journal entry read-only, with its A4 voucher previewed, saved into a folder or printed.
Popup {
    id: dialog
    objectName: "journalEntryView"
    readonly property alias state: view
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(720, parent ? parent.width - 40 : 720)
    height: Math.min(640, parent ? parent.height - 40 : 640)
    padding: 0

    function showRow(list, row) { if (view.showRow(list, row)) dialog.open() }

    JournalEntryViewState {
        id: view
        objectName: "journalEntryViewState"
        provider: appProvider
        onMessage: (text, color) => { note.text = text; note.color = color; noteTimer.restart() }
    }

    FolderDialog {
        id: folderPicker
        title: S.saveEntryAsPdf
        acceptLabel: S.chooseFolderAction
        rejectLabel: S.cancel
        onAccepted: view.downloadFromView(selectedFolder)
    }

    background: Rectangle { radius: 12; color: "white" }

    contentItem: Item {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true

        Row {
            id: header
            x: 16; y: 12
            width: parent.width - 32
            spacing: 10
            Text {
                objectName: "viewSerial"
                text: view.serialNo
                font.family: Theme.fontFamily; font.pixelSize: 22; font.bold: true
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 16; height: 24; radius: 12
                color: view.typeColor
                Text { id: badgeText; anchors.centerIn: parent; text: view.typeLabel; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 12 }
            }
            Item { width: Math.max(0, header.width - 520); height: 1 }
            ToolButton {
                objectName: "previewButton"
                text: "\u25CE"
                enabled: !view.busy
                ToolTip.visible: hovered; ToolTip.text: S.pdfPreview
                onClicked: view.previewFromView()
            }
            ToolButton {
                objectName: "downloadButton"
                text: "\u21E5"
                enabled: !view.busy
                ToolTip.visible: hovered; ToolTip.text: S.downloadPdf
                onClicked: folderPicker.open()
            }
            ToolButton {
                objectName: "printButton"
                text: "\u2399"
                enabled: !view.busy
                ToolTip.visible: hovered; ToolTip.text: S.print
                onClicked: view.printFromView()
            }
            ToolButton {
                objectName: "closeViewButton"
                text: "\u2715"
                onClicked: dialog.close()
            }
        }
        ProgressBar {
            anchors.top: header.bottom
            width: parent.width
            indeterminate: true
            visible: view.busy
        }
        Column {
            id: info
            anchors { top: header.bottom; topMargin: 10; left: parent.left; right: parent.right; margins: 16 }
            spacing: 4
            Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Lang.isolate(view.userName) + "   " + Lang.ltr(view.dateText); font.family: Theme.fontFamily; color: Theme.secondaryText }
            Text { visible: view.note.length > 0; horizontalAlignment: Text.AlignLeft; text: view.note; font.family: Theme.fontFamily; wrapMode: Text.Wrap; width: parent.width }
        }
        Row {
            id: heading
            anchors { top: info.bottom; topMargin: 10; left: parent.left; right: parent.right; margins: 16 }
            Text { width: heading.width * 0.5; horizontalAlignment: Text.AlignLeft; text: S.accountLabel; font.family: Theme.fontFamily; font.bold: true }
            Text { width: heading.width * 0.25; horizontalAlignment: Text.AlignLeft; text: S.debit; font.family: Theme.fontFamily; font.bold: true }
            Text { width: heading.width * 0.25; horizontalAlignment: Text.AlignLeft; text: S.credit; font.family: Theme.fontFamily; font.bold: true }
        }
        ListView {
            id: lines
            anchors { top: heading.bottom; topMargin: 6; left: parent.left; right: parent.right; bottom: footer.top; margins: 16 }
            clip: true
            model: view.lines
            delegate: Rectangle {
                required property var modelData
                required property int index
                width: lines.width; height: 46
                color: index % 2 === 0 ? "#FAFAFA" : "white"
                Row {
                    anchors.fill: parent
                    Column {
                        width: parent.width * 0.5
                        anchors.verticalCenter: parent.verticalCenter
                        Text { text: modelData.accountName; horizontalAlignment: Text.AlignLeft; font.family: Theme.fontFamily; elide: Text.ElideRight; width: parent.width }
                        Text { text: modelData.accountNo; horizontalAlignment: Text.AlignLeft; width: parent.width; font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.secondaryText }
                    }
                    Text { width: parent.width * 0.25; horizontalAlignment: Text.AlignLeft; anchors.verticalCenter: parent.verticalCenter; text: modelData.debit; color: modelData.hasDebit ? "#2E7D32" : Theme.secondaryText; font.family: Theme.fontFamily }
                    Text { width: parent.width * 0.25; horizontalAlignment: Text.AlignLeft; anchors.verticalCenter: parent.verticalCenter; text: modelData.credit; color: modelData.hasCredit ? "#EA580C" : Theme.secondaryText; font.family: Theme.fontFamily }
                }
            }
        }
        Row {
            id: footer
            anchors { bottom: note.top; bottomMargin: 6; left: parent.left; right: parent.right; margins: 16 }
            height: 32
            spacing: 16
            Text {
                objectName: "balanceMark"
                text: view.balanced ? "\u2713 " + S.balancedShort : "\u2716 " + S.unbalanced
                color: view.balanced ? "#2E7D32" : "#C62828"
                font.family: Theme.fontFamily; font.bold: true
            }
            Text { text: view.totalDebitText; font.family: Theme.fontFamily }
            Text { text: view.totalCreditText; font.family: Theme.fontFamily }
        }
        Text {
            id: note
            objectName: "viewMessage"
            anchors { bottom: parent.bottom; left: parent.left; right: parent.right; margins: 12 }
            height: 36
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            Timer { id: noteTimer; interval: 2000; onTriggered: note.text = "" }
        }
    }
}
