import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Settings

// The shop-wide discount percentage and the categories that take part; stored together by Save.
Item {
    id: page
    objectName: "globalDiscountPage"

    GlobalDiscountState {
        id: discount
        objectName: "globalDiscountState"
        provider: appProvider
    }

    BusyIndicator { anchors.centerIn: parent; running: discount.loading; visible: running }

    ColumnLayout {
        anchors.fill: parent
        visible: !discount.loading
        spacing: 14
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 76
            radius: 14; color: "white"; border.color: "#EF6C00"
            RowLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                Text { text: "%"; color: "#EF6C00"; font.pixelSize: 24; font.bold: true }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text { Layout.fillWidth: true; text: S.globalDiscountPercentage; font.family: Theme.fontFamily; font.bold: true; font.pixelSize: 16; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
                    Text { Layout.fillWidth: true; text: Lang.ltr(S.percentRangeHint); font.pixelSize: 12; color: "#9E9E9E"; horizontalAlignment: Text.AlignLeft }
                }
                TextField {
                    objectName: "discountPercent"
                    Layout.preferredWidth: 120
                    horizontalAlignment: Text.AlignHCenter
                    rightPadding: 24
                    text: discount.percentText
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextEdited: { const kept = discount.typePercent(text); if (kept !== text) text = kept }
                    onAccepted: discount.save()
                    Text { anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter } text: "%"; color: Theme.secondaryText }
                }
            }
        }

        Text { Layout.fillWidth: true; text: S.selectDiscountCategories; font.family: Theme.fontFamily; font.bold: true; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }

        ListView {
            objectName: "discountCategories"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: discount.categories
            delegate: Rectangle {
                id: card
                required property var modelData
                required property int index
                width: ListView.view.width
                height: 60
                radius: 12
                color: "white"
                border.color: modelData.enabled ? "#EF6C00" : Theme.outline
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    Text { text: "\uD83C\uDFF7"; color: card.modelData.enabled ? "#EF6C00" : "#9E9E9E"; opacity: card.modelData.enabled ? 1 : 0.5; font.pixelSize: 18 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Text { Layout.fillWidth: true; text: card.modelData.title; font.family: Theme.fontFamily; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
                        Text { Layout.fillWidth: true; visible: text !== ""; text: card.modelData.subtitle; font.family: Theme.fontFamily; font.pixelSize: 11; color: "#9E9E9E"; horizontalAlignment: Text.AlignLeft }
                    }
                    Switch {
                        objectName: "discountSwitch_" + card.index
                        checked: card.modelData.enabled
                        onToggled: discount.toggle(card.modelData.id)
                    }
                }
            }
        }

        Button {
            objectName: "discountSave"
            Layout.fillWidth: true
            implicitHeight: 48
            enabled: !discount.saving
            palette.button: "#EF6C00"
            palette.buttonText: "white"
            text: (discount.saving ? "\u231B " : "\u2714 ") + S.globalDiscountSaved
            onClicked: discount.save()
        }
    }
}
