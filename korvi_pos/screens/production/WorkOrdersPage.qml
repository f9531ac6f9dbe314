import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Production

// The finance hub's production tab: the work orders by status, read a window at a time.
FocusScope {
    id: page
    objectName: "workOrdersPage"
    readonly property QtObject provider: appProvider
    property bool asTab: true
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    WorkOrdersState {
        id: orders
        objectName: "workOrdersState"
        appProvider: page.provider
    }
    Component.onCompleted: orders.load()

    Row {
        id: chips
        anchors { top: parent.top; left: parent.left; right: parent.right }
        spacing: 8
        Repeater {
            model: orders.statusOptions
            delegate: Button {
                required property var modelData
                required property int index
                objectName: "workOrderChip_" + modelData.value
                checkable: true
                checked: orders.status === modelData.value
                text: (checked ? "\u2713 " : "") + modelData.label
                font.family: Theme.fontFamily
                onClicked: { orders.status = modelData.value; checked = Qt.binding(() => orders.status === modelData.value); }
            }
        }
    }

    BusyIndicator { anchors.centerIn: parent; running: orders.loading; visible: orders.loading }
    Text {
        objectName: "workOrdersEmpty"
        anchors.centerIn: parent
        visible: !orders.loading && orders.orders.count === 0
        text: S.noWorkOrders; color: Theme.secondaryText; font.family: Theme.fontFamily
    }

    ListView {
        id: list
        objectName: "workOrdersList"
        anchors { top: chips.bottom; topMargin: 12; left: parent.left; right: parent.right; bottom: parent.bottom }
        visible: !orders.loading
        clip: true
        spacing: 8
        model: orders.orders
        delegate: Rectangle {
            id: card
            required property int index
            required property string title
            required property string subtitle
            required property string statusLabel
            required property string statusColor
            required property string statusBackground
            objectName: "workOrder_" + index
            width: list.width
            height: 64
            radius: 10; color: "white"; border.color: Theme.outline
            RowLayout {
                anchors.fill: parent; anchors.margins: 12
                Column {
                    Layout.fillWidth: true
                    Text { objectName: "workOrderTitle_" + card.index; width: parent.width; horizontalAlignment: Text.AlignLeft; text: card.title; font.bold: true; font.family: Theme.fontFamily; color: Theme.bodyText }
                    Text { objectName: "workOrderSubtitle_" + card.index; width: parent.width; horizontalAlignment: Text.AlignLeft; text: card.subtitle; font.family: Theme.fontFamily; color: Theme.secondaryText }
                }
                Rectangle {
                    implicitWidth: statusText.implicitWidth + 20; implicitHeight: 26; radius: 13
                    color: card.statusBackground
                    Text { id: statusText; anchors.centerIn: parent; text: card.statusLabel; color: card.statusColor; font.family: Theme.fontFamily; font.bold: true }
                }
            }
        }
    }
}
