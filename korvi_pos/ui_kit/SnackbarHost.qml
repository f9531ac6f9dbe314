import QtQuick
import QtQuick.Controls

// Alert cards at the bottom right: the oldest 20 px from the bottom, each later one 92 px higher.
Item {
    id: host
    required property var model
    anchors.fill: parent
    z: 1000

    Repeater {
        model: host.model
        delegate: Rectangle {
            required property int index
            required property string key
            required property string title
            required property string message
            required property bool isError
            width: 360
            height: 80
            radius: 8
            color: isError ? "#fdecea" : "#e8f5e9"
            border.color: isError ? "#d32f2f" : "#2e7d32"
            x: host.width - width - 20
            y: host.height - height - 20 - index * 92
            Behavior on y { NumberAnimation { duration: 150 } }
            Column {
                anchors.fill: parent
                anchors.margins: 10
                anchors.rightMargin: 36
                spacing: 4
                Text { text: title; font.bold: true; elide: Text.ElideRight; width: parent.width }
                Text { text: message; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; width: parent.width }
            }
            ToolButton {
                anchors.top: parent.top
                anchors.right: parent.right
                text: "\u2715"
                onClicked: host.model.close(key)
            }
        }
    }
}
