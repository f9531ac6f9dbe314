import QtQuick
import QtQuick.Controls

// The root message bar along the bottom of the window; the text may hold several lines.
Item {
    id: host
    required property var bar
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: barBox.height
    z: 900
    visible: bar.shown

    Rectangle {
        id: barBox
        objectName: "messageBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: label.implicitHeight + 28
        color: host.bar.background
        Text {
            id: label
            objectName: "messageBarText"
            anchors.left: parent.left
            anchors.right: actionButton.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            text: host.bar.text
            color: "white"
            font.pixelSize: 14
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        ToolButton {
            id: actionButton
            objectName: "messageBarAction"
            anchors.right: closeMark.left
            anchors.verticalCenter: parent.verticalCenter
            visible: host.bar.actionText !== ""
            width: visible ? implicitWidth : 0
            text: host.bar.actionText
            palette.buttonText: "white"
            font.bold: true
            onClicked: host.bar.triggerAction()
        }
        ToolButton {
            id: closeMark
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2715"
            onClicked: host.bar.hide()
        }
    }
}
