import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// A labelled single-line field with its check message under it. The state owns the text: the
// field shows `value` and reports every edit through `edited`.
ColumnLayout {
    id: field
    property string label: ""
    property string value: ""
    property string error: ""
    property string suffix: ""
    property bool readOnly: false
    // An amount: typed as written, its content selected on focus so that typing replaces it.
    property bool amount: false
    property alias input: entry
    signal edited(string text)
    signal accepted()
    // The state may keep less than was typed (a filter) or change the text itself (a reset).
    function sync() { if (entry.text !== value) entry.text = value; }
    onValueChanged: sync()
    spacing: 2

    Text {
        text: field.label
        font.family: Theme.fontFamily; font.pixelSize: 12
        color: entry.activeFocus ? Theme.primary : Theme.secondaryText
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        TextField {
            id: entry
            objectName: field.objectName !== "" ? field.objectName + ".input" : ""
            Layout.fillWidth: true
            readOnly: field.readOnly
            font.family: Theme.fontFamily
            onTextEdited: { field.edited(text); field.sync(); }
            // Later in the turn: a click's own cursor placement would clear a selection made at once.
            onActiveFocusChanged: if (activeFocus && field.amount) Qt.callLater(() => entry.selectAll())
            Component.onCompleted: field.sync()
            Keys.onReturnPressed: field.accepted()
            Keys.onEnterPressed: field.accepted()
            background: Rectangle {
                radius: 8
                color: field.readOnly ? "#F1F1F1" : "white"
                border.color: field.error !== "" ? "#C62828" : (entry.activeFocus ? Theme.primary : Theme.outline)
                border.width: entry.activeFocus ? 2 : 1
            }
        }
        Text {
            visible: field.suffix !== ""
            text: field.suffix
            color: Theme.secondaryText
            font.family: Theme.fontFamily
        }
    }
    Text {
        visible: field.error !== ""
        text: field.error
        color: "#C62828"
        font.family: Theme.fontFamily; font.pixelSize: 11
        Layout.fillWidth: true
        maximumLineCount: 2
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
}
