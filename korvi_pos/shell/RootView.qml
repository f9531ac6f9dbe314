import QtQuick
import QtQuick.Controls
import "../ui_kit"
import "../../korvi_shared/views"

// The root view: the start page for now, with the alert host above everything.
Item {
    id: root
    anchors.fill: parent
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    TitleBar {
        id: titleBar
        objectName: "startTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        showLogout: true
        z: 1
    }

    OrbitBackdrop {
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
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
                text: appShell.startRoute
                visible: false
            }
        }
    }

    ResizeBorder {}

    SnackbarHost {
        model: snackbarModel
    }
}
