import QtQuick
import QtQuick.Controls
import "../ui_kit"

// The root view: one StackView of named routes, the start-up error page after a failed start
// step, the message bar and the alert cards above everything.
Item {
    id: root
    anchors.fill: parent
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    StackView {
        id: stack
        objectName: "rootStack"
        anchors.fill: parent
        visible: !start.failed
    }

    Connections {
        target: router
        function onNavigate(page, replacing) {
            if (page.toString() === "")
                stack.pop()
            else if (replacing && stack.depth > 0)
                stack.replace(null, page)
            else
                stack.push(page)
        }
    }

    Loader {
        objectName: "startupErrorLoader"
        anchors.fill: parent
        active: start.failed
        source: "StartupErrorPage.qml"
    }

    Component.onCompleted: if (!start.failed) router.push(start.startRoute)

    ResizeBorder {}

    MessageBarHost {
        bar: messageBar
    }

    SnackbarHost {
        model: snackbarModel
    }
}
