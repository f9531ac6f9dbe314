import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Startup

// Route "/device-mode": primary or terminal, stored for good.
CeremonyScaffold {
    id: page
    objectName: "deviceModeScreen"
    readonly property var appRouter: router
    title: S.deviceModeChooseTitle
    step: 1
    stepCount: 3

    DeviceModeState {
        id: logic
        objectName: "deviceModeState"
        provider: appProvider
        router: page.appRouter
    }
    Component.onDestruction: logic.stop()
    // The root stack gives the page itself the focus: the first choice takes it, so Enter picks it.
    StackView.onActivated: if (choices.count > 0) choices.itemAt(0).forceActiveFocus()

    Text {
        width: parent.width; wrapMode: Text.WordWrap
        text: S.deviceModeChooseTitle; color: Theme.bodyText
        font.family: Theme.headlineFamily; font.pixelSize: 28; font.bold: true
    }
    Text {
        width: parent.width; wrapMode: Text.WordWrap
        text: S.deviceModeChooseSubtitle; color: Theme.secondaryText
        font.family: Theme.fontFamily; font.pixelSize: 15
    }
    Repeater {
        id: choices
        model: logic.options
        Rectangle {
            id: card
            required property var modelData
            required property int index
            objectName: "modeOption_" + modelData.mode
            readonly property bool lit: area.containsMouse || activeFocus
            width: parent.width; height: cardRow.implicitHeight + 28
            radius: 14; color: "white"
            border.width: lit ? 1.8 : 1.2
            border.color: lit ? "#8A5A12" : "#DDDDDD"
            Behavior on border.color { ColorAnimation { duration: 150 } }
            activeFocusOnTab: true
            focus: index === 0
            Accessible.role: Accessible.Button
            Accessible.name: S[modelData.titleKey] + ". " + S[modelData.descriptionKey]
            Keys.onReturnPressed: logic.pick(modelData.mode)
            Keys.onEnterPressed: logic.pick(modelData.mode)
            Keys.onSpacePressed: logic.pick(modelData.mode)
            Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus()
            Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus()
            Row {
                id: cardRow
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
                spacing: 14
                Rectangle {
                    width: 44; height: 44; radius: 10; color: "#FFF4DC"
                    Text { anchors.centerIn: parent; text: modelData.icon; font.pixelSize: 20 }
                }
                Column {
                    width: parent.width - 44 - 28 - 28
                    spacing: 4
                    Row {
                        spacing: 8
                        Text { text: S[modelData.titleKey]; font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true; color: Theme.bodyText }
                        Rectangle {
                            objectName: "usualChoiceTag"
                            visible: modelData.usual
                            width: tag.implicitWidth + 14; height: 22; radius: 11
                            color: "#FFF4DC"; border.color: "#8A5A12"
                            anchors.verticalCenter: parent.verticalCenter
                            Text { id: tag; anchors.centerIn: parent; text: S.recommended; font.pixelSize: 11; font.bold: true; color: "#8A5A12"; font.family: Theme.fontFamily }
                        }
                    }
                    Text {
                        width: parent.width; wrapMode: Text.WordWrap
                        text: S[modelData.descriptionKey]; color: Theme.secondaryText
                        font.family: Theme.fontFamily; font.pixelSize: 13
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Lang.rightToLeft ? "\u2039" : "\u203A"
                    font.pixelSize: 24; color: card.lit ? "#8A5A12" : "#9E9E9E"
                }
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: logic.pick(modelData.mode)
            }
        }
    }
    Row {
        width: parent.width; spacing: 8
        Text { text: "\u2139"; color: Theme.secondaryText; font.pixelSize: 15 }
        Text {
            width: parent.width - 24; wrapMode: Text.WordWrap
            text: S.deviceModeIrreversible; color: Theme.secondaryText
            font.family: Theme.fontFamily; font.pixelSize: 13
        }
    }
}
