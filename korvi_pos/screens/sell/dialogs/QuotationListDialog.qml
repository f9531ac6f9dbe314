import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit

// The stored quotations ten a page, newest first: search by number or customer, delete one
// after a question, or pick one to load it into the cart.
SellDialogShell {
    id: dialog
    objectName: "quotationListDialog"
    property var model

    title: S.previewList
    icon: "\u2630"
    maxWidth: 620
    maxHeight: 760
    // The cards scroll; the search field and the pager stay in view.
    scrollable: false
    initialFocus: searchField
    Component.onCompleted: model.loadData()

    function pick(id) { if (model.pick(id)) accept(true); }

    ColumnLayout {
        width: parent.width
        height: parent.height
        spacing: 10

        TextField {
            id: searchField
            objectName: "quotations.search"
            Layout.fillWidth: true
            placeholderText: "\u2315 " + S.search
            onTextEdited: dialog.model.search = text
        }

        BusyIndicator { visible: dialog.model.loading; running: visible; Layout.alignment: Qt.AlignHCenter }

        ColumnLayout {
            objectName: "quotations.empty"
            visible: !dialog.model.loading && dialog.model.rows.length === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 30
            Text { Layout.alignment: Qt.AlignHCenter; text: "\u2637"; font.pixelSize: 48; color: "#9CA3AF" }
            Text { Layout.alignment: Qt.AlignHCenter; text: S.noPreviewsFound; color: "#6B7280"; font.pixelSize: 15 }
        }

        ListView {
            id: cards
            objectName: "quotations.cards"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !dialog.model.loading && dialog.model.rows.length > 0
            clip: true
            spacing: 8
            model: dialog.model.loading ? [] : dialog.model.rows
            delegate: Rectangle {
                id: card
                required property var modelData
                required property int index
                objectName: "quotation_" + index
                width: ListView.view.width
                height: 64
                radius: 10
                color: mouse.containsMouse ? "#F3F4F6" : "white"
                border.color: "#E5E7EB"
                MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; onClicked: dialog.pick(card.modelData.id) }
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10
                    Text { text: "\u2637"; font.pixelSize: 22 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text { objectName: "quotationNo_" + card.index; text: card.modelData.previewNo; font.bold: true; color: "#111827"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                        Text { visible: card.modelData.customerName !== ""; text: card.modelData.customerName; color: "#374151"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight }
                        Text { text: Lang.ltr(card.modelData.createdText); color: "#6B7280"; font.pixelSize: 12; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                    }
                    Text { text: Lang.ltr(card.modelData.totalText); font.bold: true; color: "#111827" }
                    ToolButton {
                        objectName: "deleteQuotation_" + card.index
                        text: "\u2715"
                        palette.buttonText: "#DC2626"
                        onClicked: { confirm.previewId = card.modelData.id; confirm.previewNo = card.modelData.previewNo; confirm.open(); }
                    }
                }
            }
        }

        RowLayout {
            objectName: "quotations.pager"
            visible: !dialog.model.loading && dialog.model.pageCount > 1
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            ToolButton { objectName: "quotations.previous"; text: Lang.rightToLeft ? "\u25B6" : "\u25C0"; enabled: dialog.model.page > 1; onClicked: dialog.model.choosePage(dialog.model.page - 1) }
            Text { objectName: "quotations.pagerText"; text: dialog.model.pagerText; color: "#374151" }
            ToolButton { objectName: "quotations.next"; text: Lang.rightToLeft ? "\u25C0" : "\u25B6"; enabled: dialog.model.page < dialog.model.pageCount; onClicked: dialog.model.choosePage(dialog.model.page + 1) }
        }
    }

    Dialog {
        id: confirm
        objectName: "quotations.confirmDelete"
        property string previewId: ""
        property string previewNo: ""
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 380
        title: S.deletePreview
        Text { width: parent ? parent.width : 340; wrapMode: Text.Wrap; text: dialog.model.deleteQuestion(confirm.previewNo) }
        footer: DialogButtonBox {
            Button { objectName: "quotations.confirmNo"; text: S.cancel; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "quotations.confirmYes"; text: S["delete"]; palette.buttonText: "#DC2626"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: dialog.model.deletePreview(previewId)
    }
}
