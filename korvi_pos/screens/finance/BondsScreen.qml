import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// Route "/bonds": every journal entry of the ledger, twelve to a page, searched, filtered by type
// and date range, in either order; a row's view button opens the entry. The rules are the
// VouchersListState's.
Rectangle {
    id: page
    objectName: "bondsScreen"
    color: "#F6F4EF"

    VouchersListState {
        id: list
        objectName: "vouchersListState"
        provider: appProvider
    }
    Component.onCompleted: list.load()

    TitleBar {
        id: titleBar
        objectName: "bondsTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.bonds
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    Item {
        id: body
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        opacity: 0
        NumberAnimation on opacity { from: 0; to: 1; duration: 600; easing.type: Easing.InOutQuad }

        Row {
            id: filters
            width: parent.width
            spacing: 10
            TextField {
                id: search
                objectName: "searchField"
                width: Math.max(200, filters.width * 0.3)
                placeholderText: S.search
                font.family: Theme.fontFamily
                onTextEdited: list.searchText = text
            }
            Button {
                objectName: "rangeButton"
                text: list.rangeLabel
                onClicked: rangeDialog.open()
            }
            ToolButton {
                objectName: "clearRangeButton"
                visible: list.hasRange
                text: "\u2715"
                ToolTip.visible: hovered; ToolTip.text: S.clearDateRange
                onClicked: list.clearRange()
            }
            ComboBox {
                objectName: "typeFilter"
                width: 200
                model: list.typeOptions
                textRole: "label"
                valueRole: "key"
                onActivated: list.typeFilter = currentValue
            }
            ComboBox {
                objectName: "orderChoice"
                width: 170
                model: [S.newestFirst, S.oldestFirst]
                onActivated: (index) => list.order = index
            }
        }

        Rectangle {
            id: table
            anchors { top: filters.bottom; topMargin: 12; left: parent.left; right: parent.right; bottom: pager.top; bottomMargin: 8 }
            radius: 10
            color: "white"
            border.color: Theme.outline
            readonly property var widths: [2, 3, 2, 2, 1]
            function columnWidth(i) { return (width - 24) * widths[i] / 10 }

            Row {
                id: headingRow
                x: 12; y: 10
                Repeater {
                    model: [S.bond, S.bondTransfer, S.user, S.amount, S.actions]
                    delegate: Text {
                        required property var modelData
                        required property int index
                        width: table.columnWidth(index)
                        horizontalAlignment: Text.AlignLeft
                        text: modelData
                        font.family: Theme.fontFamily; font.bold: true; color: Theme.bodyText
                    }
                }
            }
            Column {
                objectName: "loadingMark"
                visible: list.loading
                anchors.centerIn: parent
                spacing: 8
                BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: list.loading }
                Text { text: S.loadingData; font.family: Theme.fontFamily }
            }
            KorviTableEmpty {
                objectName: "bondsEmpty"
                visible: !list.loading && list.rows.length === 0
                anchors.centerIn: parent
                icon: "\u2630"
                title: list.errorText.length > 0 ? list.errorText : S.noFound(S.bonds)
            }
            ListView {
                id: rows
                objectName: "bondRows"
                visible: !list.loading
                anchors { top: headingRow.bottom; topMargin: 8; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 4 }
                clip: true
                model: list.rows
                delegate: Rectangle {
                    id: rowItem
                    required property var modelData
                    required property int index
                    objectName: "bondRow_" + index
                    width: rows.width; height: 58
                    color: hover.hovered ? "#EEF2FF" : (index % 2 === 0 ? "#FAFAFA" : "white")
                    HoverHandler { id: hover }
                    Row {
                        anchors { left: parent.left; right: parent.right; leftMargin: 8; rightMargin: 8 }
                        anchors.verticalCenter: parent.verticalCenter
                        Column {
                            width: table.columnWidth(0)
                            Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: modelData.serialNo; font.family: Theme.fontFamily; font.bold: true }
                            Rectangle {
                                objectName: "typeBadge_" + rowItem.index
                                property string label: modelData.typeLabel
                                x: Lang.rightToLeft ? parent.width - width : 0
                                width: badge.implicitWidth + 12; height: 20; radius: 10
                                color: modelData.typeColor
                                Text { id: badge; anchors.centerIn: parent; text: modelData.typeLabel; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 11 }
                            }
                        }
                        Column {
                            width: table.columnWidth(1)
                            Text { width: parent.width; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; text: S.fromAccount + ": " + modelData.from; font.family: Theme.fontFamily; font.pixelSize: 12 }
                            Text { width: parent.width; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; text: S.toAccount + ": " + modelData.to; font.family: Theme.fontFamily; font.pixelSize: 12 }
                        }
                        Column {
                            width: table.columnWidth(2)
                            Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: modelData.userName; font.family: Theme.fontFamily }
                            Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Lang.ltr(modelData.date); font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.secondaryText }
                        }
                        Item {
                            width: table.columnWidth(3); height: amountRow.height
                            Row {
                                id: amountRow
                                x: Lang.rightToLeft ? parent.width - width : 0
                                spacing: 4
                                LayoutMirroring.enabled: false
                                RiyalGlyph { size: 13; color: Theme.bodyText; anchors.verticalCenter: parent.verticalCenter }
                                Text { text: modelData.amount; font.family: Theme.fontFamily }
                            }
                        }
                        ToolButton {
                            objectName: "viewButton_" + rowItem.index
                            text: "\u25CE"
                            ToolTip.visible: hovered; ToolTip.text: S.viewBond
                            onClicked: viewDialog.showRow(list, rowItem.index)
                        }
                    }
                }
            }
        }

        Paginator {
            id: pager
            objectName: "bondsPaginator"
            visible: !list.loading && list.rows.length > 0
            anchors { bottom: parent.bottom; left: parent.left; right: parent.right }
            page: list.page
            pageCount: list.pageCount
            total: list.total
            pageSize: 12
            onPageRequested: (p) => list.choosePage(p)
        }
    }

    JournalEntryViewDialog { id: viewDialog }

    Popup {
        id: rangeDialog
        objectName: "rangeDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 360
        padding: 16
        onAboutToShow: { firstDay.text = list.firstDayText(); lastDay.text = list.lastDayText(); rangeError.visible = false }
        contentItem: Column {
            spacing: 10
            Text { text: S.dateRange; font.family: Theme.fontFamily; font.bold: true }
            TextField { id: firstDay; objectName: "firstDayField"; width: parent.width; inputMask: "9999-99-99" }
            TextField { id: lastDay; objectName: "lastDayField"; width: parent.width; inputMask: "9999-99-99" }
            Text { id: rangeError; visible: false; text: "yyyy-MM-dd"; color: "#C62828" }
            Row {
                spacing: 8
                Button {
                    objectName: "rangeOk"
                    text: S.save
                    onClicked: { if (list.setRangeText(firstDay.text, lastDay.text)) rangeDialog.close(); else rangeError.visible = true }
                }
                Button { text: S.cancel; onClicked: rangeDialog.close() }
            }
        }
    }
}
