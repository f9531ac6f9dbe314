import QtQuick
import QtQuick.Controls

// A row's e-invoice action: the messages of an accepted sale, else a report. While a report of
// the sale runs a ring takes its place and takes no clicks.
Item {
    id: button
    property string icon: ""
    property string tooltip: ""
    property color tint: "#011539"
    property bool busy: false
    signal triggered()
    width: 30
    height: 30
    ActionCell {
        anchors.centerIn: parent
        visible: !button.busy
        icon: button.icon
        tooltip: button.tooltip
        tint: button.tint
        onTriggered: button.triggered()
    }
    BusyIndicator {
        objectName: "zatcaRing"
        anchors.fill: parent
        visible: button.busy
        running: button.busy
        palette.dark: button.tint
    }
}
