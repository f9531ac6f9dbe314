import QtQuick
import QtQuick.Controls
import Korvi.Shared

// Asks at checkout how the order is served. Modal; neither Back, Escape nor a tap outside
// closes it, so every showing ends with `chosen` carrying "dineIn", "parcel" or "delivery".
Popup {
    id: dialog
    signal chosen(string orderType)
    property string orderType: ""

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    padding: 24

    function choose(type) {
        orderType = type;
        close();
        chosen(type);
    }

    onOpened: orderType = ""

    background: Rectangle {
        color: Theme.surface
        radius: Theme.dialogRadius
    }

    contentItem: Column {
        spacing: 20
        // Popups live in the window's overlay, outside the root view's mirroring.
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true

        Row {
            spacing: 12
            Rectangle {
                width: 40
                height: 40
                radius: 10
                color: "#E3F2FD"
                OrderTypeIcon {
                    anchors.centerIn: parent
                    kind: "menu"
                    color: "#1E88E5"
                    size: 24
                }
            }
            Text {
                objectName: "orderTypeTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: S.selectOrderType
                font: Theme.dialogTitle.font
                color: Theme.dialogTitle.color
            }
        }

        Row {
            id: buttons
            objectName: "orderTypeRow"
            width: 460
            spacing: 12

            Repeater {
                model: SharedViews.orderTypes
                delegate: Rectangle {
                    id: button
                    required property var modelData
                    objectName: "orderType_" + modelData.orderType
                    width: (buttons.width - 2 * buttons.spacing) / 3
                    height: 150
                    radius: 14
                    color: Qt.rgba(modelData.color.r, modelData.color.g, modelData.color.b, 0.10)
                    border.width: 2
                    border.color: Qt.rgba(modelData.color.r, modelData.color.g, modelData.color.b, 0.35)

                    Column {
                        anchors.centerIn: parent
                        spacing: 12
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 64
                            height: 64
                            radius: 32
                            color: Qt.rgba(button.modelData.color.r, button.modelData.color.g, button.modelData.color.b, 0.20)
                            OrderTypeIcon {
                                anchors.centerIn: parent
                                kind: button.modelData.orderType
                                color: button.modelData.color
                                size: 34
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: button.width - 16
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: S[button.modelData.labelKey]
                            color: button.modelData.color
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                            font.bold: true
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: dialog.choose(button.modelData.orderType)
                    }
                }
            }
        }
    }
}
