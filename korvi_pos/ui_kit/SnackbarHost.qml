import QtQuick
import QtQuick.Controls

// Alert cards at the bottom right in every language: slot i has its bottom edge 20 + 92 × i
// from the bottom of the window, the oldest in slot 0. A card slides and fades in over 300 ms;
// its close mark slides it out the same way before it goes, the 3-second timer takes it at once.
Item {
    id: host
    required property var model
    anchors.fill: parent
    z: 1000
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: host.model
        delegate: Item {
            id: slot
            required property int index
            required property string key
            required property string title
            required property string message
            required property bool isError
            required property bool isSuccess
            objectName: "snackbarCard" + index
            width: 300
            height: 80
            x: host.width - width - 20
            y: host.height - height - 20 - index * 92
            clip: false

            property bool closing: false
            // Red for an error, green for a finished action, orange for a notice.
            readonly property color ink: isError ? "#b71c1c" : isSuccess ? "#1b5e20" : "#e65100"

            Rectangle {
                id: card
                width: parent.width
                height: parent.height
                radius: 10
                color: slot.isError ? "#ffebee" : slot.isSuccess ? "#e8f5e9" : "#fff3e0"
                border.width: 1
                border.color: slot.isError ? "#e57373" : slot.isSuccess ? "#81c784" : "#ffb74d"
                opacity: 0
                x: slot.width

                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 3
                    z: -1
                    radius: parent.radius
                    color: "#22000000"
                }

                Rectangle {
                    id: iconTile
                    width: 36
                    height: 36
                    radius: 8
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    color: slot.isError ? "#ffcdd2" : slot.isSuccess ? "#c8e6c9" : "#ffe0b2"
                    Text {
                        objectName: "snackbarIcon"
                        anchors.centerIn: parent
                        text: slot.isError ? "\u2716" : slot.isSuccess ? "\u2714" : "\u26A0"
                        color: slot.ink
                        font.pixelSize: 18
                    }
                }
                Column {
                    anchors.left: iconTile.right
                    anchors.right: closeMark.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        objectName: "snackbarTitle"
                        width: parent.width
                        text: slot.title
                        color: slot.ink
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        text: slot.message
                        color: slot.ink
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                ToolButton {
                    id: closeMark
                    objectName: "snackbarClose"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    width: 32
                    height: 32
                    text: "\u2715"
                    enabled: !slot.closing
                    onClicked: {
                        slot.closing = true
                        slideOut.start()
                    }
                }
            }

            ParallelAnimation {
                running: true
                NumberAnimation { target: card; property: "x"; from: slot.width; to: 0; duration: 300; easing.type: Easing.OutCubic }
                NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutQuad }
            }
            ParallelAnimation {
                id: slideOut
                NumberAnimation { target: card; property: "x"; to: slot.width; duration: 300; easing.type: Easing.InCubic }
                NumberAnimation { target: card; property: "opacity"; to: 0; duration: 300; easing.type: Easing.InQuad }
                onFinished: host.model.close(slot.key)
            }
        }
    }
}
