import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Reports
import "../../ui_kit"

// Tab 0 of the reports hub: the cashier shifts, newest first, with each shift's 80 mm report.
FocusScope {
    id: page
    property var provider: appProvider
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true
    objectName: "shiftsPage"
    property alias list: shifts

    ShiftsReportState { id: shifts; objectName: "shiftsState"; appProvider: page.provider }

    opacity: 0
    NumberAnimation on opacity { id: fadeIn; running: false; from: 0; to: 1; duration: 600; easing.type: Easing.OutCubic }
    Component.onCompleted: { shifts.loadData(); fadeIn.start(); searchField.forceActiveFocus() }
    Component.onDestruction: shifts.shown = false

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Row {
                spacing: 10
                Repeater {
                    model: [
                        { label: S.totalSessions, value: shifts.total, icon: "\u25F7", name: "totalCounter" },
                        { label: S.activeSessions, value: shifts.activeCount, icon: "\u25B6", name: "activeCounter" },
                        { label: S.completed, value: shifts.completedCount, icon: "\u2714", name: "completedCounter" },
                        { label: S.currentPage, value: shifts.page, icon: "\u2630", name: "pageCounter" }
                    ]
                    delegate: Rectangle {
                        id: counter
                        required property var modelData
                        objectName: modelData.name
                        width: 160
                        height: 64
                        radius: 12
                        color: "white"
                        border.color: Theme.outline
                        Row {
                            anchors.centerIn: parent
                            spacing: 8
                            Text { text: counter.modelData.icon; font.pixelSize: 20; color: "#1565C0"; anchors.verticalCenter: parent.verticalCenter }
                            Column {
                                Text { text: counter.modelData.label; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                                Text { text: String(counter.modelData.value); font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true }
                            }
                        }
                    }
                }
            }
            Item { Layout.fillWidth: true }
            TextField {
                id: searchField
                objectName: "shiftSearchField"
                Layout.preferredWidth: 300
                placeholderText: "\uD83D\uDD0D " + S.search
                font.family: Theme.fontFamily
                rightPadding: clearSearch.visible ? 36 : 12
                onTextEdited: shifts.typeSearch(text)
                ToolButton {
                    id: clearSearch
                    objectName: "shiftSearchClear"
                    visible: searchField.text !== ""
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: "\u2715"
                    onClicked: { searchField.text = ""; shifts.clearSearch() }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: shifts.loading; visible: running }
            Column {
                objectName: "shiftsEmpty"
                anchors.centerIn: parent
                visible: !shifts.loading && shifts.rows.length === 0
                spacing: 6
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u25F7"; font.pixelSize: 40; color: "#9CA3AF" }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: shifts.search !== "" ? S.noSessionsFound : S.noWorkSessionsYet; font.family: Theme.fontFamily; font.pixelSize: 17 }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: shifts.search !== "" ? S.tryAdjustingSearch : S.sessionsWillAppear; font.family: Theme.fontFamily; color: Theme.secondaryText }
            }
            ListView {
                id: table
                objectName: "shiftsTable"
                anchors.fill: parent
                visible: !shifts.loading && shifts.rows.length > 0
                clip: true
                spacing: 6
                model: shifts.rows
                delegate: Rectangle {
                    id: shiftRow
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    height: 64
                    radius: 10
                    color: "white"
                    border.color: Theme.outline
                    RowLayout {
                        anchors { fill: parent; leftMargin: 14; rightMargin: 14 }
                        spacing: 12
                        Rectangle {
                            Layout.preferredWidth: 40; Layout.preferredHeight: 40; radius: 20
                            color: shiftRow.modelData.active ? "#2E7D32" : "#1565C0"
                            Text { anchors.centerIn: parent; text: shiftRow.modelData.letter; color: "white"; font.bold: true; font.family: Theme.fontFamily }
                        }
                        Column {
                            Layout.preferredWidth: 200
                            Text { text: shiftRow.modelData.userName; font.family: Theme.fontFamily; font.pixelSize: 15 }
                            Rectangle {
                                width: badgeText.implicitWidth + 12; height: 20; radius: 6
                                color: shiftRow.modelData.active ? "#E8F5E9" : "#F3F4F6"
                                Text { id: badgeText; anchors.centerIn: parent; font.pixelSize: 11; font.family: Theme.fontFamily; color: shiftRow.modelData.active ? "#2E7D32" : "#6B7280"; text: shiftRow.modelData.active ? S.shiftActive : S.completed }
                            }
                        }
                        Column {
                            Layout.fillWidth: true
                            Text { text: Lang.isolate(shiftRow.modelData.startDate); font.family: Theme.fontFamily }
                            Text { text: Lang.isolate(shiftRow.modelData.startTime); font.family: Theme.fontFamily; color: Theme.secondaryText }
                        }
                        Column {
                            Layout.fillWidth: true
                            Text {
                                objectName: "shiftEnd_" + shiftRow.index
                                text: shiftRow.modelData.active ? S.inProgress : Lang.isolate(shiftRow.modelData.endDate)
                                color: shiftRow.modelData.active ? "#2E7D32" : "black"
                                font.family: Theme.fontFamily
                            }
                            Text {
                                objectName: "shiftDuration_" + shiftRow.index
                                text: shiftRow.modelData.active ? Lang.ltr(shiftRow.modelData.duration) : Lang.isolate(shiftRow.modelData.endTime)
                                font.family: Theme.fontFamily; color: Theme.secondaryText
                            }
                        }
                        Button {
                            objectName: "viewShift_" + shiftRow.index
                            enabled: !shifts.busy
                            text: shifts.busy ? "" : "\uD83D\uDC41"
                            BusyIndicator { anchors.centerIn: parent; width: 20; height: 20; running: shifts.busy; visible: running }
                            onClicked: shifts.viewShift(shiftRow.index)
                        }
                    }
                }
            }
        }

        RowLayout {
            objectName: "shiftsPager"
            Layout.fillWidth: true
            visible: shifts.pageCount > 1
            Text { objectName: "shiftsPagerText"; text: shifts.pagerText; font.family: Theme.fontFamily; color: Theme.secondaryText }
            Item { Layout.fillWidth: true }
            Button { objectName: "shiftsPrevious"; text: "\u2039"; enabled: shifts.canGoBack; onClicked: shifts.choosePage(shifts.page - 1) }
            Repeater {
                model: shifts.pageButtons
                delegate: Button {
                    required property var modelData
                    objectName: "shiftsPage_" + modelData
                    text: String(modelData)
                    highlighted: modelData === shifts.page
                    onClicked: shifts.choosePage(modelData)
                }
            }
            Button { objectName: "shiftsNext"; text: "\u203A"; enabled: shifts.canGoForward; onClicked: shifts.choosePage(shifts.page + 1) }
        }
    }

    ReportSnackbar { id: snackbar; anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: 16 } }
    ViewInvoice {
        id: viewer
        objectName: "reportViewer"
        printLabel: S.print
        ownsFile: true
        printAction: () => shifts.print(viewer.file)
    }
    Connections {
        target: shifts
        function onPreviewReady(path) { viewer.file = path; viewer.open() }
        function onMessage(text) { snackbar.show(text) }
    }
}
