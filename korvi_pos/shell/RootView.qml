import QtQuick
import QtQuick.Controls
import "../ui_kit"

// The root view: the start page for now, with the alert host above everything.
Item {
    id: root
    anchors.fill: parent
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        color: "#f5f7fa"
        Column {
            anchors.centerIn: parent
            spacing: 12
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Korvi"
                font.pixelSize: 48
                font.bold: true
                color: "#1d3557"
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                objectName: "startRouteLabel"
                text: appShell.startRoute
                color: "#6c757d"
            }
        }
    }

    SnackbarHost {
        model: snackbarModel
    }
}
