import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import "../../ui_kit"

// The home's bar under the caption: a drag area that moves the window, the alert bell, the
// clock, the language pill, the user and the logout button.
Rectangle {
    id: bar
    property QtObject home
    height: 60
    color: "white"
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#E6E3DC" }

    RowLayout {
        anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
        spacing: 10

        MouseArea {
            objectName: "homeDragArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            onPressed: WindowControls.startMove()
            onDoubleClicked: WindowControls.toggleMaximize()
        }

        SquareControl {
            objectName: "homeBell"
            tooltip: S.alerts
            AlertBell { anchors.centerIn: parent }
        }

        Pill {
            Layout.preferredWidth: 190
            icon: "\u23F1"
            Text {
                id: clock
                objectName: "homeClock"
                anchors.verticalCenter: parent.verticalCenter
                text: TitleBarLogic.clockNow()
                font.family: Theme.fontFamily; font.pixelSize: 13
                color: Theme.bodyText
                LayoutMirroring.enabled: false
                Timer {
                    running: bar.visible
                    repeat: true
                    // A stopped timer (the page was hidden) starts over from a full interval:
                    // once shown again the clock is set at once, then kept on the minute.
                    triggeredOnStart: true
                    interval: TitleBarLogic.msToNextMinute()
                    onTriggered: { clock.text = TitleBarLogic.clockNow(); interval = TitleBarLogic.msToNextMinute(); }
                }
            }
        }

        Pill {
            id: localePill
            objectName: "localePill"
            icon: "\u25CE"
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: TitleBarLogic.languageLabel(bar.home ? bar.home.localeCode : "ar") + "  \u25BE"
                font.family: Theme.fontFamily; font.pixelSize: 13
                color: Theme.bodyText
            }
            ToolTip.visible: localeArea.containsMouse
            ToolTip.text: TitleBarLogic.languageLabel(bar.home ? bar.home.localeCode : "ar")
            MouseArea {
                id: localeArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: localeMenu.popup(0, localePill.height)
            }
            Menu {
                id: localeMenu
                objectName: "localeMenu"
                Repeater {
                    model: TitleBarLogic.languages()
                    delegate: MenuItem {
                        required property var modelData
                        objectName: "locale_" + modelData.code
                        font.family: modelData.family
                        height: 48
                        text: modelData.label + (bar.home && modelData.code === bar.home.localeCode ? "   \u2713" : "")
                        onTriggered: bar.home.chooseLanguage(modelData.code)
                    }
                }
                onAboutToShow: localeMenu.contentItem.LayoutMirroring.enabled = Lang.rightToLeft
            }
        }

        Row {
            objectName: "homeUserCard"
            spacing: 8
            Rectangle {
                width: 36; height: 36; radius: 18
                color: "#0B2545"
                Text { anchors.centerIn: parent; text: "\u263A"; color: "#E3A229"; font.pixelSize: 18 }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "homeUserName"
                    text: bar.home ? bar.home.userName : ""
                    font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true
                    color: Theme.bodyText
                }
                Text {
                    objectName: "homeUserRole"
                    text: bar.home ? bar.home.roleLabel : ""
                    font.family: Theme.fontFamily; font.pixelSize: 11
                    color: Theme.secondaryText
                }
            }
        }

        SquareControl {
            objectName: "homeLogout"
            tooltip: S.logout
            hoverColor: Qt.rgba(0.9, 0.22, 0.21, 0.08)
            action: function() { logoutDialog.open() }
            Text { anchors.centerIn: parent; text: "\u23FB"; color: "#D32F2F"; font.pixelSize: 18 }
        }
    }

    LogoutAlert {
        id: logoutDialog
        objectName: "homeLogoutDialog"
        parent: Overlay.overlay
        onAnswered: (yes) => {
            if (yes && bar.visible && bar.home) bar.home.logout();
        }
    }

    component Pill: Rectangle {
        id: pill
        property string icon: ""
        default property alias content: pillContent.data
        implicitWidth: pillRow.implicitWidth + 24
        height: 36; radius: 18
        color: "white"
        border.color: "#E6E3DC"
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 8
            Text { anchors.verticalCenter: parent.verticalCenter; text: pill.icon; font.pixelSize: 14; color: Theme.secondaryText }
            Item {
                id: pillContent
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width; height: 36
            }
        }
    }
}
