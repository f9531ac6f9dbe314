import QtQuick
import QtQuick.Controls
import "../../korvi_shared/views"
import "../ui_kit"

// The start page until the splash screen takes route "/".
Item {
    objectName: "startPage"

    TitleBar {
        id: titleBar
        objectName: "startTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        showLogout: true
        z: 1
    }

    OrbitBackdrop {
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        Column {
            anchors.centerIn: parent
            spacing: 24
            KorviMark {
                anchors.horizontalCenter: parent.horizontalCenter
                height: 120
            }
            KorviSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                objectName: "startRouteLabel"
                text: start.startRoute
                visible: false
            }
        }
    }
}
