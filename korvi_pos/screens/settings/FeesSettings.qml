import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Settings

// The fee, surcharge and discount definitions the register offers, shared by every device.
Item {
    id: page
    objectName: "feesSettings"

    FeesSettingsState {
        id: fees
        objectName: "feesState"
        provider: appProvider
    }

    Component { id: formComponent; FeeForm { onFinished: destroy() } }
    function openForm(id) { formComponent.createObject(page, { form: fees.newForm(id), fees: fees }).open() }

    ConfirmDeleteDialog {
        id: confirmDelete
        objectName: "feeDeleteConfirm"
        property string feeId: ""
        title: S["delete"]
        onConfirmed: fees.deleteFee(feeId)
    }

    component Pill: Rectangle {
        property string label
        property color ink
        implicitWidth: pillText.implicitWidth + 14
        implicitHeight: 20
        radius: 10
        color: Qt.rgba(ink.r, ink.g, ink.b, 0.12)
        border.color: Qt.rgba(ink.r, ink.g, ink.b, 0.35)
        Text { id: pillText; anchors.centerIn: parent; text: parent.label; color: parent.ink; font.pixelSize: 10; font.bold: true }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true

        RowLayout {
            Layout.fillWidth: true
            Text { Layout.fillWidth: true; text: S.feesAndSurcharges; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
            Button { objectName: "feeAdd"; text: "+ " + S.addFee; highlighted: true; onClicked: page.openForm("") }
        }
        Text { Layout.fillWidth: true; text: S.feesSubtitle; color: Theme.secondaryText; font.family: Theme.fontFamily; horizontalAlignment: Text.AlignLeft; wrapMode: Text.Wrap }

        BusyIndicator { visible: fees.loading; running: fees.loading; Layout.alignment: Qt.AlignHCenter }

        Rectangle {
            objectName: "feesEmpty"
            visible: !fees.loading && fees.fees.length === 0
            Layout.fillWidth: true
            implicitHeight: 140
            radius: 12
            color: "transparent"
            border.color: Theme.outline
            Column {
                anchors.centerIn: parent
                spacing: 8
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "%"; font.pixelSize: 34; color: "#9E9E9E" }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.noFeesConfigured; color: Theme.secondaryText; font.family: Theme.fontFamily }
            }
        }

        ListView {
            objectName: "feeList"
            visible: fees.fees.length > 0
            Layout.fillWidth: true; Layout.fillHeight: true
            clip: true
            spacing: 8
            model: fees.fees
            delegate: Rectangle {
                id: row
                required property var modelData
                objectName: "feeRow_" + modelData.name
                width: ListView.view.width
                height: 66
                radius: 10
                color: "white"
                border.color: Theme.outline
                RowLayout {
                    anchors.fill: parent; anchors.margins: 12
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        RowLayout {
                            spacing: 6
                            Text { text: row.modelData.name; font.bold: true; font.family: Theme.fontFamily; color: Theme.bodyText }
                            Repeater {
                                model: row.modelData.pills
                                delegate: Pill { required property var modelData; label: modelData.text; ink: modelData.color }
                            }
                        }
                        Text { objectName: "feeDescription"; Layout.fillWidth: true; text: (Lang.rightToLeft ? "\u200F" : "\u200E") + row.modelData.description; color: Theme.secondaryText; font.pixelSize: 12; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight }
                    }
                    ToolButton { objectName: "feeEdit"; text: "\u270E"; onClicked: page.openForm(row.modelData.id) }
                    ToolButton {
                        objectName: "feeDelete"
                        text: "\uD83D\uDDD1"
                        palette.buttonText: "#D32F2F"
                        onClicked: {
                            confirmDelete.feeId = row.modelData.id
                            confirmDelete.text = row.modelData.name
                            confirmDelete.open()
                        }
                    }
                }
            }
        }
        Item { Layout.fillHeight: true; visible: fees.fees.length === 0 }
    }
}
