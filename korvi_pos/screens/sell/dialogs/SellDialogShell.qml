import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// The common frame of the register's dialogs: a dark header (icon tile, title, subtitle, close),
// an optional banner strip, the body and a footer of up to two actions. Escape, the close button
// and a tap outside close it without an answer; a dialog answers through accept(value).
Popup {
    id: shell
    objectName: "sellDialogShell"
    signal finished(var answer)

    property var answer
    property string title
    property string subtitle
    property string icon
    property color accent: "#F59E0B"
    property Component banner
    property SellDialogAction primaryAction
    property SellDialogAction secondaryAction
    property real maxWidth: 600
    property real maxHeight: 720
    property bool scrollable: true
    // The control that takes the focus on opening.
    property Item initialFocus
    default property alias body: bodyHost.data

    function accept(value) {
        answer = value;
        close();
    }

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(maxWidth, (Overlay.overlay ? Overlay.overlay.width : maxWidth + 48) - 48)
    height: Math.min(maxHeight, (Overlay.overlay ? Overlay.overlay.height : maxHeight + 48) - 48, frame.implicitHeight)

    onOpened: if (initialFocus) initialFocus.forceActiveFocus()
    onClosed: finished(answer)

    background: Rectangle {
        radius: 16
        color: "white"
        border.color: "#22000000"
    }

    contentItem: ColumnLayout {
        id: frame
        // A popup does not inherit the root view's mirroring.
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 0
        clip: true

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 72
            color: "#1F2937"
            radius: 16
            Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 16; color: parent.color }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 12
                spacing: 12
                Rectangle {
                    implicitWidth: 40; implicitHeight: 40
                    radius: 10
                    color: Qt.rgba(shell.accent.r, shell.accent.g, shell.accent.b, 0.18)
                    Text { anchors.centerIn: parent; text: shell.icon; color: shell.accent; font.pixelSize: 20 }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "sellDialogShell.title"
                        Layout.fillWidth: true
                        text: shell.title
                        color: "white"
                        font.pixelSize: 18
                        font.weight: Font.Black
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: shell.subtitle !== ""
                        text: shell.subtitle
                        color: Qt.rgba(1, 1, 1, 0.72)
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                AbstractButton {
                    id: closeButton
                    objectName: "sellDialogShell.close"
                    implicitWidth: 36; implicitHeight: 36
                    // Tab never lands here.
                    focusPolicy: Qt.NoFocus
                    activeFocusOnTab: false
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.text: S.close
                    onClicked: shell.close()
                    background: Rectangle { radius: 18; color: closeButton.hovered ? "#374151" : "transparent" }
                    contentItem: Text { text: "\u2715"; color: "white"; font.pixelSize: 18; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            active: shell.banner !== null
            visible: active
            sourceComponent: Rectangle {
                implicitHeight: bannerLoader.implicitHeight + 24
                color: Qt.rgba(shell.accent.r, shell.accent.g, shell.accent.b, 0.08)
                Loader { id: bannerLoader; x: 20; y: 12; width: parent.width - 40; sourceComponent: shell.banner }
                Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: "#E5E7EB" }
            }
        }

        Flickable {
            id: bodyView
            objectName: "sellDialogShell.body"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: shell.scrollable ? bodyHost.implicitHeight + 40 : shell.maxHeight
            contentWidth: width
            contentHeight: shell.scrollable ? bodyHost.implicitHeight + 40 : height
            interactive: shell.scrollable && contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar { policy: bodyView.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            Item {
                id: bodyHost
                x: 20; y: 20
                width: bodyView.width - 40
                height: shell.scrollable ? implicitHeight : bodyView.height - 40
                implicitHeight: childrenRect.height
            }
        }

        RowLayout {
            id: footer
            objectName: "sellDialogShell.footer"
            visible: shell.primaryAction !== null || shell.secondaryAction !== null
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.topMargin: 12
            spacing: 12
            ShellButton {
                objectName: "sellDialogShell.secondary"
                visible: shell.secondaryAction !== null
                // Equal widths and both filling: each present button takes an equal share.
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                dialogAction: shell.secondaryAction
                accent: shell.accent
            }
            ShellButton {
                objectName: "sellDialogShell.primary"
                visible: shell.primaryAction !== null
                // Equal widths and both filling: each present button takes an equal share.
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                dialogAction: shell.primaryAction
                filled: true
                accent: shell.accent
            }
        }
    }
}
