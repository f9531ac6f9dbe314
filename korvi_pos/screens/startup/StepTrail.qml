import QtQuick
import Korvi.Startup

// Where the start-up stands: three pips joined by connectors, done ones ticked.
Row {
    id: trail
    objectName: "ceremonyStepTrail"
    property int current: 0
    property int count: 3
    property bool compact: false
    spacing: 4
    Repeater {
        model: trail.count
        Row {
            required property int index
            readonly property int pip: index + 1
            readonly property string look: CeremonyFrame.pipState(pip, trail.current)
            spacing: 4
            Rectangle {
                visible: pip > 1
                anchors.verticalCenter: parent.verticalCenter
                width: trail.compact ? 10 : 18; height: 1.5
                color: pip <= trail.current ? "#e3a229" : Qt.rgba(1, 1, 1, 0.22)
            }
            Rectangle {
                objectName: "pip" + pip + "_" + look
                width: trail.compact ? 20 : 26; height: width; radius: width / 2
                border.width: 1.5
                border.color: look === "todo" ? Qt.rgba(1, 1, 1, 0.28) : "#e3a229"
                color: look === "current" ? "#e3a229" : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: look === "done" ? "\u2713" : String(pip)
                    color: look === "done" ? "#e3a229" : look === "current" ? "#0B1B33" : Qt.rgba(1, 1, 1, 0.55)
                    font.bold: look !== "todo"
                    font.pixelSize: look === "done" ? (trail.compact ? 11 : 14) : (trail.compact ? 10 : 12)
                }
            }
        }
    }
}
