import QtQuick
import QtQuick.Controls

// Shown for the rest of the run when a start-up step failed: which step, why, and where the
// log is. Nothing behind it was started.
Rectangle {
    objectName: "startupErrorPage"
    color: "#fafafa"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 640)
        spacing: 14

        Text {
            objectName: "startupErrorTitle"
            width: parent.width
            text: S.startFailedTitle
            font.pixelSize: 26
            font.bold: true
            color: "#b71c1c"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: "startupErrorStep"
            width: parent.width
            text: S.startFailedStepLabel + ": " + start.failedStep
            font.pixelSize: 16
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            width: parent.width
            text: start.failureMessage
            font.pixelSize: 14
            color: "#424242"
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            width: parent.width
            text: S.startFailedLogLabel
            font.pixelSize: 14
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        TextEdit {
            objectName: "startupErrorLogFile"
            width: parent.width
            text: start.logFile
            readOnly: true
            selectByMouse: true
            font.pixelSize: 14
            font.family: "monospace"
            wrapMode: TextEdit.WrapAnywhere
            // A path reads left to right in every language.
            LayoutMirroring.enabled: false
            horizontalAlignment: TextEdit.AlignLeft
        }
    }
}
