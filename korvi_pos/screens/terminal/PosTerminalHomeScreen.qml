import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Terminal
import "../../ui_kit"

// "/pos-home": the terminal's hub after a login: the primary's status, the register (after a
// fresh copy of the catalog), the cashier shift on the primary, and log-out.
FocusScope {
    id: page
    objectName: "posTerminalHomeScreen"
    readonly property var appRouter: router
    focus: true
    // As under the root view: Arabic and Urdu lay out right to left.
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle { anchors.fill: parent; color: "#F3F4F6" }

    PosTerminalHomeState {
        id: logic
        objectName: "posTerminalHomeState"
        provider: appProvider
        router: page.appRouter
    }
    Component.onCompleted: {
        logic.load()
        registerCard.forceActiveFocus()
    }
    Component.onDestruction: logic.stop()

    TitleBar {
        id: bar
        width: parent.width
        name: S.posTerminalTitle
    }
    Rectangle {
        id: appBar
        anchors.top: bar.bottom
        width: parent.width
        height: 52
        color: "white"
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }
        Text {
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            text: S.posTerminalTitle
            color: Theme.bodyText
            font.family: Theme.headlineFamily; font.pixelSize: 19; font.bold: true
        }
        Row {
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            spacing: 4
            ToolButton {
                objectName: "posHomeRefresh"
                text: "\u21BB"
                font.pixelSize: 20
                ToolTip.visible: hovered
                ToolTip.text: S.posHomeRefresh
                Accessible.name: S.posHomeRefresh
                onClicked: logic.refresh()
            }
            ToolButton {
                objectName: "posHomeLogout"
                text: "\u23FB"
                font.pixelSize: 20
                ToolTip.visible: hovered
                ToolTip.text: S.posHomeLogout
                Accessible.name: S.posHomeLogout
                onClicked: logic.logout()
            }
        }
    }

    Flickable {
        anchors { top: appBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentHeight: column.height + 64
        clip: true
        Column {
            id: column
            width: Math.min(640, parent.width - 48)
            x: (parent.width - width) / 2
            y: 32
            spacing: 16

            Rectangle {
                objectName: "posHomeStatusCard"
                width: parent.width
                height: 84
                radius: 16
                color: "white"
                border.color: Theme.outline
                Row {
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 20 }
                    spacing: 16
                    Text {
                        objectName: "posHomeCloud"
                        anchors.verticalCenter: parent.verticalCenter
                        // A cloud with a tick while the primary answers, crossed out otherwise.
                        text: logic.reachable ? "\u2601\u2714" : "\u2601\u2715"
                        color: logic.reachable ? "#2E7D32" : "#C62828"
                        font.pixelSize: 26
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 80
                        spacing: 4
                        Text {
                            objectName: "posHomePrimaryName"
                            width: parent.width
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            text: Lang.isolate(logic.primaryName)
                            color: Theme.bodyText
                            font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true
                        }
                        Text {
                            objectName: "posHomeLoggedInAs"
                            width: parent.width
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            text: S.posHomeLoggedInAs(Lang.isolate(logic.userName))
                            color: Theme.secondaryText
                            font.family: Theme.fontFamily; font.pixelSize: 14
                        }
                    }
                }
            }

            Row {
                width: parent.width
                spacing: 16
                TerminalActionCard {
                    id: registerCard
                    objectName: "posHomeRegister"
                    width: (parent.width - 16) / 2
                    glyph: "\uD83D\uDECD"
                    title: S.posHomeOpenRegister
                    subtitle: logic.loading ? S.posHomeLoading : S.posHomeStartSelling
                    actionable: !logic.loading
                    onActivated: logic.openRegister()
                    KeyNavigation.right: shiftCard
                }
                TerminalActionCard {
                    id: shiftCard
                    objectName: "posHomeShift"
                    width: (parent.width - 16) / 2
                    glyph: logic.shiftOpen ? "\uD83D\uDD12" : "\u25B6"
                    title: logic.shiftOpen ? S.posHomeCloseShift : S.posHomeOpenShift
                    subtitle: logic.shiftBusy ? S.posHomeBusy : (logic.shiftOpen ? S.posHomeCloseShiftHint : S.posHomeOpenShiftHint)
                    actionable: !logic.shiftBusy
                    onActivated: logic.toggleShift()
                    KeyNavigation.left: registerCard
                }
            }

            Rectangle {
                objectName: "posHomeInfo"
                width: parent.width
                height: info.implicitHeight + 28
                radius: 12
                color: "#E8F1FB"
                border.color: "#90B8E0"
                Text {
                    id: infoGlyph
                    anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                    text: "\u2139"
                    color: "#1F3B57"
                    font.pixelSize: 18
                }
                Text {
                    id: info
                    objectName: "posHomeInfoText"
                    anchors { left: infoGlyph.right; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 10; rightMargin: 14 }
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                    text: S.posHomeInfo
                    color: "#1F3B57"
                    font.family: Theme.fontFamily; font.pixelSize: 14
                }
            }
        }
    }
}
