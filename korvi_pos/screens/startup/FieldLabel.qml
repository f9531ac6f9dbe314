import QtQuick
import Korvi.Shared

// A small heavy caption above a field.
Text {
    width: parent ? parent.width : implicitWidth
    horizontalAlignment: Text.AlignLeft  // the start side
    color: Theme.secondaryText
    font.family: Theme.fontFamily; font.pixelSize: 12; font.bold: true
    font.letterSpacing: Lang.joinedScript ? 0 : 1
}
