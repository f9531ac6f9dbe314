import QtQuick
import Korvi.Shared

// One line of figures or codes: laid out left to right in every language, cut with an ellipsis.
Text {
    property real size: 12.5
    property int weight: Font.DemiBold
    LayoutMirroring.enabled: false
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    elide: Text.ElideRight
    maximumLineCount: 1
    font.family: Theme.fontFamily
    font.pixelSize: Math.round(size)
    font.weight: weight
    color: "#010821"
}
