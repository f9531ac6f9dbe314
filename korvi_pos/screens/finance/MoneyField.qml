import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import "../../ui_kit"

// An amount field: typed as written ("10000" is ten thousand); the state keeps the digits and one
// point, groups the whole part and hands the text back as `value`. Focus selects the content, so
// the first key typed replaces it.
TextField {
    id: field
    property string value: ""
    signal typed(string text)
    text: value
    horizontalAlignment: Text.AlignRight
    LayoutMirroring.enabled: false
    leftPadding: 30
    font.family: Theme.fontFamily
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    validator: RegularExpressionValidator { regularExpression: /[0-9.,]*/ }
    // Later in the turn: a click's own cursor placement would clear a selection made at once.
    onActiveFocusChanged: if (activeFocus) Qt.callLater(() => field.selectAll())
    onTextEdited: {
        // The grouping commas the state adds or drops move the text: the cursor keeps its
        // distance from the end.
        const fromEnd = text.length - cursorPosition
        field.typed(text)
        text = Qt.binding(function() { return field.value })
        cursorPosition = Math.max(0, text.length - fromEnd)
    }
    RiyalGlyph {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        size: 14
        color: Theme.secondaryText
    }
}
