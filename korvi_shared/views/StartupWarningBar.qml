import QtQuick
import Korvi.Shared

// Lasting warnings found while starting (a damaged database, secrets that cannot be read), one
// under the other at the top of the window. They stay for the whole run: each asks the user to act.
Column {
    id: bar
    property var warnings: []
    objectName: "startupWarningBar"
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.top: parent.top
    z: 900

    Repeater {
        model: bar.warnings
        delegate: Rectangle {
            required property string modelData
            width: bar.width
            height: warningText.implicitHeight + 20
            color: "#fff4e5"
            border.color: "#b26a00"
            Text {
                id: warningText
                anchors.fill: parent
                anchors.margins: 10
                wrapMode: Text.Wrap
                color: "#5f3700"
                font.family: Theme.fontFamily
                font.pixelSize: 15
                text: modelData
            }
        }
    }
}
