import QtQuick
import QtQuick.Controls
import "../../korvi_shared/views"

// Route "/": the start page until the splash screen takes it over.
OrbitBackdrop {
    objectName: "startPage"

    Column {
        anchors.centerIn: parent
        spacing: 24
        KorviMark {
            anchors.horizontalCenter: parent.horizontalCenter
            height: 120
        }
        KorviSpinner {
            objectName: "startSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: appShell.busy
            color: "#e3a229"  // the accent: the default navy would vanish into the backdrop
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            objectName: "startRouteLabel"
            text: appShell.startRoute
            visible: false
        }
    }
}
