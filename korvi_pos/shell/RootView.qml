import QtQuick
import QtQuick.Controls
import "../ui_kit"
import "../../korvi_shared/views"

// The root view: the start page, or the start-up error page when the start failed; lasting
// start-up warnings and the alert host above everything.
Item {
    id: root
    anchors.fill: parent
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    OrbitBackdrop {
        objectName: "startPage"
        anchors.fill: parent
        visible: !startupError.active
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

    StartupErrorPage {
        anchors.fill: parent
        visible: startupError.active
        step: startupError.step
        message: startupError.message
        logFile: startupError.logFile
        onQuitRequested: startupError.quit()
    }

    StartupWarningBar {
        warnings: startupError.warnings
    }

    SnackbarHost {
        model: snackbarModel
    }
}
