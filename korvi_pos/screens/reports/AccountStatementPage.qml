import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Reports
import "../../ui_kit"

// The account statement form: the period, one posting account with its details, and Generate.
FocusScope {
    id: page
    property var provider: appProvider
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true
    objectName: "accountStatementPage"
    readonly property color accent: "#1565C0"
    property alias form: report

    AccountStatementReportState { id: report; objectName: "accountStatementState"; appProvider: page.provider }

    opacity: 0
    NumberAnimation on opacity { id: fadeIn; running: false; from: 0; to: 1; duration: 600; easing.type: Easing.OutCubic }
    Component.onCompleted: { report.loadData(""); fadeIn.start() }
    Component.onDestruction: report.shown = false

    readonly property bool chosen: report.chosenAccount.name !== undefined

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true
        Column {
            id: column
            width: Math.min(parent.width, 760)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            ReportDays { width: parent.width; form: report; title: S.reportDates; accent: page.accent }
            Rectangle {
                width: parent.width
                height: selection.implicitHeight + 32
                radius: 14
                color: "white"
                border.color: Theme.outline
                Column {
                    id: selection
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                    spacing: 12
                    Row {
                        spacing: 10
                        Text { text: S.accountSelection; font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true }
                        Rectangle {
                            visible: report.accounts.length > 0
                            width: countText.implicitWidth + 16; height: 24; radius: 12
                            color: "#E3F2FD"
                            Text { id: countText; anchors.centerIn: parent; text: S.accountsCount(report.accounts.length); font.family: Theme.fontFamily; font.pixelSize: 12 }
                        }
                    }
                    ReportPicker {
                        objectName: "accountPicker"
                        width: parent.width
                        label: S.accountStatement
                        accent: page.accent
                        entries: report.accounts
                        chosen: report.chosenAccount
                        load: function(text) { report.loadData(text) }
                        onPicked: (index) => report.chooseAccount(index)
                        onCleared: report.clearAccount()
                    }
                }
            }
            Rectangle {
                objectName: "accountDetails"
                visible: page.chosen
                width: parent.width
                height: details.implicitHeight + 32
                radius: 14
                color: "#F8FAFF"
                border.color: Theme.outline
                Column {
                    id: details
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                    spacing: 6
                    Text { text: page.chosen ? report.chosenAccount.name : ""; font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true }
                    Text { text: S.accountNo + ": " + Lang.ltr(page.chosen ? report.chosenAccount.accountNo : ""); font.family: Theme.fontFamily }
                    Rectangle {
                        width: balanceRow.implicitWidth + 20; height: 28; radius: 8
                        color: page.chosen && report.chosenAccount.balance < 0 ? "#C62828" : "#2E7D32"
                        Row {
                            id: balanceRow
                            anchors.centerIn: parent
                            spacing: 4
                            Text { text: page.chosen ? report.chosenAccount.balanceText : ""; color: "white"; font.family: Theme.fontFamily }
                            RiyalGlyph { size: 12; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                        }
                    }
                    Text { visible: page.chosen && report.chosenAccount.phone !== ""; text: "Phone: " + (page.chosen ? report.chosenAccount.phone : ""); font.family: Theme.fontFamily }
                    Text { visible: page.chosen && report.chosenAccount.taxNo !== ""; text: "Tax No: " + (page.chosen ? report.chosenAccount.taxNo : ""); font.family: Theme.fontFamily }
                }
            }
            GenerateButton {
                width: parent.width
                form: report
                accent: page.accent
                onClicked: report.generate()
            }
        }
    }

    ReportSnackbar { id: snackbar; anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: 16 } }
    ViewInvoice {
        id: viewer
        objectName: "reportViewer"
        printLabel: S.print
        ownsFile: true
        printAction: () => report.print(viewer.file)
        complete: !report.busy
        progressText: report.progressText
        // Closing the first page of a statement still being made stops its making.
        onClosed: if (report.busy) report.cancel()
    }
    Connections {
        target: report
        function onFirstPageReady(path) { viewer.file = path; viewer.open() }
        function onPreviewReady(path) { viewer.file = path; if (!viewer.opened) viewer.open() }
        function onMessage(text) { snackbar.show(text) }
    }
}
