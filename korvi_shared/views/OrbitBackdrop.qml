import QtQuick
import Korvi.Shared

// The dark backdrop of the splash, login and device screens: navy gradient, amber glow, two
// slowly turning golden rings, and the child view on top.
Item {
    id: backdrop
    default property alias content: holder.data
    property bool animate: true
    property real intensity: 1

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

        NumberAnimation on progress {
            from: 0
            to: 1
            duration: 48000
            loops: Animation.Infinite
            running: backdrop.animate && Motion.animationsAllowed && backdrop.visible
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
