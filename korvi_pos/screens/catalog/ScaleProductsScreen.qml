import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs
import Korvi.Shared
import Korvi.UiKit
import Korvi.Catalog
import "../../ui_kit"

// Scale Data, opened over the products list under its title bar (which then reads "Scale Data"):
// the stock items with every unit's scale switch and PLU code, paged; exports to scale files or a
// PLU list. Back or Escape returns to the products. Rules are the ScaleProductsState's.
FocusScope {
    id: page
    objectName: "scaleProductsScreen"
    readonly property QtObject provider: appProvider
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    ScaleProductsState {
        id: scales
        objectName: "scaleProductsState"
        appProvider: page.provider
        onNotice: (text, kind) => messageBar.show(text, kind)
    }
    property string exportFormat: "txp"

    Component.onCompleted: { scales.loadData(); searchField.forceActiveFocus(); }

    signal closeRequested()
    Keys.onEscapePressed: page.closeRequested()

    RowLayout {
        id: controls
        anchors { top: parent.top; left: parent.left; right: parent.right; margins: 16 }
        spacing: 12
        Button {
            objectName: "scaleBack"
            Layout.preferredHeight: 56
            text: Lang.rightToLeft ? "\u2192" : "\u2190"
            font.pixelSize: 18
            ToolTip.visible: hovered; ToolTip.text: S.products
            onClicked: page.closeRequested()
        }
        Rectangle {
            Layout.preferredHeight: 56
            Layout.preferredWidth: countColumn.implicitWidth + 24
            radius: 10; color: "white"; border.color: Theme.outline
            Column {
                id: countColumn
                anchors.centerIn: parent
                Text { text: S.scaleUnitsCount; font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.secondaryText }
                Text { objectName: "scaleUnitCount"; text: scales.scaleUnitCount; font.pixelSize: 20; font.bold: true; color: Theme.primary }
            }
        }
        TextField {
            id: searchField
            objectName: "scaleSearch"
            Layout.fillWidth: true
            placeholderText: S.searchItemOrUnit
            font.family: Theme.fontFamily
            onTextEdited: scales.search = text
        }
        Button {
            objectName: "scalePrintPdf"
            text: S.printPdf
            font.family: Theme.fontFamily
            onClicked: scales.exportToPdf()
        }
        Button {
            objectName: "scaleExportUsb"
            highlighted: true
            text: S.exportToUsb
            font.family: Theme.fontFamily
            onClicked: if (scales.hasExportRecords()) formatDialog.open(); else scales.exportToFolder("txp", "")
        }
    }

    Rectangle {
        id: panel
        anchors { top: controls.bottom; left: parent.left; right: parent.right; bottom: pager.top; margins: 16 }
        radius: 12; color: "white"; border.color: Theme.outline
        clip: true
        readonly property var flexes: [3, 2, 2, 1, 2, 2]
        function cellWidth(i) { return panel.width * flexes[i] / 12; }

        Row {
            id: header
            height: 42
            Repeater {
                model: [S.colItem, S.colUnit, S.colBarcode, S.colScaleUnit, S.colPluCode, S.colScaleBarcode]
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    width: panel.cellWidth(index); height: 42; color: Theme.primary
                    Text { anchors.centerIn: parent; text: modelData; color: "white"; font.family: Theme.fontFamily; font.bold: true }
                }
            }
        }
        BusyIndicator { anchors.centerIn: parent; running: scales.loading; visible: scales.loading }
        Text {
            objectName: "scaleEmpty"
            anchors.centerIn: parent
            visible: !scales.loading && scales.rows.length === 0
            text: scales.loadError !== "" ? scales.loadError : S.noItemMatches
            font.family: Theme.fontFamily; color: Theme.secondaryText
        }
        ListView {
            objectName: "scaleList"
            anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
            visible: !scales.loading && scales.rows.length > 0
            clip: true
            model: scales.rows
            ScrollBar.vertical: ScrollBar {}
            delegate: Rectangle {
                id: unitRow
                required property var modelData
                required property int index
                objectName: "scaleRow_" + index
                width: ListView.view.width
                height: 48
                color: modelData.shaded ? "#F5F7FA" : "white"
                Row {
                    anchors.fill: parent
                    Text { width: panel.cellWidth(0); height: parent.height; leftPadding: 10; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; text: unitRow.modelData.itemName; font.family: Theme.fontFamily }
                    Text { width: panel.cellWidth(1); height: parent.height; leftPadding: 10; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; text: unitRow.modelData.unitName; font.family: Theme.fontFamily }
                    Text { width: panel.cellWidth(2); height: parent.height; leftPadding: 10; verticalAlignment: Text.AlignVCenter; text: unitRow.modelData.serialNo; color: Theme.secondaryText }
                    Item {
                        width: panel.cellWidth(3); height: parent.height
                        Switch {
                            objectName: "scaleSwitch_" + unitRow.index
                            anchors.centerIn: parent
                            checked: unitRow.modelData.isScale
                            onToggled: { scales.toggleScaleItem(unitRow.modelData.unitId, checked); checked = Qt.binding(() => unitRow.modelData.isScale); }
                        }
                    }
                    Item {
                        width: panel.cellWidth(4); height: parent.height
                        Text { anchors.centerIn: parent; visible: !unitRow.modelData.isScale; text: "\u2014"; color: Theme.secondaryText }
                        RowLayout {
                            anchors.fill: parent
                            anchors.margins: 4
                            visible: unitRow.modelData.isScale
                            TextField {
                                id: pluField
                                objectName: "pluField_" + unitRow.index
                                Layout.fillWidth: true
                                maximumLength: 5
                                placeholderText: "00001"
                                inputMethodHints: Qt.ImhDigitsOnly
                                text: unitRow.modelData.pluCode
                                Keys.onReturnPressed: scales.savePluCode(unitRow.modelData.unitId, text)
                            }
                            ToolButton {
                                objectName: "pluSave_" + unitRow.index
                                text: "\u2713"
                                onClicked: scales.savePluCode(unitRow.modelData.unitId, pluField.text)
                            }
                        }
                    }
                    Text {
                        width: panel.cellWidth(5); height: parent.height
                        horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                        text: unitRow.modelData.scaleBarcode
                        font.family: "Courier"
                        color: unitRow.modelData.scaleBarcode === "\u2014" ? Theme.secondaryText : Theme.bodyText
                    }
                }
            }
        }
    }

    Paginator {
        id: pager
        objectName: "scalePaginator"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        visible: !scales.loading && scales.rows.length > 0 && scales.pageCount > 1
        height: visible ? implicitHeight : 0
        page: scales.page
        pageCount: scales.pageCount
        total: scales.total
        pageSize: scales.pageSize
        onPageRequested: (p) => scales.choosePage(p)
    }

    Dialog {
        id: formatDialog
        objectName: "scaleFormatDialog"
        title: S.exportFormatTitle
        modal: true
        anchors.centerIn: Overlay.overlay
        Column {
            spacing: 10
            Text { text: S.exportFormatMessage; font.family: Theme.fontFamily }
            Row {
                spacing: 10
                Button { objectName: "formatTxp"; text: "TXP"; onClicked: { page.exportFormat = "txp"; formatDialog.close(); folderPicker.active = true; } }
                Button { objectName: "formatTms"; text: "TMS (JHSCALE)"; onClicked: { page.exportFormat = "tms"; formatDialog.close(); folderPicker.active = true; } }
            }
        }
    }

    Loader {
        id: folderPicker
        active: false
        sourceComponent: FolderDialog {
            title: S.selectUsbDirectory
            acceptLabel: S.chooseFolderAction
            rejectLabel: S.cancel
            Component.onCompleted: open()
            onAccepted: { scales.exportToFolder(page.exportFormat, selectedFolder.toString().replace(/^file:\/\//, "")); folderPicker.active = false; }
            onRejected: folderPicker.active = false
        }
    }
}
