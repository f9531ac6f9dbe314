import QtQuick
import QtQuick.Controls
import Korvi.Shared

// A labelled text field of the terminal's cards: the label above, a glyph at the start.
Column {
    id: field
    property alias label: caption.text
    property alias text: input.text
    property alias placeholderText: input.placeholderText
    property alias echoMode: input.echoMode
    property alias input: input
    property string glyph: ""
    signal accepted()
    width: parent ? parent.width : 300
    spacing: 4
    Text {
        id: caption
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        color: Theme.secondaryText
        font.family: Theme.fontFamily
        font.pixelSize: 13
    }
    TextField {
        id: input
        objectName: field.objectName + "Input"
        width: parent.width
        font.family: Theme.fontFamily
        // Room for the glyph at the start of the line, on the right in Arabic.
        leftPadding: input.LayoutMirroring.enabled ? 10 : 36
        rightPadding: input.LayoutMirroring.enabled ? 36 : 10
        passwordCharacter: "\u2022"
        onAccepted: field.accepted()
        Text {
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            text: field.glyph
            color: Theme.secondaryText
            font.pixelSize: 16
        }
    }
}
