import QtQuick
import Korvi.Shared

// One row of the cost-centre table: number, name and balance in the shares 2 : 4 : 2.
Rectangle {
    id: costRow
    property var texts: []
    property bool strong: false
    height: 40
    color: strong ? "#EEF2F8" : "white"
    Row {
        id: cells
        anchors.fill: parent
        Repeater {
            model: 3
            Text {
                width: cells.width * [2, 4, 2][index] / 8
                height: cells.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: costRow.texts[index] !== undefined ? costRow.texts[index] : ""
                font.family: Theme.fontFamily
                font.bold: costRow.strong
            }
        }
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }
}
