import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// A yes/no question before a record is deleted (or another action that cannot be taken back):
// only the coloured confirm button answers yes.
Popup {
    id: dialog
    property string title: ""
    property string text: ""
    property string confirmLabel: S["delete"]
    property color confirmColor: "#D32F2F"
    property string cancelLabel: S.cancel
    signal confirmed()

    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: 420
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: 14; color: "white" }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 16
        Text {
            Layout.fillWidth: true
            text: dialog.title
            font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true
            color: Theme.bodyText
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: "confirmDeleteText"
            Layout.fillWidth: true
            text: dialog.text
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily; font.pixelSize: 14
            color: Theme.secondaryText
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 10
            Button { objectName: "confirmDeleteCancel"; text: dialog.cancelLabel; onClicked: dialog.close() }
            Button {
                objectName: "confirmDeleteYes"
                text: dialog.confirmLabel
                palette.button: dialog.confirmColor
                palette.buttonText: "white"
                onClicked: { dialog.close(); dialog.confirmed() }
            }
        }
    }
}
