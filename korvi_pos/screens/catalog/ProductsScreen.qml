import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Catalog
import "../../ui_kit"

// Route "/products": the stock items a page at a time with search, order, the count and the stock
// value; the item form, the delete confirmation, the label dialog and the scale screen open from
// here. Every rule is the ProductsListState's.
FocusScope {
    id: page
    objectName: "productsScreen"
    readonly property QtObject provider: appProvider
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    ProductsListState {
        id: products
        objectName: "productsState"
        appProvider: page.provider
        onNotice: (text, kind) => messageBar.show(text, kind)
    }

    Component.onCompleted: { products.start(); searchField.forceActiveFocus(); }

    function editItem(itemId) { itemForm.openFor(itemId); }
    function askDelete(record) { deleteAlert.itemId = record.id; deleteAlert.itemName = record.name; deleteAlert.open(); }
    function printLabels(record) {
        const units = products.labelUnits(record.id);
        if (units.length > 0) labelDialog.openFor(record.id);
    }

    TitleBar {
        id: titleBar
        objectName: "productsTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: scaleOverlay.active ? S.scaleData : S.products
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    RowLayout {
        id: controls
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; margins: 16 }
        spacing: 12
        Rectangle {
            objectName: "stockValueBox"
            Layout.preferredHeight: 48
            Layout.preferredWidth: stockColumn.implicitWidth + 24
            radius: 10; color: "white"; border.color: Theme.outline
            Column {
                id: stockColumn
                anchors.centerIn: parent
                Text { text: S.totalStockValue; font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.secondaryText }
                Text {
                    objectName: "stockValueText"
                    text: products.stockValueText
                    font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true; color: Theme.primary
                }
            }
        }
        TextField {
            id: searchField
            objectName: "productsSearch"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            placeholderText: S.search
            font.family: Theme.fontFamily
            onTextEdited: products.search = text
            KeyNavigation.tab: orderBox
        }
        ComboBox {
            id: orderBox
            objectName: "productsOrder"
            Layout.preferredHeight: 48
            Layout.preferredWidth: 170
            model: products.orderOptions
            textRole: "label"
            valueRole: "value"
            font.family: Theme.fontFamily
            Component.onCompleted: currentIndex = indexOfValue(products.order)
            onActivated: products.chooseOrder(currentValue)
        }
        Rectangle {
            Layout.preferredHeight: 48
            Layout.preferredWidth: totalText.implicitWidth + 24
            radius: 10; color: "white"; border.color: Theme.outline
            Text {
                id: totalText
                objectName: "productsTotal"
                anchors.centerIn: parent
                text: S.total + ": " + products.total
                font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.bodyText
            }
        }
        Button {
            objectName: "scaleDataButton"
            Layout.preferredHeight: 48
            text: "\u2696 " + S.scaleData
            font.family: Theme.fontFamily
            onClicked: scaleOverlay.active = true
        }
        Button {
            objectName: "addItemButton"
            Layout.preferredHeight: 48
            text: "+ " + S.addItem
            highlighted: true
            font.family: Theme.fontFamily
            onClicked: page.editItem("")
        }
    }

    Text {
        objectName: "productsLoadError"
        visible: products.loadError !== ""
        anchors { top: controls.bottom; horizontalCenter: parent.horizontalCenter; topMargin: 4 }
        text: products.loadError
        color: "#B3261E"
        font.family: Theme.fontFamily
    }

    KorviTable {
        id: table
        objectName: "productsTable"
        anchors { top: controls.bottom; left: parent.left; right: parent.right; bottom: pager.top; margins: 16 }
        loading: products.loading
        rows: products.rows
        emptyIcon: "\u25A6"
        emptyTitle: S.noData
        emptyAction: Component {
            Button { objectName: "emptyAddItem"; text: "+ " + S.addItem; highlighted: true; onClicked: page.editItem("") }
        }
        columns: [
            { title: "", width: 62, cell: imageCell },
            // Sorted in SQL over every item: the page shows the first page of the sorted whole.
            { title: S.name, flex: 2.6, text: r => r.name, sortField: "name" },
            { title: S.nameEn, flex: 2, text: r => r.nameEn, sortField: "nameEn" },
            { title: S.category, flex: 2, text: r => r.categoryName, sortField: "category" },
            { title: S.units, flex: 2, cell: unitsCell, sortField: "units" },
            // Wide enough for their headers with the sort arrow (the Arabic "Tax %" takes two lines).
            { title: S.stock, flex: 1.2, numeric: true, cell: stockCell, sortField: "stock" },
            { title: S.taxPerc, flex: 1.2, numeric: true, text: r => r.taxText, sortField: "taxPerc" },
            { title: S.actions, width: 92, cell: actionsCell }
        ]
        onRowActivate: (record) => page.editItem(record.id)
        onSortRequested: (field, ascending) => products.sortBy(field, ascending)
    }

    Paginator {
        id: pager
        objectName: "productsPaginator"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        height: products.showPaginator ? implicitHeight : 0
        visible: products.showPaginator
        page: products.page
        pageCount: products.pageCount
        total: products.total
        pageSize: products.pageSize
        onPageRequested: (p) => products.choosePage(p)
    }

    Component {
        id: imageCell
        Rectangle {
            property var record
            width: 40; height: 40; radius: 8; clip: true
            color: "#EEF2F6"
            Image {
                anchors.fill: parent
                visible: record && record.image !== ""
                source: record && record.image !== "" ? "file://" + record.image : ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            Text { anchors.centerIn: parent; visible: !record || record.image === ""; text: "\u25A6"; font.pixelSize: 18; color: Theme.secondaryText }
        }
    }

    Component {
        id: unitsCell
        Item {
            id: unitsBox
            property var record
            height: 30
            objectName: record ? "unitsCell_" + record.id : ""
            ToolTip.visible: unitsMouse.containsMouse
            ToolTip.text: S.print
            Text { anchors.centerIn: parent; visible: !!record && record.unitCount === 0; text: "\u2014"; color: Theme.secondaryText }
            BarcodeView {
                visible: !!record && record.unitCount > 0
                anchors.centerIn: parent
                width: Math.min(parent.width, 110); height: 26
                code: record ? record.firstBarcode : ""
            }
            Rectangle {
                visible: !!record && record.unitBadge !== ""
                anchors { top: parent.top; right: parent.right }
                width: 18; height: 18; radius: 9; color: Theme.primary
                Text { anchors.centerIn: parent; text: record ? record.unitBadge : ""; color: "white"; font.pixelSize: 10; font.bold: true }
            }
            MouseArea {
                id: unitsMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: page.printLabels(unitsBox.record)
            }
        }
    }

    Component {
        id: stockCell
        Item {
            property var record
            height: 26
            Rectangle {
                anchors { verticalCenter: parent.verticalCenter; right: parent.right }
                width: stockRow.implicitWidth + 16; height: 24; radius: 12
                color: record && record.stockTone === "green" ? "#E7F5EC" : "#FDECEC"
                Row {
                    id: stockRow
                    anchors.centerIn: parent
                    spacing: 4
                    Text { visible: !!record && record.stockTone === "red"; text: "\u2296"; color: "#C62828"; font.pixelSize: 12 }
                    Text {
                        text: record ? record.stockText : ""
                        color: record && record.stockTone === "green" ? "#2E7D32" : "#C62828"
                        font.family: Theme.fontFamily; font.pixelSize: 12; font.bold: true
                    }
                }
            }
        }
    }

    Component {
        id: actionsCell
        Row {
            property var record
            spacing: 4
            ToolButton {
                objectName: record ? "edit_" + record.id : ""
                text: "\u270E"
                ToolTip.visible: hovered; ToolTip.text: S.edit
                palette.buttonText: "#1E3A5F"
                onClicked: page.editItem(parent.record.id)
            }
            ToolButton {
                objectName: record ? "delete_" + record.id : ""
                text: "\u2715"
                ToolTip.visible: hovered; ToolTip.text: S.delete
                palette.buttonText: "#C62828"
                onClicked: page.askDelete(parent.record)
            }
        }
    }

    // Scale Data stays under this page's title bar: the router knows named routes only, so a page
    // pushed beside it would leave its back button out of step.
    Loader {
        id: scaleOverlay
        objectName: "scaleOverlay"
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        active: false
        z: 2
        source: "ScaleProductsScreen.qml"
        onLoaded: item.forceActiveFocus()
        Connections {
            target: scaleOverlay.item
            function onCloseRequested() { scaleOverlay.active = false; searchField.forceActiveFocus(); }
        }
    }

    ItemFormDialog {
        id: itemForm
        objectName: "itemFormDialog"
        provider: page.provider
        onSaved: products.loadData()
    }

    DeleteAlert {
        id: deleteAlert
        objectName: "productsDeleteAlert"
        property string itemId: ""
        deleteAction: () => products.deleteItem(itemId)
        onDone: products.loadData()
    }

    BarcodeLabelDialog {
        id: labelDialog
        objectName: "barcodeLabelDialog"
        provider: page.provider
    }
}
