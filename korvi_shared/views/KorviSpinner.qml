import QtQuick
import Korvi.Shared

// The busy indicator: a dot circling a tilted orbit once every 1.4 s; still at a quarter turn
// when the platform switches animations off.
SpinnerPainter {
    id: spinner
    property real size: 36
    width: size
    height: size
    color: "#011539"
    progress: 0.25

    NumberAnimation on progress {
        id: turn
        from: 0
        to: 1
        duration: 1400
        loops: Animation.Infinite
        running: Motion.animationsAllowed && spinner.visible
        onRunningChanged: if (!running) spinner.progress = 0.25
    }
}
