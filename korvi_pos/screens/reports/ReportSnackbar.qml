import QtQuick
import Korvi.Shared

// A red note at the bottom of a report page for a failed load or generation.
Rectangle {
    id: bar
    objectName: "reportSnackbar"
    property alias text: label.text
    function show(message) { label.text = message; timer.restart() }
    width: label.implicitWidth + 32
    height: 44
    radius: 8
    color: "#C62828"
    visible: timer.running
    Text { id: label; anchors.centerIn: parent; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 14 }
    Timer { id: timer; interval: 4000 }
}
