import QtQuick
import Korvi.Shared

// The mark of an empty amount.
Text {
    // Placed by the layout direction below, not mirrored a second time.
    LayoutMirroring.enabled: false
    width: parent ? parent.width : implicitWidth
    text: "\u2014"
    horizontalAlignment: Qt.application.layoutDirection === Qt.RightToLeft ? Text.AlignLeft : Text.AlignRight
    color: "#E7E3DA"
    font.family: Theme.fontFamily
    font.pixelSize: 13
}
