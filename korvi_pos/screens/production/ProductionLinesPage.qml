import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Production

// The finance hub's production-lines tab: every production item with its recipe's mode, cost and
// materials; a row opens the recipe editor, a manual line with materials offers Produce.
FocusScope {
    id: page
    objectName: "productionLinesPage"
    readonly property QtObject provider: appProvider
    property bool asTab: true
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    ProductionLinesState {
        id: lines
        objectName: "productionLinesState"
        appProvider: page.provider
        onNotice: (text, kind) => messageBar.show(text, kind)
    }
    Component.onCompleted: lines.load()

    BusyIndicator { anchors.centerIn: parent; running: lines.loading; visible: lines.loading }

    Column {
        objectName: "productionLinesEmpty"
        anchors.centerIn: parent
        visible: !lines.loading && lines.rows.length === 0
        spacing: 8
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u2692"; font.pixelSize: 64; color: Theme.secondaryText }
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.noProductionItemsYet; font.family: Theme.fontFamily; font.pixelSize: 18; color: Theme.bodyText }
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.noProductionItemsSubtitleDesktop; font.family: Theme.fontFamily; color: Theme.secondaryText }
    }

    Rectangle {
        anchors.fill: parent
        visible: !lines.loading && lines.rows.length > 0
        radius: 12; color: "white"; border.color: Theme.outline
        clip: true
        ListView {
            id: list
            objectName: "productionLinesList"
            anchors.fill: parent
            anchors.margins: 1
            model: lines.rows
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "productionLine_" + index
                width: list.width
                height: 64
                color: rowMouse.containsMouse ? "#F5F7FA" : "white"
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }
                MouseArea { id: rowMouse; anchors.fill: parent; hoverEnabled: true; onClicked: editor.openFor(row.modelData.itemId) }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16; anchors.rightMargin: 16
                    spacing: 12
                    Text { text: "\u2692"; font.pixelSize: 24; color: row.modelData.automatic ? "#1F2A44" : "#EF6C00" }
                    Column {
                        Layout.fillWidth: true
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: row.modelData.title; font.bold: true; font.family: Theme.fontFamily; color: Theme.bodyText; elide: Text.ElideRight }
                        Text { objectName: "productionLineSubtitle_" + row.index; width: parent.width; horizontalAlignment: Text.AlignLeft; text: row.modelData.subtitle; font.family: Theme.fontFamily; color: Theme.secondaryText; elide: Text.ElideRight }
                    }
                    Rectangle {
                        implicitWidth: badge.implicitWidth + 20; implicitHeight: 28; radius: 14
                        color: row.modelData.automatic ? "#1F2A44" : "#EF6C00"
                        Text { id: badge; anchors.centerIn: parent; text: row.modelData.modeLabel; color: "white"; font.family: Theme.fontFamily }
                    }
                    Button {
                        objectName: "produceButton_" + row.index
                        visible: row.modelData.showProduce
                        text: "\u25B6 " + S.produceBtn
                        font.family: Theme.fontFamily
                        palette.button: "#E65100"; palette.buttonText: "white"
                        onClicked: produce.openFor(row.modelData.itemId, row.modelData.cost, row.index)
                    }
                }
            }
        }
    }

    ProductionLineEditorDialog {
        id: editor
        provider: page.provider
        onFinished: (saved) => { if (saved) lines.load(); }
    }

    ProduceDialog {
        id: produce
        provider: page.provider
        onFinished: (row, posted) => { if (posted) lines.produced(row); }
    }
}
