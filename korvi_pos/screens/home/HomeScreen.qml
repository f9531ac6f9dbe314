import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Home
import "../../ui_kit"

// Route "/home": the shift, the shortcuts, today's figures, what needs attention and the
// module deck, under the caption and the home's top bar. Every rule is the HomeState's.
// A focus scope, so that the sale card keeps the keyboard when the page stack gives it focus.
FocusScope {
    id: page
    objectName: "homeScreen"

    Rectangle {
        anchors.fill: parent
        color: "#F6F4EF"
        border.color: Qt.rgba(0, 0, 0, 0.35)
        border.width: 1
    }

    readonly property QtObject appRouter: router
    readonly property QtObject alerts: alertCenter

    HomeState {
        id: home
        objectName: "homeState"
        provider: appProvider
        router: page.appRouter
        alertCenter: page.alerts
        language: Lang.locale
    }

    Column {
        id: header
        anchors { top: parent.top; left: parent.left; right: parent.right; margins: 1 }
        TitleBar {
            objectName: "homeTitleBar"
            width: parent.width
            showInfoStrip: false
            isPushedPage: false
        }
        HomeTopBar {
            width: parent.width
            home: home
        }
    }

    Item {
        id: body
        objectName: "homeBody"
        anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 20 }
        opacity: 0
        transform: Translate { id: slide; y: page.height * 0.04 }
        ParallelAnimation {
            running: true
            NumberAnimation { target: body; property: "opacity"; from: 0; to: 1; duration: 420; easing.type: Easing.OutQuad }
            NumberAnimation { target: slide; property: "y"; from: page.height * 0.04; to: 0; duration: 420; easing.type: Easing.OutCubic }
        }

        // A later installation holds this device record: said above everything else.
        Rectangle {
            id: replacedBand
            objectName: "replacedBand"
            visible: home.replacedTitle !== ""
            width: parent.width
            height: visible ? replacedText.implicitHeight + 24 : 0
            radius: 8
            color: "#FDECEA"
            border.color: "#C0392B"
            Column {
                id: replacedText
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
                spacing: 4
                Text {
                    objectName: "replacedTitle"
                    width: parent.width
                    text: home.replacedTitle
                    font.pixelSize: 16; font.bold: true
                    color: "#7B1F14"
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "replacedMessage"
                    width: parent.width
                    text: home.replacedMessage
                    font.pixelSize: 14
                    color: "#3A1D18"
                    wrapMode: Text.WordWrap
                }
            }
        }
        ShiftBand {
            id: shiftBand
            anchors.top: replacedBand.bottom; anchors.topMargin: replacedBand.visible ? 12 : 0
            width: parent.width
            home: home
        }
        ActionBand {
            id: actionBand
            anchors.top: shiftBand.bottom; anchors.topMargin: 16
            width: parent.width
            home: home
        }
        TodayStrip {
            id: todayStrip
            anchors.top: actionBand.bottom; anchors.topMargin: 14
            width: parent.width
            figures: home.today
            showsSales: home.showsSales
            showsPurchases: home.showsPurchases
            showsEntries: home.showsEntries
        }
        AttentionPanel {
            id: attention
            anchors.top: todayStrip.bottom; anchors.topMargin: 12
            width: parent.width
            home: home
            panel: home.attention
        }
        ModuleDeck {
            anchors { top: attention.bottom; topMargin: 12; left: parent.left; right: parent.right; bottom: parent.bottom }
            home: home
        }
    }

    ViewInvoice {
        id: reportViewer
        objectName: "shiftReportViewer"
        ownsFile: true  // the report goes when the close is cancelled; the close removes it once printed
        printLabel: S.closeSession
        printAction: function() { home.confirmClose() }
        onClosed: home.reportClosed()
    }

    Component.onCompleted: actionBand.focusSale()

    Connections {
        target: home
        function onReportReady(file) {
            reportViewer.file = file
            reportViewer.open()
        }
    }
}
