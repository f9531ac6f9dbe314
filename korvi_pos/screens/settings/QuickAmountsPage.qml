import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import "../../ui_kit"
import "../sell/dialogs"

// The cash amounts the tender dialog offers as buttons: an administrator adds them through the
// numeric entry, everyone who sees the tab may delete them.
Item {
    id: page
    objectName: "quickAmountsPage"
    property var hub: null

    Component {
        id: entryDialog
        QuantityDialog {
            objectName: "quickEntryDialog"
            onFinished: (answer) => {
                if (answer === true) page.hub.addQuickFrom(model)
                destroy()
            }
        }
    }

    DeleteAlert { id: deleteAlert; objectName: "quickDeleteAlert" }

    function askDelete(amount) {
        deleteAlert.itemName = amount
        deleteAlert.deleteAction = () => page.hub.removeQuick(amount)
        deleteAlert.open()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true

        Rectangle {
            objectName: "quickAddCard"
            visible: page.hub !== null && page.hub.administrator
            Layout.fillWidth: true
            implicitHeight: 72
            radius: 12
            color: "white"
            border.color: Theme.outline
            RowLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                Text { text: "+"; color: Theme.primary; font.pixelSize: 24; font.bold: true }
                Text {
                    Layout.fillWidth: true
                    text: S.addQuickAmount
                    font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true
                    color: Theme.bodyText
                    horizontalAlignment: Text.AlignLeft
                }
                Button {
                    objectName: "quickAdd"
                    text: S.add
                    highlighted: true
                    onClicked: entryDialog.createObject(page, { model: page.hub.newQuickEntry() }).open()
                }
            }
        }

        GridView {
            id: grid
            objectName: "quickGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: count > 0
            clip: true
            model: page.hub ? page.hub.quicks : []
            cellWidth: width / 4
            cellHeight: (cellWidth - 12) / 2 + 12
            delegate: Item {
                required property string modelData
                width: grid.cellWidth; height: grid.cellHeight
                Rectangle {
                    objectName: "quickTile_" + modelData
                    anchors.fill: parent
                    anchors.rightMargin: 12; anchors.bottomMargin: 12
                    radius: 12
                    color: "white"
                    border.color: Theme.outline
                    Column {
                        anchors.centerIn: parent
                        spacing: 4
                        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u2716"; color: "#D32F2F"; font.pixelSize: 14 }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData
                            font.family: Theme.fontFamily; font.pixelSize: 22; font.bold: true
                            color: Theme.primaryDark
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.askDelete(modelData)
                    }
                }
            }
        }

        Item {
            objectName: "quickEmpty"
            visible: grid.count === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Column {
                anchors.centerIn: parent
                spacing: 10
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u20E0"; font.pixelSize: 40; color: "#9E9E9E" }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: S.noQuickAmountsConfigured
                    color: "#757575"
                    font.family: Theme.fontFamily; font.pixelSize: 15
                }
            }
        }
    }
}
