import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Reports
import "../../ui_kit"

// The sales or purchases report form: the period, the user and counterparty filters and Generate;
// the report opens in the shared preview, whose print button sends it to the primary printer.
FocusScope {
    id: page
    property var provider: appProvider
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true
    property string kind: "sales"
    readonly property bool sales: kind === "sales"
    readonly property color accent: sales ? "#2E7D32" : "#1565C0"
    property alias form: report

    DocumentReportState { id: report; objectName: "documentReportState"; appProvider: page.provider; kind: page.kind }

    opacity: 0
    NumberAnimation on opacity { id: fadeIn; running: false; from: 0; to: 1; duration: 600; easing.type: Easing.OutCubic }
    Component.onCompleted: {
        report.loadCounterparties("")
        report.loadUsers("")
        fadeIn.start()
    }
    Component.onDestruction: report.shown = false

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true
        Column {
            id: column
            width: Math.min(parent.width, 760)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            ReportDays { width: parent.width; form: report; title: S.reportPeriod; accent: page.accent }
            Rectangle {
                width: parent.width
                implicitHeight: filters.implicitHeight + 32
                height: implicitHeight
                radius: 14
                color: "white"
                border.color: Theme.outline
                Column {
                    id: filters
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                    spacing: 12
                    Text { text: S.reportFilters; font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true; width: parent.width; horizontalAlignment: Text.AlignLeft }
                    ReportPicker {
                        objectName: "userPicker"
                        width: parent.width
                        label: S.user
                        title: S.users
                        accent: page.sales ? "#EF6C00" : "#00897B"
                        entries: report.users
                        chosen: report.chosenUser
                        load: function(text) { report.loadUsers(text) }
                        onPicked: (index) => report.chooseUser(index)
                        onCleared: report.clearUser()
                    }
                    ReportPicker {
                        objectName: "counterpartyPicker"
                        width: parent.width
                        label: page.sales ? S.customers : S.suppliers
                        accent: page.sales ? "#6A1B9A" : "#1565C0"
                        entries: report.counterparties
                        chosen: report.chosenCounterparty
                        load: function(text) { report.loadCounterparties(text) }
                        onPicked: (index) => report.chooseCounterparty(index)
                        onCleared: report.clearCounterparty()
                    }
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
        // Closing the first page of a report still being made stops its making.
        onClosed: if (report.busy) report.cancel()
    }
    Connections {
        target: report
        function onFirstPageReady(path) { viewer.file = path; viewer.open() }
        function onPreviewReady(path) { viewer.file = path; if (!viewer.opened) viewer.open() }
        function onMessage(text) { snackbar.show(text) }
    }
}
