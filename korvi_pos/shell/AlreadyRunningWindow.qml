import QtQuick
import "../../korvi_shared/views"

// The small window of a second start on a data folder another program holds: the start-up error
// page with its message, in the user's language; its button ends the program.
Item {
    id: root
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    StartupErrorPage {
        anchors.fill: parent
        message: alreadyRunning.message
        onQuitRequested: alreadyRunning.quit()
    }
}
