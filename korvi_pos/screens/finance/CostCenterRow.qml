import QtQuick
import Korvi.Shared

// One row of the cost-centre table: number, name and balance in the shares 2 : 4 : 2.
Rectangle {
    property var texts: []
    property bool strong: false
    height: 40
    color: strong ? "#EEF2F8" : "white"
    Row {
        anchors.fill: parent
        Repeater {
            model: 3
            Text {
                width: parent.width * [2, 4, 2][index] / 8
                height: parent.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: parent.parent.texts[index] !== undefined ? parent.parent.texts[index] : ""
                font.family: Theme.fontFamily
                font.bold: parent.parent.strong
            }
        }
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }
}
