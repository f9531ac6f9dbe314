import QtQuick
import QtQuick.Controls
import Korvi.Shared

// The page shown when the program cannot start: what failed, at which step, where the log is.
// It stays until the user quits; nothing on it animates.
Rectangle {
    id: page
    property string step
    property string message
    property string logFile
    signal quitRequested()

    objectName: "startupErrorPage"
    color: "#011539"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 720)
        spacing: 20

        KorviMark {
            anchors.horizontalCenter: parent.horizontalCenter
            height: 72
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: "#ffffff"
            font.family: Theme.headlineFamily
            font.pixelSize: 26
            font.bold: true
            text: S.startupErrorTitle
        }
        Text {
            objectName: "startupErrorMessage"
            width: parent.width
            wrapMode: Text.Wrap
            color: "#ffffff"
            font.family: Theme.fontFamily
            font.pixelSize: 17
            text: page.message
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            color: "#f5c46a"
            font.family: Theme.fontFamily
            font.pixelSize: 14
            visible: page.step !== ""
            text: S.startupErrorStep(page.step)
        }
        Text {
            width: parent.width
            wrapMode: Text.WrapAnywhere
            color: "#c9d3e6"
            font.family: Theme.fontFamily
            font.pixelSize: 14
            visible: page.logFile !== ""
            text: S.startupErrorLogFile(Lang.ltr(page.logFile))  // the path reads left to right
        }
        Button {
            objectName: "startupErrorQuit"
            anchors.horizontalCenter: parent.horizontalCenter
            text: S.startupErrorQuit
            focus: true
            onClicked: page.quitRequested()
            Keys.onReturnPressed: page.quitRequested()
            Keys.onEnterPressed: page.quitRequested()
        }
    }
}
