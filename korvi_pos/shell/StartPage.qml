import QtQuick
import QtQuick.Controls
import "../../korvi_shared/views"

// The start page until the splash screen takes route "/".
Item {
    objectName: "startPage"

    OrbitBackdrop {
        anchors.fill: parent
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
