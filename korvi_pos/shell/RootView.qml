import QtQuick
import QtQuick.Controls
import "../ui_kit"
import "../../korvi_shared/views"

// The root view: one StackView of named routes starting on the start page, replaced by the
// lasting start-up error page when the start failed; start-up warnings, the message bar and the
// alert cards above everything.
Item {
    id: root
    anchors.fill: parent
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    StackView {
        id: stack
        objectName: "rootStack"
        focus: true  // the current page takes the keys: the start screens are driven by keyboard
        anchors.fill: parent
        visible: !startupError.active
        initialItem: "StartPage.qml"
    }

    Connections {
        target: router
        function onNavigate(page, replacing) {
            if (page.toString() === "")
                stack.pop()
            else if (replacing)
                stack.replace(null, page)
            else
                stack.push(page)
        }
    }

    // The start page holds the window until the start route (the splash) takes its place; without
    // the central state (a failed start) it stays.
    Component.onCompleted: if (router && !startupError.active && typeof appProvider !== "undefined" && appProvider)
                               router.replace(appShell.startRoute)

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

    ResizeBorder {}

    MessageBarHost {
        bar: messageBar
    }

    SnackbarHost {
        model: snackbarModel
    }
}
