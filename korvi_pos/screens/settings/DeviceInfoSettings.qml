import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Settings

// What the device row says about this installation, read-only; values can be copied. The shop's
// national address and registration number are typed here.
Item {
    id: page
    objectName: "deviceInfoPage"

    DeviceInfoState {
        id: info
        objectName: "deviceInfoState"
        provider: appProvider
    }

    opacity: 0
    NumberAnimation on opacity { from: 0; to: 1; duration: 800; easing.type: Easing.OutQuad; running: true }

    component InfoRow: RowLayout {
        id: infoRow
        property string glyph: "\u2022"
        property color ink: "#757575"
        property string label
        property string value
        property bool copyable: false
        property int lines: 1
        property string copyName: ""
        Layout.fillWidth: true
        spacing: 12
        Rectangle {
            Layout.preferredWidth: 34; Layout.preferredHeight: 34; radius: 8
            color: Qt.rgba(infoRow.ink.r, infoRow.ink.g, infoRow.ink.b, 0.12)
            Text { anchors.centerIn: parent; text: infoRow.glyph; color: infoRow.ink }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text { Layout.fillWidth: true; text: infoRow.label; color: infoRow.ink; font.bold: true; font.pixelSize: 12; font.family: Theme.fontFamily; horizontalAlignment: Text.AlignLeft }
            Text { Layout.fillWidth: true; text: infoRow.value; maximumLineCount: infoRow.lines; wrapMode: Text.Wrap; elide: Text.ElideRight; font.family: Theme.fontFamily; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
        }
        ToolButton {
            objectName: infoRow.copyName
            visible: infoRow.copyable
            text: "\u2398"
            ToolTip.visible: hovered; ToolTip.text: S.copy
            onClicked: info.copy(infoRow.value)
        }
    }

    component Card: Rectangle {
        id: card
        property string glyph
        property color ink
        property string title
        default property alias body: inner.data
        Layout.fillWidth: true
        implicitHeight: inner.implicitHeight + 72
        radius: 14
        color: "white"
        border.color: Theme.outline
        RowLayout {
            x: 16; y: 14
            width: parent.width - 32
            Text { text: card.glyph; color: card.ink; font.pixelSize: 20 }
            Text { Layout.fillWidth: true; text: card.title; color: card.ink; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true; horizontalAlignment: Text.AlignLeft }
        }
        ColumnLayout {
            id: inner
            x: 16; y: 56
            width: parent.width - 32
            spacing: 12
        }
    }

    Column {
        objectName: "noDeviceInfo"
        anchors.centerIn: parent
        visible: !info.hasDevice
        spacing: 10
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\uD83D\uDCF1?"; font.pixelSize: 40; color: "#9E9E9E" }
        Text { text: S.noDeviceInformation; color: "#9E9E9E"; font.family: Theme.fontFamily }
    }

    Flickable {
        anchors.fill: parent
        visible: info.hasDevice
        contentHeight: column.implicitHeight + 20
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 20
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true

            Card {
                glyph: "\u260E"; ink: "#1976D2"; title: S.deviceInfo
                InfoRow {
                    objectName: "syncRow"
                    glyph: "\u21BB"
                    ink: info.online ? "#2E7D32" : "#C62828"
                    label: S.syncingStatus
                    value: info.online ? S.online : S.offline
                }
                Repeater {
                    model: info.basicRows
                    delegate: InfoRow { required property var modelData; ink: "#1976D2"; label: S[modelData.key]; value: modelData.value }
                }
                InfoRow {
                    objectName: "zatcaRow"
                    glyph: info.linked ? "\u2714" : "\u26E8"
                    ink: info.linked ? "#2E7D32" : "#757575"
                    label: S.zatcaLabel
                    value: info.linked ? S.zatcaLinked : S.zatcaNotLinked
                }
                Text { objectName: "zatcaLinkedOn"; visible: info.linkedOn !== ""; text: S.zatcaLinkedOn(info.linkedOn); color: "#2E7D32"; font.family: Theme.fontFamily; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; Layout.leftMargin: 46 }
                Text { objectName: "zatcaTradeName"; visible: info.tradeName !== ""; text: info.tradeName; color: "#2E7D32"; font.family: Theme.fontFamily; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; Layout.leftMargin: 46 }
            }

            Card {
                glyph: "\u2302"; ink: "#2E7D32"; title: S.businessDetails
                Repeater {
                    model: info.businessRows
                    delegate: InfoRow {
                        required property var modelData
                        ink: "#2E7D32"
                        label: S[modelData.key]
                        value: modelData.value
                        copyable: modelData.copyable
                        lines: modelData.lines
                        copyName: "copy_" + modelData.key
                    }
                }
            }

            Card {
                objectName: "sellerAddressCard"
                glyph: "\u2691"; ink: "#E65100"; title: S.sellerAddressTitle
                Text {
                    objectName: "sellerIncomplete"
                    visible: info.sellerIncomplete
                    Layout.fillWidth: true
                    text: S.sellerAddressIncomplete
                    wrapMode: Text.Wrap
                    color: "#C62828"; font.family: Theme.fontFamily; horizontalAlignment: Text.AlignLeft
                }
                Repeater {
                    model: [
                        { name: "building", label: S.buildingNo, digits: true },
                        { name: "street", label: S.streetName, digits: false },
                        { name: "district", label: S.district, digits: false },
                        { name: "city", label: S.city, digits: false },
                        { name: "postalCode", label: S.postalCode, digits: true },
                        { name: "additionalNo", label: S.additionalNo, digits: true },
                        { name: "crn", label: S.commercialRegistrationNo, digits: true }
                    ]
                    delegate: ColumnLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 2
                        Text { text: modelData.label; color: "#E65100"; font.bold: true; font.pixelSize: 12; font.family: Theme.fontFamily; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                        TextField {
                            objectName: "seller_" + modelData.name
                            Layout.fillWidth: true
                            font.family: Theme.fontFamily
                            inputMethodHints: modelData.digits ? Qt.ImhDigitsOnly : Qt.ImhNone
                            text: info.sellerFields[modelData.name] || ""
                            onTextEdited: {
                                info.setSellerField(modelData.name, text)
                                if (text !== (info.sellerFields[modelData.name] || "")) text = info.sellerFields[modelData.name] || ""
                            }
                            Keys.onReturnPressed: info.saveSellerAddress()
                        }
                        Text {
                            objectName: "sellerError_" + modelData.name
                            visible: text !== ""
                            text: info.sellerErrors[modelData.name] ? S[info.sellerErrors[modelData.name]] : ""
                            color: "#C62828"; font.pixelSize: 12; font.family: Theme.fontFamily; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
                Button {
                    objectName: "sellerSave"
                    Layout.alignment: Qt.AlignRight
                    highlighted: true
                    text: S.save
                    onClicked: info.saveSellerAddress()
                }
            }

            Card {
                glyph: "\u2699"; ink: "#7B1FA2"; title: S.systemConfiguration
                Repeater {
                    model: info.systemRows
                    delegate: InfoRow { required property var modelData; ink: "#7B1FA2"; label: S[modelData.key]; value: modelData.value }
                }
            }

            Card {
                glyph: "\u260E"; ink: "#00897B"; title: S.contacts
                Repeater {
                    model: info.contacts
                    delegate: InfoRow { required property string modelData; required property int index; glyph: "\u260E"; ink: "#00897B"; label: ""; value: modelData; copyable: true; copyName: "copyContact_" + index }
                }
                Text {
                    objectName: "noContactsAvailable"
                    visible: info.contacts.length === 0
                    Layout.alignment: Qt.AlignHCenter
                    text: S.noContactsAvailable
                    color: "#9E9E9E"; font.family: Theme.fontFamily
                }
            }
        }
    }
}
