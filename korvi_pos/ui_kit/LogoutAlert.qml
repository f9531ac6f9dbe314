import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit

// Asks before the logged-in user is forgotten (or, given its own words, before another step that
// loses something). `answered(true)` for yes; `answered(false)` for no, the close mark and a tap
// outside. The dialog itself changes nothing.
Popup {
    id: dialog
    signal answered(bool yes)
    property bool answer: false
    property string title: S.logout
    property string note: S.logoutNote
    property string yesIcon: "\u21E5"
    // The start of its buttons' object names.
    property string names: "logout"

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: TitleBarLogic.logoutCardWidth(Overlay.overlay ? Overlay.overlay.width : 480)
    padding: 24

    onAboutToShow: answer = false
    onClosed: answered(answer)
    function reply(yes) { answer = yes; close(); }

    enter: Transition {
        NumberAnimation { property: "scale"; from: 0.7; to: 1; duration: 200; easing.type: Easing.OutElastic }
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutQuad }
    }
    exit: Transition {
        SequentialAnimation {
            NumberAnimation { property: "scale"; to: 0.7; duration: 200 }
            NumberAnimation { property: "opacity"; to: 0; duration: 150 }
        }
    }
    background: Rectangle { radius: 24; color: "white"; border.color: "#EEEEEE" }

    contentItem: Column {
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 18

        Item {
            width: parent.width; height: 44
            // Anchored at the leading side and kept clear of the close mark, which mirroring
            // moves to the other side: a Row placed by x alone stays on the left in Arabic.
            Row {
                objectName: "logoutTitleRow"
                spacing: 12
                anchors.left: parent.left
                anchors.right: logoutClose.left
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    width: 40; height: 40; radius: 10
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#FB8C00" }
                        GradientStop { position: 1; color: "#E53935" }
                    }
                    Text { anchors.centerIn: parent; text: "\u21E5"; color: "white"; font.pixelSize: 20 }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: dialog.title
                    font.family: Theme.fontFamily; font.pixelSize: 20; font.bold: true
                    color: Theme.bodyText
                }
            }
            ToolButton {
                id: logoutClose
                objectName: dialog.names + "Close"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2715"
                onClicked: dialog.reply(false)
            }
        }
        Rectangle {
            width: parent.width; height: note.implicitHeight + 70; radius: 14
            color: "#FFF3E0"
            Column {
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 8
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u26A0"; font.pixelSize: 30; color: "#FFB300" }
                Text {
                    id: note
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: dialog.note
                    font.family: Theme.fontFamily; font.pixelSize: 14
                    color: Theme.bodyText
                }
            }
        }
        Row {
            spacing: 16
            Button {
                objectName: dialog.names + "No"
                width: (dialog.availableWidth - 16) / 2; height: 56
                text: "\u2715  " + S.no
                onClicked: dialog.reply(false)
            }
            Button {
                objectName: dialog.names + "Yes"
                width: (dialog.availableWidth - 16) / 2; height: 56
                text: dialog.yesIcon + "  " + S.yes
                palette.button: "#E53935"
                palette.buttonText: "white"
                onClicked: dialog.reply(true)
            }
        }
    }
}
