import QtQuick
import QtQuick.Controls
import Korvi.Shared

// The current shift: who, since when, for how long (redrawn every 30 s while shown), a warning
// once it has been open 16 hours, and the close button for users who may close it.
Rectangle {
    id: band
    property QtObject home
    objectName: "shiftBand"
    height: 62
    radius: 14
    color: "#0B2545"

    Timer {
        interval: 30000
        repeat: true
        running: band.visible
        triggeredOnStart: true  // shown again after a page over the home: redrawn at once
        onTriggered: if (band.home) band.home.redrawShift()
    }

    Row {
        anchors { left: parent.left; leftMargin: 18; verticalCenter: parent.verticalCenter }
        spacing: 0
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 12; height: 12; radius: 6
            color: !!band.home && band.home.shiftOpen ? "#E3A229" : Qt.rgba(1, 1, 1, 0.35)
            Rectangle {
                visible: !!band.home && band.home.shiftOpen
                anchors.centerIn: parent
                width: 22; height: 22; radius: 11
                color: Qt.rgba(0.89, 0.64, 0.16, 0.25)
            }
        }
        Item { width: 10; height: 1 }
        Text {
            objectName: "shiftStatus"
            anchors.verticalCenter: parent.verticalCenter
            text: !!band.home && band.home.shiftOpen ? S.onShift : S.noOpenShift
            color: "white"
            font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true
        }
        Row {
            visible: !!band.home && band.home.shiftOpen
            anchors.verticalCenter: parent.verticalCenter
            Pipe {}
            Text {
                objectName: "shiftUser"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 220)
                elide: Text.ElideRight
                text: band.home ? band.home.shiftUserName : ""
                color: "white"
                font.family: Theme.fontFamily; font.pixelSize: 14
            }
            Pipe {}
            Figure { objectName: "shiftStartFigure"; caption: S.startTime; value: band.home ? band.home.shiftStart : "" }
            Item { width: 18; height: 1 }
            Figure {
                objectName: "shiftElapsedFigure"
                caption: S.shiftElapsed
                value: band.home ? band.home.shiftElapsed : ""
                highlight: !!band.home && band.home.shiftLeftOpen
            }
            Item { width: 14; height: 1 }
            Row {
                objectName: "shiftLeftOpenWarning"
                visible: !!band.home && band.home.shiftLeftOpen
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Text { text: "\u26A0"; color: "#FFD27A"; font.pixelSize: 14 }
                Text { text: S.shiftLeftOpen; color: "#FFD27A"; font.family: Theme.fontFamily; font.pixelSize: 12 }
            }
        }
    }

    Button {
        id: closeButton
        objectName: "closeShiftButton"
        visible: !!band.home && band.home.canCloseShift
        enabled: !!band.home && band.home.canCloseShift
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        height: 38
        leftPadding: 14; rightPadding: 14
        background: Rectangle { radius: 10; color: "transparent"; border.color: Qt.rgba(1, 1, 1, 0.7); border.width: 1.2 }
        contentItem: Row {
            spacing: 8
            BusyIndicator {
                visible: !!band.home && band.home.closing
                running: visible
                width: 18; height: 18
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                visible: !(!!band.home && band.home.closing)
                anchors.verticalCenter: parent.verticalCenter
                text: "\u23F1"; color: "white"; font.pixelSize: 15
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: S.closeSession
                color: "white"
                font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true
            }
        }
        onClicked: band.home.closeShift()
    }

    component Pipe: Rectangle {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 29; height: 18; color: "transparent"
        Rectangle { anchors.centerIn: parent; width: 1; height: 18; color: Qt.rgba(1, 1, 1, 0.16) }
    }

    component Figure: Column {
        property string caption: ""
        property string value: ""
        property bool highlight: false
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        Text {
            text: parent.caption
            color: Qt.rgba(1, 1, 1, 0.55)
            font.family: Theme.fontFamily; font.pixelSize: 10; font.letterSpacing: Lang.joinedScript ? 0 : 0.8
        }
        Text {
            objectName: parent.objectName + "Value"
            text: parent.value
            color: parent.highlight ? "#FFD27A" : "#E3A229"
            font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true
            LayoutMirroring.enabled: false
        }
    }
}
