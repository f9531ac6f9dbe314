import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Settings

// Fast sell, order numbers with their counter, and kitchen printing; each switch takes effect at
// once, the counter when confirmed with Enter or the save icon.
Item {
    id: page
    objectName: "invoiceOptionsPage"

    InvoiceOptionsState {
        id: options
        objectName: "invoiceOptionsState"
        provider: appProvider
    }

    opacity: 0
    NumberAnimation on opacity { from: 0; to: 1; duration: 600; easing.type: Easing.OutQuad; running: true }

    component OptionCard: Rectangle {
        id: card
        property string glyph
        property color ink
        property string title
        property string rowTitle
        property string rowText
        property alias checked: toggle.checked
        property string switchName
        default property alias extra: more.data
        signal toggled(bool on)
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + 32
        radius: 14
        color: "white"
        border.color: Theme.outline
        ColumnLayout {
            id: body
            x: 16; y: 16
            width: parent.width - 32
            spacing: 12
            RowLayout {
                Text { text: card.glyph; color: card.ink; font.pixelSize: 20 }
                Text { Layout.fillWidth: true; text: card.title; color: card.ink; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true; horizontalAlignment: Text.AlignLeft }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: rowBody.implicitHeight + 20
                radius: 10
                border.color: Theme.outline
                RowLayout {
                    id: rowBody
                    x: 12; y: 10
                    width: parent.width - 24
                    Text { text: toggle.checked ? "\u25C9" : "\u25CB"; color: card.ink; font.pixelSize: 18 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text { Layout.fillWidth: true; text: card.rowTitle; font.family: Theme.fontFamily; font.bold: true; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
                        Text { Layout.fillWidth: true; visible: text !== ""; text: card.rowText; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft }
                    }
                    Switch { id: toggle; objectName: card.switchName; onToggled: card.toggled(checked) }
                }
            }
            ColumnLayout { id: more; Layout.fillWidth: true }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 20
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 20
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true

            OptionCard {
                glyph: options.fastSellMode ? "\u26A1" : "\u26A1\u0338"; ink: "#EF6C00"
                title: S.fastSellMode; rowTitle: S.fastSellMode; rowText: S.fastSellModeDescription
                switchName: "fastSellSwitch"
                checked: options.fastSellMode
                onToggled: (on) => options.fastSellMode = on
            }

            OptionCard {
                glyph: "\u2116"; ink: "#1976D2"
                title: S.orderNumberSettings; rowTitle: S.enableOrderNumber
                switchName: "orderNoSwitch"
                checked: options.orderNoEnabled
                onToggled: (on) => options.orderNoEnabled = on
                Text { text: S.orderNumberCounter; font.family: Theme.fontFamily; font.pixelSize: 12; color: options.orderNoEnabled ? Theme.secondaryText : "#BDBDBD"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                RowLayout {
                    Layout.fillWidth: true
                    Text { text: "#"; color: options.orderNoEnabled ? "#1976D2" : "#BDBDBD"; font.bold: true }
                    TextField {
                        id: counterField
                        objectName: "orderCounter"
                        Layout.fillWidth: true
                        enabled: options.orderNoEnabled
                        text: options.counterText
                        inputMethodHints: Qt.ImhDigitsOnly
                        onTextEdited: { const kept = options.typeCounter(text); if (kept !== text) text = kept }
                        onAccepted: options.confirmCounter(false)
                    }
                    ToolButton {
                        objectName: "orderCounterSave"
                        enabled: options.orderNoEnabled
                        text: "\u2714"
                        onClicked: options.confirmCounter(true)
                    }
                }
            }

            OptionCard {
                glyph: options.kitchenPrintEnabled ? "\u2399" : "\u2399\u0338"; ink: "#2E7D32"
                title: S.kitchenPrint; rowTitle: S.enableKitchenPrint; rowText: S.kitchenPrintDescription
                switchName: "kitchenPrintSwitch"
                checked: options.kitchenPrintEnabled
                onToggled: (on) => options.kitchenPrintEnabled = on
            }
        }
    }
}
