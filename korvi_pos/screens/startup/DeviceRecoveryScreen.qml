import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Startup
import "../../../korvi_shared/views"
import "../../ui_kit"

// Route "/recovery": the download of a newly linked device's data, step by step, with Retry when
// data the program needs is missing. DeviceRecoveryState holds every rule.
Rectangle {
    id: page
    objectName: "deviceRecoveryScreen"
    readonly property var appRouter: router
    color: "#F7F5F0"

    DeviceRecoveryState {
        id: logic
        objectName: "deviceRecoveryState"
        provider: appProvider
        router: page.appRouter
    }
    // After the first frame, so the screen shows before the work begins.
    Timer { interval: 0; running: true; onTriggered: logic.start() }
    Component.onDestruction: logic.stop()

    function detailText(d) {
        if (!d || (!d.key && !d.text)) return ""
        if (d.key === "rowProgress") return S.rowProgress(d.args[0], d.args[1])
        if (d.key === "stockRestoredCount") return S.stockRestoredCount(d.args[0])
        return d.text
    }
    readonly property string errorTitle: logic.errorKey === "recoveryMissingData" ? S.recoveryMissingData(logic.errorArgument)
                                        : logic.errorKey === "recoveryFailed" ? S.recoveryFailed + ": " + logic.errorArgument : ""
    readonly property color green: "#2E7D32"
    readonly property color red: "#C62828"

    // The brand mark, tiled very faintly.
    Grid {
        anchors.fill: parent
        anchors.topMargin: bar.height
        columns: Math.ceil(width / 160)
        clip: true
        opacity: 0.02
        Repeater {
            model: Math.ceil(page.width / 160) * Math.ceil(page.height / 160)
            Item {
                width: 160; height: 160
                Rectangle { anchors.centerIn: parent; width: 72; height: 72; radius: 36; color: "#011539"
                    KorviMark { anchors.centerIn: parent; height: 44 } }
            }
        }
    }

    TitleBar {
        id: bar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        z: 1
        isPushedPage: true
        onBackRequested: logic.close()
    }

    Flickable {
        id: scroller
        anchors { top: bar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            objectName: "recoveryColumn"
            width: page.width > 800 ? Math.min(600, scroller.width - 48) : scroller.width - 32
            x: (scroller.width - width) / 2
            y: 32 + slide * implicitHeight * 0.3
            spacing: 18
            opacity: fade
            property real fade: 0
            property real slide: 1
            NumberAnimation on fade { from: 0; to: 1; duration: 1200; running: true }
            SequentialAnimation on slide {
                PauseAnimation { duration: 200 }
                NumberAnimation { from: 1; to: 0; duration: 1000; easing.type: Easing.OutElastic; easing.amplitude: 1; easing.period: 0.8 }
            }

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 120; height: 120; radius: 60; color: "white"; border.color: Theme.outline
                scale: 0.5
                SequentialAnimation on scale {
                    PauseAnimation { duration: 400 }
                    NumberAnimation { from: 0.5; to: 1; duration: 2000; easing.type: Easing.OutElastic }
                }
                SequentialAnimation on rotation {
                    PauseAnimation { duration: 400 }
                    NumberAnimation { from: 0; to: 360; duration: 2000; easing.type: Easing.OutElastic }
                }
                Rectangle {
                    anchors.centerIn: parent; width: 92; height: 92; radius: 46; color: "#011539"
                    KorviMark { anchors.centerIn: parent; height: 56 }
                }
            }

            Text {
                objectName: "recoveryTitle"
                width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
                text: logic.completed ? S.recoveryComplete : S.deviceRecovery
                color: logic.completed ? page.green : Theme.bodyText
                font.family: Theme.headlineFamily; font.pixelSize: 28; font.bold: true
            }
            Text {
                width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
                text: logic.completed ? S.deviceRecoveredSuccessfully : S.syncingDeviceData
                color: Theme.secondaryText; font.family: Theme.fontFamily; font.pixelSize: 15
            }

            Rectangle {
                width: parent.width; height: card.implicitHeight + 40
                radius: 16; color: "white"; border.color: Theme.outline
                Column {
                    id: card
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
                    spacing: 16

                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 120; height: 120
                        Canvas {
                            id: ring
                            objectName: "recoveryRing"
                            anchors.fill: parent
                            readonly property real value: logic.progress
                            readonly property color tint: logic.completed ? page.green : "#e3a229"
                            onValueChanged: requestPaint()
                            onTintChanged: requestPaint()
                            onPaint: {
                                const ctx = getContext("2d")
                                ctx.reset()
                                ctx.lineWidth = 8
                                ctx.strokeStyle = "#ECEAE4"
                                ctx.beginPath(); ctx.arc(60, 60, 54, 0, 2 * Math.PI); ctx.stroke()
                                ctx.strokeStyle = tint
                                ctx.beginPath(); ctx.arc(60, 60, 54, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * Math.max(0, Math.min(1, value))); ctx.stroke()
                            }
                        }
                        Column {
                            anchors.centerIn: parent
                            Text { anchors.horizontalCenter: parent.horizontalCenter; text: logic.completed ? "\u2714" : "\u27F3"; color: logic.completed ? page.green : "#e3a229"; font.pixelSize: 22 }
                            Text {
                                objectName: "recoveryPercent"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: Lang.ltr(logic.percent + "%")
                                color: Theme.bodyText; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true
                            }
                        }
                    }

                    // What is being done now, or why it stopped.
                    Rectangle {
                        id: statusBox
                        objectName: "recoveryStatus"
                        width: parent.width; height: statusRow.implicitHeight + 24; radius: 10
                        readonly property bool failed: page.errorTitle.length > 0
                        color: failed ? "#FDECEA" : "#F4F2ED"
                        border.color: failed ? page.red : "transparent"
                        Row {
                            id: statusRow
                            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                            spacing: 10
                            Text { text: statusBox.failed ? "\u26A0" : (logic.completed ? "\u2714" : "\u21BB"); color: statusBox.failed ? page.red : (logic.completed ? page.green : Theme.secondaryText); font.pixelSize: 18 }
                            Column {
                                width: parent.width - 80
                                Text {
                                    objectName: "recoveryStep"
                                    width: parent.width; wrapMode: Text.WordWrap
                                    text: statusBox.failed ? page.errorTitle : (logic.stepKey.length > 0 ? S[logic.stepKey] : "")
                                    color: statusBox.failed ? page.red : Theme.bodyText
                                    font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: statusBox.failed
                                }
                                Text {
                                    objectName: "recoveryDetail"
                                    width: parent.width; wrapMode: Text.WordWrap
                                    visible: !statusBox.failed && text.length > 0
                                    text: page.detailText(logic.detail)
                                    color: Theme.secondaryText; font.family: Theme.fontFamily; font.pixelSize: 13
                                }
                            }
                            KorviSpinner { size: 22; visible: logic.running && !logic.completed }
                        }
                    }

                    Rectangle {
                        objectName: "recoveryCompleted"
                        visible: logic.completed
                        width: parent.width; height: doneText.implicitHeight + 24; radius: 10
                        color: "#E8F5E9"
                        Text {
                            id: doneText
                            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                            wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignHCenter
                            text: S.deviceRecoveryCompleted.replace(/\\n/g, "\n")
                            color: page.green; font.family: Theme.fontFamily; font.pixelSize: 14
                        }
                    }
                    Row {
                        objectName: "recoveryWarning"
                        visible: logic.completed && logic.warningCount > 0
                        width: parent.width; spacing: 8
                        Text { text: "\u{1F4E6}"; font.pixelSize: 16 }
                        Text { width: parent.width - 32; wrapMode: Text.WordWrap; text: S.stockNeedsPhysicalCount(logic.warningCount); color: "#E65100"; font.family: Theme.fontFamily; font.pixelSize: 13 }
                    }

                    Column {
                        objectName: "recoverySkipped"
                        visible: logic.completed && logic.skippedRecords.length > 0
                        width: parent.width; spacing: 8
                        Text {
                            width: parent.width; wrapMode: Text.WordWrap
                            text: S.recoveryRecordsLeftOut(logic.skippedRecords.length)
                            color: "#E65100"; font.family: Theme.fontFamily; font.pixelSize: 13
                        }
                        TextEdit {
                            objectName: "recoverySkippedList"
                            width: parent.width; readOnly: true; selectByMouse: true; wrapMode: TextEdit.WrapAnywhere
                            text: logic.skippedRecords.join("\n")
                            textFormat: TextEdit.PlainText
                            font.family: "monospace"; font.pixelSize: 12; color: Theme.bodyText
                        }
                        Button {
                            objectName: "recoveryContinue"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: S.continueLabel
                            font.family: Theme.fontFamily
                            onClicked: logic.continueToLogin()
                        }
                    }

                    Column {
                        objectName: "recoveryDetailsPanel"
                        visible: page.errorTitle.length > 0 && logic.errorDetails.length > 0
                        width: parent.width; spacing: 6
                        property bool open: false
                        ToolButton {
                            objectName: "recoveryDetailsToggle"
                            text: (parent.open ? "\u25BE " : "\u25B8 ") + "Details"
                            onClicked: parent.open = !parent.open
                        }
                        TextEdit {
                            objectName: "recoveryDetails"
                            visible: parent.open
                            width: parent.width; readOnly: true; selectByMouse: true; wrapMode: TextEdit.WrapAnywhere
                            text: logic.errorDetails
                            textFormat: TextEdit.PlainText
                            font.family: "monospace"; font.pixelSize: 12; color: Theme.bodyText
                        }
                    }

                    Button {
                        objectName: "recoveryRetry"
                        visible: page.errorTitle.length > 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "\u21BB  " + S.retry
                        palette.button: page.red
                        palette.buttonText: "white"
                        onClicked: logic.retry()
                    }
                }
            }
        }
    }
}
