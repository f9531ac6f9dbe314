import QtQuick
import Korvi.Shared

// The red-framed box of a terminal screen's message; hidden while there is none.
Rectangle {
    id: box
    property string message: ""
    visible: message.length > 0
    width: parent ? parent.width : 300
    height: visible ? label.implicitHeight + 20 : 0
    radius: 8
    color: "#FDECEA"
    border.color: "#D32F2F"
    Text {
        id: label
        objectName: box.objectName + "Text"
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
        text: box.message
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
        color: "#B71C1C"
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
}
