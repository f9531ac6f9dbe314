import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// One contact line of the shop (a telephone number, say) for the invoice settings. Save and Enter
// answer the text as typed when it is not empty and holds no comma.
Popup {
    id: dialog
    objectName: "contactForm"
    signal finished(var answer)
    property var model
    property var answer

    function save() {
        if (model.accept(entry.text)) { answer = true; close(); }
    }

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(450, (Overlay.overlay ? Overlay.overlay.width : 498) - 48)
    onOpened: entry.forceActiveFocus()
    onClosed: finished(answer)
    background: Rectangle { radius: 16; color: "white" }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 60
            radius: 16
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.primary }
                GradientStop { position: 1; color: Theme.primaryDark }
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 12
                spacing: 10
                Rectangle {
                    implicitWidth: 36; implicitHeight: 36; radius: 8; color: Qt.rgba(1, 1, 1, 0.2)
                    Text { anchors.centerIn: parent; text: "\u263A+"; color: "white"; font.pixelSize: 14; font.bold: true }
                }
                Text { Layout.fillWidth: true; text: S.addContact; color: "white"; font.pixelSize: 18; font.bold: true; horizontalAlignment: Text.AlignLeft }
                AbstractButton {
                    objectName: "contactForm.close"
                    implicitWidth: 32; implicitHeight: 32
                    focusPolicy: Qt.NoFocus
                    onClicked: dialog.close()
                    contentItem: Text { text: "\u2715"; color: "white"; font.pixelSize: 16; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 6
            Text { text: S.addContact; color: "#6B7280"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
            TextField {
                id: entry
                objectName: "contactForm.entry"
                Layout.fillWidth: true
                // Room for the telephone mark on whichever side it stands.
                leftPadding: 36
                rightPadding: 36
                inputMethodHints: Qt.ImhDialableCharactersOnly
                Keys.onReturnPressed: dialog.save()
                Keys.onEnterPressed: dialog.save()
                Text { anchors.left: parent.left; anchors.leftMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: "\u260E"; color: "#6B7280"; font.pixelSize: 16 }
            }
            Text {
                objectName: "contactForm.error"
                visible: dialog.model.errorKey !== ""
                Layout.fillWidth: true
                text: dialog.model.errorKey !== "" ? S[dialog.model.errorKey] : ""
                color: "#B3261E"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 72
            color: "#F9FAFB"
            radius: 16
            RowLayout {
                id: buttons
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                Button {
                    objectName: "contactForm.cancel"
                    Layout.fillWidth: true; Layout.preferredWidth: 10
                    text: S.cancel
                    onClicked: dialog.close()
                }
                Button {
                    objectName: "contactForm.save"
                    Layout.fillWidth: true; Layout.preferredWidth: 20
                    text: "\u2713 " + S.save
                    highlighted: true
                    onClicked: dialog.save()
                }
            }
        }
    }
}
