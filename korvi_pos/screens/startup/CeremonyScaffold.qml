import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Startup
import "../../../korvi_shared/views"
import "../../ui_kit"

// The two-panel frame of the start-up screens that ask for something: a dark brand panel (name,
// shop, step trail, language, version) beside a light content panel at 900 wide and more, a
// brand band above it below that.
Rectangle {
    id: frame
    objectName: "ceremonyScaffold"
    property string title: ""
    property string shopName: ""
    property string terminalLabel: ""  // the stored device mode, shown by its name in the interface's language
    function deviceModeTitle(mode) {
        if (mode === "PRIMARY") return S.deviceModePrimaryTitle;
        if (mode === "POS") return S.deviceModePosTitle;
        return mode;
    }
    property int step: 0
    property int stepCount: 0
    default property alias content: contentColumn.data
    readonly property bool split: CeremonyFrame.isSplit(width)
    readonly property string shopLine: CeremonyFrame.shopLine(shopName)
    readonly property bool hasTrail: CeremonyFrame.showsTrail(step, stepCount)
    readonly property color amber: "#e3a229"
    color: "#F7F5F0"

    // The intro: once per frame, not again on a language change.
    property real intro: 0
    NumberAnimation on intro { from: 0; to: 1; duration: 500; easing.type: Easing.OutQuad; running: true }

    TitleBar {
        id: titleBar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: frame.title
        z: 2
    }

    Item {
        id: body
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }

        OrbitBackdrop {
            id: brand
            objectName: frame.split ? "ceremonyBrandPanel" : "ceremonyBrandBand"
            opacity: frame.intro
            x: 0; y: 0
            width: frame.split ? body.width * 4 / 9 : body.width
            height: frame.split ? body.height : band.implicitHeight + 24

            CeremonyLanguageSelector {
                id: languages
                anchors { top: parent.top; right: parent.right; topMargin: 14; rightMargin: 16 }
            }

            // Split form: identity in the middle, trail and plate at the bottom.
            Column {
                visible: frame.split
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 40 }
                anchors.verticalCenterOffset: -40 + (1 - frame.intro) * 20
                spacing: 16
                KorviMark { height: 88 }
                Text {
                    width: parent.width
                    text: S.appName; color: "white"; wrapMode: Text.WordWrap
                    font.family: Theme.headlineFamily; font.pixelSize: 30; font.bold: true
                }
                Row {
                    visible: frame.shopLine.length > 0
                    spacing: 10
                    width: parent.width
                    Rectangle { width: 2.5; height: shopText.height; color: frame.amber }
                    Text {
                        id: shopText
                        objectName: "ceremonyShopLine"
                        width: parent.width - 14
                        text: frame.shopLine; color: frame.amber
                        font.family: Theme.fontFamily; font.pixelSize: 18
                        wrapMode: Text.WordWrap; maximumLineCount: 3; elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft  // the start side, whatever the name's script
                    }
                }
            }
            Column {
                visible: frame.split
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 32 }
                spacing: 18
                StepTrail { visible: frame.hasTrail; current: frame.step; count: frame.stepCount }
                Rectangle {
                    objectName: "ceremonyPlate"
                    width: parent.width; height: plate.implicitHeight + 24
                    radius: 12; color: Qt.rgba(1, 1, 1, 0.08); border.color: Qt.rgba(1, 1, 1, 0.12)
                    Column {
                        id: plate
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
                        spacing: 8
                        CeremonyFactRow {
                            objectName: "ceremonyTerminalLabel"
                            visible: frame.terminalLabel.length > 0
                            width: parent.width; icon: "\u{1F5A5}"; text: frame.deviceModeTitle(frame.terminalLabel)
                        }
                        CeremonyFactRow { width: parent.width; icon: "\u{1F3F7}"; text: "v" + CeremonyFrame.version; leftToRight: true }
                    }
                }
            }

            // Stacked form: one row under the language selector.
            Row {
                id: band
                visible: !frame.split
                anchors { left: parent.left; right: parent.right; top: languages.bottom; margins: 16 }
                spacing: 14
                KorviMark { height: 52 }
                Column {
                    width: band.width - 52 * 2 - bandEnd.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    Text { width: parent.width; text: S.appName; color: "white"; elide: Text.ElideRight; font.family: Theme.headlineFamily; font.pixelSize: 20; font.bold: true }
                    Text {
                        objectName: "ceremonyBandShopLine"
                        visible: frame.shopLine.length > 0
                        width: parent.width; text: frame.shopLine; color: frame.amber; elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        font.family: Theme.fontFamily; font.pixelSize: 14
                    }
                }
                Item {
                    id: bandEnd
                    width: childrenRect.width; height: childrenRect.height
                    anchors.verticalCenter: parent.verticalCenter
                    StepTrail { objectName: "ceremonyCompactTrail"; visible: frame.hasTrail; current: frame.step; count: frame.stepCount; compact: true }
                    Rectangle {
                        objectName: "ceremonyVersionChip"
                        visible: !frame.hasTrail
                        width: chipText.implicitWidth + 18; height: 24; radius: 12; color: Qt.rgba(1, 1, 1, 0.1)
                        Text { id: chipText; anchors.centerIn: parent; text: "v" + CeremonyFrame.version; color: "white"; font.pixelSize: 12; LayoutMirroring.enabled: false }
                    }
                }
            }
        }

        Rectangle {
            id: rule
            color: frame.amber
            x: frame.split ? brand.width : 0
            y: frame.split ? 0 : brand.height
            width: frame.split ? 1.5 : body.width
            height: frame.split ? body.height : 1.5
        }

        Flickable {
            id: contentPanel
            objectName: "ceremonyContent"
            x: frame.split ? rule.x + rule.width : 0
            y: frame.split ? 0 : rule.y + rule.height
            width: body.width - x
            height: body.height - y
            clip: true
            contentWidth: width
            contentHeight: Math.max(height, contentColumn.implicitHeight + 68)
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            opacity: frame.intro
            Column {
                id: contentColumn
                width: Math.min(520, contentPanel.width - 80)
                x: (contentPanel.width - width) / 2
                y: Math.max(34, (contentPanel.contentHeight - implicitHeight) / 2) + (1 - frame.intro) * contentPanel.height * 0.05
                spacing: 14
            }
        }
    }
}
