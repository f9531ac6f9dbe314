import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Startup
import "../../../korvi_shared/views"
import "../../ui_kit"

// Route "/": the timed loading sequence, then the start routing of SplashState.
OrbitBackdrop {
    id: splash
    objectName: "splashScreen"
    readonly property var appRouter: router
    readonly property bool compact: logic.isCompact(width)

    SplashState {
        id: logic
        objectName: "splashState"
        provider: appProvider
        router: splash.appRouter
        onStepStarted: { bar.grow = 0; growth.restart() }
    }
    Component.onCompleted: logic.start()
    Component.onDestruction: logic.stop()

    TitleBar {
        anchors { top: parent.top; left: parent.left; right: parent.right }
        z: 1
    }

    // An amber glow round the middle and, on a large enough window, a faint grid over the upper
    // half; drawn again only when the size changes.
    Canvas {
        id: backdrop
        objectName: "splashBackdrop"
        anchors.fill: parent
        opacity: splash.fade
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const cx = width / 2, cy = height * 0.42, radius = width * 1.3 / 2
            const glow = ctx.createRadialGradient(cx, cy, 0, cx, cy, radius)
            glow.addColorStop(0, Qt.rgba(0.89, 0.64, 0.16, 0.10))
            glow.addColorStop(1, Qt.rgba(0.89, 0.64, 0.16, 0))
            ctx.fillStyle = glow
            ctx.fillRect(0, 0, width, height)
            if (width < 320 || height < 240) return
            ctx.strokeStyle = Qt.rgba(0.89, 0.64, 0.16, 0.06)
            ctx.lineWidth = 1
            ctx.beginPath()
            for (let x = 0; x <= width; x += 32) { ctx.moveTo(x + 0.5, 0); ctx.lineTo(x + 0.5, height / 2) }
            for (let y = 0; y <= height / 2; y += 32) { ctx.moveTo(0, y + 0.5); ctx.lineTo(width, y + 0.5) }
            ctx.stroke()
        }
    }

    property real fade: 0
    NumberAnimation on fade { from: 0; to: 1; duration: 1200; easing.type: Easing.InOutQuad; running: true }
    property real glow: 0
    SequentialAnimation on glow {
        loops: Animation.Infinite; running: true
        NumberAnimation { from: 0; to: 1; duration: 2400; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: 2400; easing.type: Easing.InOutQuad }
    }

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(720, splash.width - (splash.compact ? 32 : 64))
        spacing: splash.compact ? 18 : 28
        opacity: splash.fade

        Item {
            width: 160; height: 160
            anchors.horizontalCenter: parent.horizontalCenter
            Rectangle {
                anchors.centerIn: parent
                width: 140 + 14 * splash.glow; height: width; radius: width / 2
                color: "#e3a229"; opacity: 0.1 + 0.1 * splash.glow
            }
            KorviMark {
                anchors.centerIn: parent; height: 96
                scale: 0.86
                SequentialAnimation on scale {
                    PauseAnimation { duration: 400 }
                    NumberAnimation { to: 1; duration: 900; easing.type: Easing.OutBack }
                }
            }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: S.appName; color: "white"; wrapMode: Text.WordWrap
            font.family: Theme.headlineFamily; font.pixelSize: splash.compact ? 28 : 36; font.bold: true
        }
        Text {
            objectName: "splashStatus"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: logic.statusKey.length > 0 ? S[logic.statusKey] : " "
            color: Qt.rgba(1, 1, 1, 0.8)
            font.family: Theme.fontFamily; font.pixelSize: 15
            id: status
            // Each new step's text fades in.
            onTextChanged: { status.opacity = 0; statusFade.restart() }
            NumberAnimation { id: statusFade; target: status; property: "opacity"; to: 1; duration: 250 }
        }
        Rectangle {
            id: bar
            objectName: "splashProgress"
            property real grow: 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: splash.compact ? 220 : 280; height: 4; radius: 2
            color: Qt.rgba(1, 1, 1, 0.15)
            Rectangle {
                height: parent.height; radius: 2; color: "#e3a229"
                width: parent.width * Math.max(0, Math.min(1, logic.progress * bar.grow))
            }
            NumberAnimation { id: growth; target: bar; property: "grow"; from: 0; to: 1; duration: 800; easing.type: Easing.InOutQuad }
        }
        Flow {
            width: parent.width
            spacing: splash.compact ? 18 : 28
            readonly property var chips: [["\u{1F4B3}", S.sales], ["\u{1F4E6}", S.inventory], ["\u{1F4C8}", S.reports], ["\u{1F512}", S.secureAndReliable]]
            leftPadding: Math.max(0, (width - (4 * 88 + 3 * spacing)) / 2)
            Repeater {
                model: parent.chips
                Column {
                    required property var modelData
                    required property int index
                    width: 88; spacing: 6
                    opacity: Math.max(0, Math.min(1, (splash.fade - (0.4 + 0.12 * index)) / 0.3))
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 44; height: 44; radius: 12; color: Qt.rgba(1, 1, 1, 0.08)
                        Text { anchors.centerIn: parent; text: modelData[0]; font.pixelSize: 20; color: "#e3a229" }
                    }
                    Text {
                        width: parent.width; horizontalAlignment: Text.AlignHCenter
                        text: modelData[1]; color: Qt.rgba(1, 1, 1, 0.75)
                        wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight
                        font.family: Theme.fontFamily; font.pixelSize: 12
                    }
                }
            }
        }
    }
}
