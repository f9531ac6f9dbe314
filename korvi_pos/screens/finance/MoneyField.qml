import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import "../../ui_kit"

// An amount field: the state formats what is typed (digits fill from the right, two decimals,
// grouped) and hands the text back as `value`.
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
    onTextEdited: {
        field.typed(text)
        text = Qt.binding(function() { return field.value })
        cursorPosition = text.length
    }
    RiyalGlyph {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        size: 14
        color: Theme.secondaryText
    }
}
