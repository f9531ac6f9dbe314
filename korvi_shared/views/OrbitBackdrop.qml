import QtQuick
import Korvi.Shared

// The dark backdrop of the splash, login and device screens: navy gradient, amber glow, two
// golden rings that turn into place when shown, and the child view on top.
Item {
    id: backdrop
    default property alias content: holder.data
    property bool animate: true
    property real intensity: 1
    readonly property bool moving: entrance.running

    OrbitGlowPainter {
        anchors.fill: parent
        intensity: backdrop.intensity
    }

    OrbitRingsPainter {
        id: rings
        objectName: "orbitRings"
        anchors.fill: parent
        enabled: false  // the rings never take pointer input
        intensity: backdrop.intensity

        // An entrance only: the rings turn into place and then rest, so that an idle page costs
        // no drawing (a software-rendered window would otherwise repaint for ever).
        NumberAnimation on progress {
            id: entrance
            from: 0
            to: 0.06
            duration: 2400
            easing.type: Easing.OutCubic
            running: backdrop.animate && Motion.animationsAllowed && backdrop.visible
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
