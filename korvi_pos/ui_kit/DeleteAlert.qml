import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit

// Confirms the deletion of one named record, runs the caller's `deleteAction` (returning a
// flag, or a promise of one), shows the outcome and closes with `done(deleted)`. A refusal says
// why: `refusalText()` when the caller keeps its reason, else the store's error alert.
Popup {
    id: dialog
    property string itemName: ""
    property var deleteAction: null
    property var refusalText: null
    signal done(bool deleted)
    readonly property alias rules: deleteRules

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: Math.max(350, Math.min(450, parent ? parent.width * 0.9 : 450))
    padding: 0

    DeleteAlertState {
        id: deleteRules
        onFinished: (deleted) => { dialog.close(); dialog.done(deleted); }
    }

    function settle(flag) {
        const deleted = flag === true;
        deleteRules.finish(deleted, !deleted && refusalText ? (refusalText() || "") : "");
    }
    function runDelete() {
        if (!deleteRules.begin()) return;
        try {
            const answer = deleteAction ? deleteAction() : false;
            if (answer && typeof answer.then === "function")
                answer.then((flag) => dialog.settle(flag), () => deleteRules.fail());
            else
                dialog.settle(answer);
        } catch (e) {
            deleteRules.fail();
        }
    }

    onAboutToShow: deleteRules.reset()
    onClosed: deleteRules.dismissed()
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 400; easing.type: Easing.InOutQuad }
        NumberAnimation { property: "scale"; from: 0.8; to: 1; duration: 300; easing.type: Easing.OutElastic }
    }
    background: Rectangle { radius: 16; color: "white" }

    contentItem: Column {
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        width: dialog.width

        Rectangle {
            width: parent.width; height: 60
            color: "#D32F2F"
            radius: 16
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: parent.color }
            Row {
                anchors.left: parent.left; anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Rectangle {
                    width: 34; height: 34; radius: 8; color: Qt.rgba(1, 1, 1, 0.2)
                    Text { anchors.centerIn: parent; text: "\u26A0"; color: "white"; font.pixelSize: 18 }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: S.deleteAlert
                    color: "white"; font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true
                }
            }
            ToolButton {
                objectName: "deleteClose"
                visible: deleteRules.asking
                anchors.right: parent.right; anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2715"
                palette.buttonText: "white"
                onClicked: deleteRules.cancel()
            }
        }

        Column {
            width: parent.width
            padding: 20
            spacing: 14
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 80; height: 80; radius: 40
                color: deleteRules.succeeded ? "#E8F5E9" : "#FFEBEE"
                Text {
                    anchors.centerIn: parent
                    text: deleteRules.succeeded ? "\u2714" : (deleteRules.failed ? "\u2716" : "\u2715")
                    color: deleteRules.succeeded ? "#2E7D32" : "#D32F2F"
                    font.pixelSize: 34
                }
            }
            Text {
                objectName: "deleteHeadline"
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter
                text: deleteRules.headline(deleteRules.phase)
                color: deleteRules.succeeded ? "#2E7D32" : (deleteRules.failed ? "#D32F2F" : Theme.bodyText)
                font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true
            }
            Text {
                objectName: "deleteMessage"
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: deleteRules.succeeded || deleteRules.failed ? Text.PlainText : Text.StyledText
                text: deleteRules.succeeded ? deleteRules.succeededText(dialog.itemName)
                    : deleteRules.failed ? deleteRules.failedText(dialog.itemName, deleteRules.reason)
                    : "Are you sure you want to permanently delete <b><font color='#D32F2F'>"
                      + dialog.htmlEscape(deleteRules.quotedName(dialog.itemName)) + "</font></b>?"
                font.family: Theme.fontFamily; font.pixelSize: 14
                color: Theme.bodyText
            }
            Rectangle {
                visible: deleteRules.asking || deleteRules.deleting
                width: parent.width - 40; height: 40; radius: 8
                color: "#FFF3E0"
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Text { text: "\u26A0"; color: "#F57C00" }
                    Text { text: "This action cannot be undone"; color: "#E65100"; font.family: Theme.fontFamily; font.pixelSize: 13 }
                }
            }
            Row {
                visible: !deleteRules.succeeded && !deleteRules.failed
                width: parent.width - 40
                spacing: 12
                Button {
                    objectName: "deleteCancel"
                    width: (parent.width - 12) / 3
                    text: S.cancel
                    flat: true
                    enabled: !deleteRules.deleting
                    onClicked: deleteRules.cancel()
                }
                Button {
                    objectName: "deleteConfirm"
                    width: (parent.width - 12) * 2 / 3
                    enabled: !deleteRules.deleting
                    text: deleteRules.deleting ? S.deleting : S["delete"]
                    palette.button: "#D32F2F"
                    palette.buttonText: "white"
                    onClicked: dialog.runDelete()
                    BusyIndicator {
                        visible: deleteRules.deleting
                        running: visible
                        width: 18; height: 18
                        anchors.verticalCenter: parent.verticalCenter
                        x: 10
                    }
                }
            }
        }
    }

    function htmlEscape(text) { return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;"); }
}
