import QtQuick
import QtQuick.Controls
import Korvi.Shared

// The full-width Generate button of a report form: raised in the accent colour when ready, grey
// and flat otherwise, a spinner while generating.
Button {
    id: button
    property var form: null
    property color accent: "#2E7D32"
    objectName: "generateButton"
    enabled: form ? form.canGenerate : false
    height: 56
    text: form ? form.generateLabel : ""
    font.family: Theme.fontFamily
    font.pixelSize: 16
    contentItem: Item {
      implicitHeight: content.implicitHeight
      Row {
        id: content
        spacing: 10
        anchors.centerIn: parent
        BusyIndicator { width: 24; height: 24; running: button.form && button.form.busy; visible: running }
        Text {
            text: button.form && button.form.busy ? "" : (button.enabled ? "\u2399" : "\u26BF")
            visible: text !== ""
            color: button.enabled ? "white" : "#6B7280"
            font.pixelSize: 16
        }
        Text { text: button.text; font: button.font; color: button.enabled ? "white" : "#6B7280" }
      }
    }
    background: Rectangle {
        radius: 12
        color: button.enabled ? button.accent : "#E5E7EB"
        border.width: button.enabled ? 0 : 1
        border.color: "#D1D5DB"
    }
}
