import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Production

// Picks a raw material: stock items other than the product, searched by name, a page at a time.
Popup {
    id: dialog
    objectName: "materialPicker"
    property QtObject provider: null
    signal picked(var picker, int row)

    function openFor(productId) { picker.search = ""; search.text = ""; picker.productId = productId; picker.loadData(); open(); }

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(480, (parent ? parent.width : 520) - 40)
    height: Math.min(600, (parent ? parent.height : 640) - 40)
    background: Rectangle { radius: 16; color: "white" }
    onOpened: search.forceActiveFocus()

    MaterialPickerState {
        id: picker
        objectName: "materialPickerState"
        appProvider: dialog.provider
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 8
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 16; Layout.bottomMargin: 0
            Text { Layout.fillWidth: true; text: S.selectRawMaterial; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText }
            ToolButton { objectName: "materialPicker.close"; text: "\u2715"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
        }
        TextField {
            id: search
            objectName: "materialPicker.search"
            Layout.fillWidth: true; Layout.leftMargin: 16; Layout.rightMargin: 16
            placeholderText: S.searchByNameHint
            font.family: Theme.fontFamily
            onTextEdited: picker.search = text
            Keys.onReturnPressed: if (picker.rows.length > 0) { dialog.picked(picker, 0); dialog.close(); }
        }
        ListView {
            id: list
            objectName: "materialPicker.list"
            Layout.fillWidth: true; Layout.fillHeight: true
            clip: true
            model: picker.rows
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                objectName: "materialPicker.row_" + index
                width: list.width
                text: "\u25A3  " + modelData.name
                font.family: Theme.fontFamily
                onClicked: { dialog.picked(picker, index); dialog.close(); }
            }
        }
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 8
            visible: picker.pageCount > 1
            Button { text: "\u2039"; enabled: picker.page > 1; onClicked: picker.choosePage(picker.page - 1) }
            Text { Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; text: picker.page + " / " + picker.pageCount; LayoutMirroring.enabled: false }
            Button { text: "\u203A"; enabled: picker.page < picker.pageCount; onClicked: picker.choosePage(picker.page + 1) }
        }
    }
}
