import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import "../../korvi_shared/views"

// The frameless window's caption (drag area, brand, page title, version, window buttons) and,
// where a screen asks for it, the info strip (user, logout, sync, alerts, clock, language).
Rectangle {
    id: bar
    property string name: ""
    property bool showInfoStrip: false
    property bool showLogout: false
    property bool isPushedPage: false
    // False on a page a screen shows inside itself: back and close are then only reported
    // through backRequested, and the screen closes the page.
    property bool popsRoute: true
    // The close button ends the program even on a pushed page (the register: going back is the
    // back button's).
    property bool closeEndsProgram: false
    property string userName: TitleBarSession.userName
    property string version: TitleBarSession.version
    // Closing or going back from a pushed page, and a confirmed logout, are the page's business.
    signal backRequested()
    signal logoutConfirmed()
    // A question or menu of the bar closed without leaving the page: the page takes its keys back.
    signal questionClosed()

    implicitWidth: 1000
    implicitHeight: TitleBarLogic.barHeight(showInfoStrip)
    height: implicitHeight
    color: Theme.primary

    function goBack() { backRequested(); if (popsRoute) TitleBarSession.back(); }
    function closePressed() {
        if (!closeEndsProgram && TitleBarLogic.closeAction(isPushedPage) === "pop") goBack();
        else if (TitleBarSession.unpaidTabCount() > 0) quitDialog.open();
        else TitleBarLogic.quitProgram();
    }

    Item {
        id: caption
        objectName: "caption"
        width: parent.width; height: 38

        Row {
            id: startGroup
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            ToolButton {
                objectName: "backButton"
                visible: TitleBarLogic.showsBackButton(bar.name, bar.isPushedPage)
                width: visible ? 38 : 0; height: 30
                text: bar.LayoutMirroring.enabled ? "\u2192" : "\u2190"
                palette.buttonText: "white"
                ToolTip.visible: hovered
                ToolTip.text: S.goBack
                onClicked: bar.goBack()
            }
        }

        MouseArea {
            id: dragArea
            objectName: "dragArea"
            anchors { left: startGroup.right; right: endGroup.left; top: parent.top; bottom: parent.bottom }
            onPressed: WindowControls.startMove()
            onDoubleClicked: WindowControls.toggleMaximize()
            hoverEnabled: true

            Row {
                anchors.left: parent.left; anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 10
                spacing: 8
                KorviMark {
                    height: 22
                    anchors.verticalCenter: parent.verticalCenter
                    scale: dragArea.containsMouse ? 1.05 : 1.0
                    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                }
                Row {
                    id: wordmark
                    objectName: "wordmark"
                    readonly property var parts: TitleBarLogic.wordmarkParts(S.appName, Lang.rightToLeft)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Text {
                        objectName: "wordmarkFirst"
                        text: wordmark.parts.first
                        font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true
                        color: "white"
                    }
                    Text {
                        objectName: "wordmarkRest"
                        visible: text.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.verticalCenterOffset: 2
                        text: wordmark.parts.rest
                        font.family: Theme.fontFamily
                        font.pixelSize: Lang.rightToLeft ? 12 : 10
                        font.letterSpacing: Lang.joinedScript ? 0 : 2
                        color: Qt.rgba(1, 1, 1, 0.8)
                    }
                }
                Rectangle { visible: bar.name.length > 0; width: 1; height: 18; color: Qt.rgba(1, 1, 1, 0.4); anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "pageTitle"
                    visible: bar.name.length > 0
                    width: Math.min(implicitWidth, Math.max(0, dragArea.width - wordmark.width - 80))
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.name
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily; font.pixelSize: 14
                    color: "white"
                }
            }
        }

        Row {
            id: endGroup
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            VersionChip { dark: true; anchors.verticalCenter: parent.verticalCenter }
            Item { width: 8; height: 1 }
            WindowButton { objectName: "minimizeButton"; icon: "\u2013"; onTriggered: WindowControls.minimize() }
            WindowButton {
                objectName: "maximizeButton"
                icon: WindowControls.maximized ? "\u2750" : "\u25A1"
                onTriggered: WindowControls.toggleMaximize()
            }
            WindowButton { objectName: "closeButton"; icon: "\u2715"; tint: "#E53935"; onTriggered: bar.closePressed() }
        }
    }

    Rectangle {
        id: strip
        objectName: "infoStrip"
        visible: bar.showInfoStrip
        y: caption.height
        width: parent.width; height: 40
        color: "#F7F5F0"
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 2; color: Theme.secondary }

        Row {
            anchors.left: parent.left; anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Text { text: "\u263A"; font.pixelSize: 16; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "userName"
                anchors.verticalCenter: parent.verticalCenter
                text: TitleBarLogic.userLabel(bar.userName)
                font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true
                color: Theme.bodyText
            }
            Rectangle {
                objectName: "logoutButton"
                visible: TitleBarLogic.showsLogout(bar.showInfoStrip, bar.showLogout)
                anchors.verticalCenter: parent.verticalCenter
                width: logoutRow.implicitWidth + 16; height: 26; radius: 6
                color: "#FFEBEE"
                Row {
                    id: logoutRow
                    anchors.centerIn: parent
                    spacing: 4
                    Text { text: "\u21E5"; color: "#D32F2F" }
                    Text { text: S.logout; color: "#D32F2F"; font.family: Theme.fontFamily; font.pixelSize: 12 }
                }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: logoutDialog.open() }
            }
        }

        Row {
            anchors.right: parent.right; anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            VersionChip { anchors.verticalCenter: parent.verticalCenter }
            SyncStatusChip { anchors.verticalCenter: parent.verticalCenter }
            AlertBell { anchors.verticalCenter: parent.verticalCenter }
            Rectangle { width: 1; height: 20; color: Theme.outline; anchors.verticalCenter: parent.verticalCenter }
            Text { text: "\u23F2"; color: Theme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
            Text {
                id: clock
                objectName: "clock"
                anchors.verticalCenter: parent.verticalCenter
                text: TitleBarLogic.clockNow()
                font.family: Theme.fontFamily; font.pixelSize: 12
                color: Theme.bodyText
                // Redrawn when the minute changes.
                Timer {
                    running: strip.visible
                    repeat: true
                    // A stopped timer (the page was hidden) starts over from a full interval:
                    // once shown again the clock is set at once, then kept on the minute.
                    triggeredOnStart: true
                    interval: TitleBarLogic.msToNextMinute()
                    onTriggered: { clock.text = TitleBarLogic.clockNow(); interval = TitleBarLogic.msToNextMinute(); }
                }
            }
            Rectangle { width: 1; height: 20; color: Theme.outline; anchors.verticalCenter: parent.verticalCenter }
            Button {
                id: languageButton
                objectName: "languageButton"
                width: 130; height: 30
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                text: "\u25CE " + TitleBarLogic.languageLabel(Lang.locale) + " \u25BE"
                ToolTip.visible: hovered
                ToolTip.text: TitleBarLogic.languageLabel(Lang.locale)
                onClicked: languageMenu.popup(0, height)
                Menu {
                    id: languageMenu
                    objectName: "languageMenu"
                    Repeater {
                        model: TitleBarLogic.languages()
                        delegate: MenuItem {
                            required property var modelData
                            objectName: "language_" + modelData.code
                            font.family: modelData.family
                            text: modelData.label + (modelData.code === Lang.locale ? "   \u2713" : "")
                            onTriggered: bar.chooseLanguage(modelData.code)
                        }
                    }
                    onAboutToShow: languageMenu.contentItem.LayoutMirroring.enabled = Lang.rightToLeft
                    onClosed: bar.questionClosed()
                }
            }
        }
    }

    function chooseLanguage(code) {
        TitleBarSession.chooseLanguage(Lang.locale, code);
    }

    LogoutAlert {
        id: logoutDialog
        objectName: "logoutDialog"
        parent: Overlay.overlay
        // The bar may have left the screen by the time the answer comes.
        onAnswered: (yes) => {
            if (!yes) bar.questionClosed();
            if (!yes || !bar.visible) return;
            bar.logoutConfirmed();
            TitleBarSession.logout();
        }
    }

    LogoutAlert {
        id: quitDialog
        objectName: "quitDialog"
        names: "quit"
        title: S.closeProgram
        note: S.unpaidTabsLost
        yesIcon: "\u2715"
        parent: Overlay.overlay
        onAnswered: (yes) => { if (yes) TitleBarLogic.quitProgram(); else bar.questionClosed(); }
    }

    component VersionChip: Rectangle {
        id: chip
        property bool dark: false
        objectName: "versionChip"
        width: versionRow.implicitWidth + 12; height: 22; radius: 11
        color: dark ? Qt.rgba(1, 1, 1, 0.1) : "#ECEFF4"
        Row {
            id: versionRow
            anchors.centerIn: parent
            spacing: 4
            Text { text: "\u24D8"; font.pixelSize: 11; color: chip.dark ? "white" : Theme.secondaryText }
            Text {
                objectName: "versionText"
                text: TitleBarLogic.versionText(bar.version)
                font.pixelSize: 11
                color: chip.dark ? "white" : Theme.secondaryText
            }
        }
    }
}
