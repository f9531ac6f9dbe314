import QtQuick
import QtQuick.Controls
import Korvi.Shared

// The three shortcuts: a new sale (the large card), a purchase and a voucher; a card the user
// may not use is shown disabled.
Item {
    id: band
    property QtObject home
    height: 132
    readonly property real share: (width - 28) / 4
    // Enter on the home starts a sale: the sale card takes the focus first.
    function focusSale() { sellCard.forceActiveFocus() }

    SellCard {
        id: sellCard
        objectName: "newSaleCard"
        anchors.left: parent.left
        width: band.share * 2; height: parent.height
        enabled: !!band.home && band.home.canSell
        onActivated: band.home.newSale()
    }
    SecondaryCard {
        id: buyCard
        objectName: "buyCard"
        anchors.left: sellCard.right; anchors.leftMargin: 14
        width: band.share; height: parent.height
        icon: "\u{1F6CD}"
        label: S.buy
        enabled: !!band.home && band.home.canBuy
        onActivated: band.home.newPurchase()
    }
    SecondaryCard {
        objectName: "bondCard"
        anchors.left: buyCard.right; anchors.leftMargin: 14
        width: band.share; height: parent.height
        icon: "\u2261"
        label: S.bond
        enabled: !!band.home && band.home.canVoucher
        onActivated: band.home.newVoucher()
    }

    component SellCard: Rectangle {
        id: card
        signal activated()
        readonly property bool hovered: area.containsMouse && enabled
        radius: 18
        color: enabled ? "#E3A229" : "#E4E4E4"
        border.color: hovered || activeFocus ? "#0B2545" : "transparent"
        activeFocusOnTab: enabled
        Keys.onReturnPressed: if (enabled) activated()
        Keys.onEnterPressed: if (enabled) activated()
        Keys.onSpacePressed: if (enabled) activated()
        border.width: 2
        Behavior on border.color { ColorAnimation { duration: 150 } }
        Accessible.role: Accessible.Button
        Accessible.name: S.newSale
        Row {
            anchors { left: parent.left; leftMargin: 22; verticalCenter: parent.verticalCenter }
            spacing: 16
            Rectangle {
                width: 62; height: 62; radius: 16
                color: card.enabled ? "#0B2545" : "#CFCFCF"
                Text { anchors.centerIn: parent; text: "\u{1F5A9}"; font.pixelSize: 28; color: card.enabled ? "#E3A229" : "#9E9E9E" }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text { text: S.newSale; font.family: Theme.fontFamily; font.pixelSize: 24; font.weight: Font.Black; color: card.enabled ? "#0B2545" : "#9E9E9E" }
                Text { text: S.newSaleHint; font.family: Theme.fontFamily; font.pixelSize: 13; color: card.enabled ? Qt.rgba(0.04, 0.15, 0.27, 0.75) : "#9E9E9E" }
            }
        }
        Rectangle {
            anchors { right: parent.right; rightMargin: 22; verticalCenter: parent.verticalCenter }
            width: 42; height: 42; radius: 12
            visible: card.enabled
            color: card.hovered ? "#0B2545" : Qt.rgba(0.04, 0.15, 0.27, 0.1)
            Behavior on color { ColorAnimation { duration: 150 } }
            Text {
                anchors.centerIn: parent
                text: Lang.rightToLeft ? "\u2190" : "\u2192"
                font.pixelSize: 20; font.bold: true
                color: card.hovered ? "#E3A229" : "#0B2545"
            }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: card.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: if (card.enabled) card.activated()
        }
    }

    component SecondaryCard: Rectangle {
        id: secondary
        property string icon: ""
        property string label: ""
        signal activated()
        readonly property bool hovered: secondaryArea.containsMouse && enabled
        radius: 18
        color: "white"
        border.color: hovered || activeFocus ? "#A0661A" : "#E0E0E0"
        border.width: hovered || activeFocus ? 1.8 : 1.2
        activeFocusOnTab: enabled
        Keys.onReturnPressed: if (enabled) activated()
        Keys.onEnterPressed: if (enabled) activated()
        Keys.onSpacePressed: if (enabled) activated()
        Behavior on border.color { ColorAnimation { duration: 150 } }
        Accessible.role: Accessible.Button
        Accessible.name: label
        Column {
            anchors.centerIn: parent
            spacing: 10
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 44; height: 44; radius: 12
                color: "#F4F1EA"
                Text { anchors.centerIn: parent; text: secondary.icon; font.pixelSize: 22; color: secondary.enabled ? "#0B2545" : "#9E9E9E" }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: secondary.label
                font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true
                color: secondary.enabled ? "#0B2545" : "#9E9E9E"
            }
        }
        MouseArea {
            id: secondaryArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: secondary.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: if (secondary.enabled) secondary.activated()
        }
    }
}
