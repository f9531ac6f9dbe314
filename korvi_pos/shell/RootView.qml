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

    Component.onCompleted: if (router && !startupError.active) router.push(appShell.startRoute)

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

    MessageBarHost {
        bar: messageBar
    }

    SnackbarHost {
        model: snackbarModel
    }
}
