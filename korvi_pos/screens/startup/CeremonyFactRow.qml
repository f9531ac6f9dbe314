import QtQuick
import Korvi.Shared

// An amber icon and one line of white text, cut with an ellipsis.
Row {
    id: fact
    property string icon: ""
    property string text: ""
    property bool leftToRight: false  // the version: always read left to right
    spacing: 10
    Text { text: fact.icon; color: "#e3a229"; font.pixelSize: 15 }
    Text {
        width: fact.width - 30
        text: fact.leftToRight ? Lang.ltr(fact.text) : fact.text
        color: "white"; elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        font.family: Theme.fontFamily; font.pixelSize: 14
    }
}
