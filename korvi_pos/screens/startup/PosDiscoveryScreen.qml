import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Startup

// Route "/pos-discovery": a terminal finds the shop's primary on its network, or by a typed
// address, and picks it for pairing.
CeremonyScaffold {
    id: page
    objectName: "posDiscoveryScreen"
    readonly property var appRouter: router
    title: S.posDiscoveryTitle
    terminalLabel: appProvider ? appProvider.deviceMode : ""
    step: 2
    stepCount: 3

    PosDiscoveryState {
        id: logic
        objectName: "posDiscoveryState"
        provider: appProvider
        router: page.appRouter
    }
    Component.onCompleted: logic.startScan()
    Component.onDestruction: logic.stop()

    Row {
        width: parent.width; spacing: 12
        Text { anchors.verticalCenter: parent.verticalCenter; text: "\u25CE"; font.pixelSize: 26; color: Theme.bodyText }
        Column {
            width: parent.width - 50; spacing: 4
            Text {
                width: parent.width; wrapMode: Text.WordWrap
                text: S.posDiscoveryTitle; color: Theme.bodyText
                font.family: Theme.headlineFamily; font.pixelSize: 26; font.bold: true
            }
            Text {
                objectName: "posDiscoveryStatus"
                width: parent.width; wrapMode: Text.WordWrap
                // The address is Latin digits: isolated so it keeps its order in Arabic.
                text: logic.localAddress.length > 0 ? S.posDiscoveryScanningWithIp(Lang.ltr(logic.localAddress))
                                                    : S.posDiscoveryScanning
                color: Theme.secondaryText; font.family: Theme.fontFamily; font.pixelSize: 14
            }
        }
    }
    ProgressBar {
        objectName: "posDiscoveryProgress"
        width: parent.width
        visible: logic.scanning || logic.probing
        indeterminate: true
    }

    Column {
        objectName: "posDiscoveryList"
        width: parent.width; spacing: 8
        Repeater {
            model: logic.primaries
            Rectangle {
                id: card
                required property var modelData
                required property int index
                objectName: "primary_" + modelData.host
                readonly property bool lit: area.containsMouse || activeFocus
                width: parent.width; height: 64
                radius: 12; color: "white"
                border.width: lit ? 1.8 : 1.2
                border.color: lit ? "#8A5A12" : "#DDDDDD"
                activeFocusOnTab: true
                focus: index === 0
                Accessible.role: Accessible.Button
                Accessible.name: label.text
                Keys.onReturnPressed: logic.pick(index)
                Keys.onEnterPressed: logic.pick(index)
                Keys.onSpacePressed: logic.pick(index)
                Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus()
                Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus()
                Row {
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                    spacing: 12
                    Rectangle {
                        width: 40; height: 40; radius: 20; color: "#FFF4DC"
                        Text { anchors.centerIn: parent; text: "\uD83D\uDDA5"; font.pixelSize: 18 }
                    }
                    Column {
                        width: parent.width - 40 - 24 - 24
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            id: label
                            objectName: "primaryLabel"
                            width: parent.width; elide: Text.ElideRight
                            // The shop's name may be in either script: isolated, so the line keeps the screen's direction.
                            text: Lang.isolate(card.modelData.name) + (card.modelData.taxNo.length > 0 ? S.posDiscoveryTaxLabel(card.modelData.taxNo) : "")
                            horizontalAlignment: Text.AlignLeft
                            font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.DemiBold; color: Theme.bodyText
                        }
                        Text {
                            width: parent.width
                            text: Lang.ltr(card.modelData.host + ":" + card.modelData.port)
                            horizontalAlignment: Text.AlignLeft
                            font.family: Theme.fontFamily; font.pixelSize: 12; color: "#757575"
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Lang.rightToLeft ? "\u2039" : "\u203A"
                        font.pixelSize: 22; color: card.lit ? "#8A5A12" : "#9E9E9E"
                    }
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: logic.pick(card.index)
                }
            }
        }
        Text {
            objectName: "posDiscoveryNoneYet"
            visible: logic.primaries.length === 0 && logic.scanning
            width: parent.width; wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignHCenter
            text: S.posDiscoveryNoneFoundYet; color: Theme.secondaryText
            font.family: Theme.fontFamily; font.pixelSize: 14
        }
        Column {
            objectName: "posDiscoveryNone"
            visible: logic.primaries.length === 0 && !logic.scanning
            width: parent.width; spacing: 6
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u2298"; font.pixelSize: 30; color: "#9E9E9E" }
            Text {
                width: parent.width; wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignHCenter
                text: S.posDiscoveryNoneFound; color: Theme.secondaryText
                font.family: Theme.fontFamily; font.pixelSize: 14
            }
        }
    }

    Text {
        objectName: "posDiscoveryNotFound"
        visible: logic.notFoundAddress.length > 0
        width: parent.width; wrapMode: Text.WordWrap
        text: S.posDiscoveryNotFoundAt(Lang.ltr(logic.notFoundAddress))
        color: "#C62828"; font.family: Theme.fontFamily; font.pixelSize: 14
    }

    Item {
        width: parent.width; height: actions.implicitHeight
        Row {
            id: actions
            anchors.left: parent.left
            spacing: 8
            Button {
                objectName: "posDiscoveryRescan"
                text: "\u21BB " + S.posDiscoveryRescan
                enabled: !logic.scanning
                onClicked: logic.startScan()
            }
            Button {
                objectName: "posDiscoveryManualIp"
                text: "\u270E " + S.posDiscoveryManualIp
                onClicked: manualDialog.open()
            }
        }
        Button {
            objectName: "posDiscoverySwitchToPrimary"
            anchors.right: parent.right
            text: "\u21C4 " + S.posDiscoverySwitchToPrimary
            onClicked: logic.switchToPrimary()
        }
    }

    Dialog {
        id: manualDialog
        objectName: "posDiscoveryManualDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: S.posDiscoveryManualDialogTitle
        width: 360
        onOpened: { ipField.text = ""; ipField.forceActiveFocus() }
        function probe() {
            const typed = ipField.text
            close()
            logic.probe(typed)
        }
        Column {
            width: parent.width; spacing: 6
            Text { text: S.posDiscoveryIpLabel; color: Theme.secondaryText; font.family: Theme.fontFamily; font.pixelSize: 12 }
            Row {
                width: parent.width; spacing: 6
                Text { anchors.verticalCenter: parent.verticalCenter; text: "\uD83D\uDDA7"; font.pixelSize: 16 }
                TextField {
                    id: ipField
                    objectName: "posDiscoveryIpField"
                    width: parent.width - 28
                    placeholderText: "192.168.1.10"
                    inputMethodHints: Qt.ImhPreferNumbers
                    horizontalAlignment: Text.AlignLeft  // an address reads left to right
                    LayoutMirroring.enabled: false
                    Keys.onReturnPressed: manualDialog.probe()
                    Keys.onEnterPressed: manualDialog.probe()
                    Keys.onEscapePressed: manualDialog.close()
                }
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "posDiscoveryCancel"
                text: S.cancel
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "posDiscoveryProbe"
                text: S.posDiscoveryProbe
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: logic.probe(ipField.text)
    }
}
