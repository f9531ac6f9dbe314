import QtQuick
import Korvi.Shared

// What a user who is not an administrator sees on the global category discount tab.
Item {
    objectName: "lockedView"
    Column {
        anchors.centerIn: parent
        spacing: 12
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\uD83D\uDD12"; font.pixelSize: 48; color: "#9E9E9E" }
        Text {
            objectName: "lockedText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: S.adminAccessRequired
            color: "#9E9E9E"
            font.family: Theme.fontFamily; font.pixelSize: 16
        }
    }
}
