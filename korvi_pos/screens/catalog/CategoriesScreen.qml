import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Catalog
import "../../ui_kit"

// Route "/categories": every category 12 to a page with search, a type filter, order and the
// count; the category form adds and edits, the delete confirmation removes. Rules are the
// CategoriesListState's.
FocusScope {
    id: page
    objectName: "categoriesScreen"
    readonly property QtObject provider: appProvider
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true
    opacity: 0

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    CategoriesListState {
        id: categories
        objectName: "categoriesState"
        appProvider: page.provider
    }

    NumberAnimation on opacity { id: fadeIn; running: false; from: 0; to: 1; duration: 600; easing.type: Easing.InOutQuad }
    Component.onCompleted: { categories.loadData(); fadeIn.start(); searchField.forceActiveFocus(); }

    function openForm(categoryId) { categoryForm.openFor(categoryId); }
    function askDelete(row) { deleteAlert.categoryId = row.id; deleteAlert.itemName = row.name; deleteAlert.open(); }

    TitleBar {
        id: titleBar
        objectName: "categoriesTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.categories
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    RowLayout {
        id: controls
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; margins: 16 }
        spacing: 12
        TextField {
            id: searchField
            objectName: "categoriesSearch"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            placeholderText: "\u2315 " + S.search
            font.family: Theme.fontFamily
            onTextEdited: categories.search = text
            KeyNavigation.tab: typeBox
        }
        ComboBox {
            id: typeBox
            objectName: "categoriesType"
            Layout.preferredWidth: 190
            Layout.preferredHeight: 44
            model: categories.filterOptions
            textRole: "label"
            valueRole: "value"
            font.family: Theme.fontFamily
            Component.onCompleted: currentIndex = indexOfValue(categories.typeFilter)
            onActivated: categories.chooseType(currentValue)
            KeyNavigation.tab: orderBox
            delegate: ItemDelegate {
                required property var modelData
                width: typeBox.width
                contentItem: Text { text: modelData.icon + "  " + modelData.label; color: modelData.color; font.family: Theme.fontFamily; verticalAlignment: Text.AlignVCenter }
            }
        }
        ComboBox {
            id: orderBox
            objectName: "categoriesOrder"
            Layout.preferredWidth: 170
            Layout.preferredHeight: 44
            model: categories.orderOptions
            textRole: "label"
            valueRole: "value"
            font.family: Theme.fontFamily
            Component.onCompleted: currentIndex = indexOfValue(categories.order)
            onActivated: categories.chooseOrder(currentValue)
        }
        Rectangle {
            Layout.preferredHeight: 44
            Layout.preferredWidth: totalText.implicitWidth + 24
            radius: 10; color: "white"; border.color: Theme.outline
            Text { id: totalText; objectName: "categoriesTotal"; anchors.centerIn: parent; text: S.total + ": " + categories.total; font.family: Theme.fontFamily }
        }
        Button {
            objectName: "addCategoryButton"
            Layout.preferredHeight: 44
            highlighted: true
            text: "+ " + S.addCategory
            font.family: Theme.fontFamily
            onClicked: page.openForm("")
        }
    }

    Rectangle {
        id: panel
        anchors { top: controls.bottom; left: parent.left; right: parent.right; bottom: pager.top; margins: 16 }
        radius: 12; color: "white"; border.color: Theme.outline
        clip: true
        readonly property var flexes: [1, 3, 2, 2, 2]
        function cellWidth(i) { return panel.width * flexes[i] / 10; }

        Row {
            id: header
            width: parent.width
            height: 42
            Repeater {
                model: ["*", S.name, S.nameEn, S.type, S.actions]
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    width: panel.cellWidth(index)
                    height: 42
                    color: Theme.primary
                    Text { anchors.fill: parent; anchors.leftMargin: 12; verticalAlignment: Text.AlignVCenter; horizontalAlignment: index === 2 ? Text.AlignHCenter : Text.AlignLeft; text: modelData; color: "white"; font.family: Theme.fontFamily; font.bold: true }
                }
            }
        }

        Column {
            objectName: "categoriesLoading"
            anchors.centerIn: parent
            visible: categories.loading
            BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: categories.loading }
            Text { text: S.loadingData; font.family: Theme.fontFamily; color: Theme.secondaryText }
        }

        Column {
            objectName: "categoriesEmpty"
            anchors.centerIn: parent
            visible: !categories.loading && categories.rows.length === 0
            spacing: 8
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u25A6"; font.pixelSize: 40; color: Theme.secondaryText }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: categories.loadError !== "" ? categories.loadError : S.noFound(S.categories); font.family: Theme.fontFamily; font.pixelSize: 16; color: Theme.bodyText }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.startByAddingCategory; font.family: Theme.fontFamily; color: Theme.secondaryText }
            Button { objectName: "categoriesEmptyAdd"; anchors.horizontalCenter: parent.horizontalCenter; highlighted: true; text: "+ " + S.addCategory; onClicked: page.openForm("") }
        }

        ListView {
            objectName: "categoriesList"
            anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
            visible: !categories.loading && categories.rows.length > 0
            clip: true
            model: categories.rows
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "categoryRow_" + index
                width: ListView.view.width
                height: 60
                color: hover.hovered ? "#E8F0FA" : modelData.background
                HoverHandler { id: hover }
                Row {
                    anchors.fill: parent
                    Item {
                        width: panel.cellWidth(0); height: parent.height
                        Rectangle {
                            anchors.centerIn: parent
                            width: 40; height: 40; radius: 8; clip: true
                            color: "#EEF2F6"; border.color: Theme.outline
                            Image { anchors.fill: parent; visible: row.modelData.image !== ""; source: row.modelData.image !== "" ? "file://" + row.modelData.image : ""; fillMode: Image.PreserveAspectCrop; asynchronous: true }
                            Text { anchors.centerIn: parent; visible: row.modelData.image === ""; text: "\u25A6"; color: Theme.secondaryText; font.pixelSize: 18 }
                        }
                    }
                    Text { width: panel.cellWidth(1); height: parent.height; leftPadding: 12; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; maximumLineCount: 1; text: row.modelData.name; font.family: Theme.fontFamily; font.weight: Font.DemiBold; color: Theme.bodyText }
                    Text { width: panel.cellWidth(2); height: parent.height; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight; text: row.modelData.nameEn; font.family: Theme.fontFamily; color: Theme.bodyText }
                    Item {
                        width: panel.cellWidth(3); height: parent.height
                        Rectangle {
                            objectName: "typeBadge_" + row.index
                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                            width: badgeText.implicitWidth + 20; height: 26; radius: 13
                            color: Qt.lighter(row.modelData.typeColor, 1.9)
                            border.color: row.modelData.typeColor
                            Text { id: badgeText; anchors.centerIn: parent; text: row.modelData.typeIcon + " " + row.modelData.typeLabel; color: row.modelData.typeColor; font.family: Theme.fontFamily; font.pixelSize: 12 }
                        }
                    }
                    Row {
                        width: panel.cellWidth(4); height: parent.height
                        spacing: 4
                        leftPadding: 8
                        ToolButton {
                            objectName: "editCategory_" + row.index
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\u270E"
                            ToolTip.visible: hovered; ToolTip.text: S.editCategory
                            onClicked: page.openForm(row.modelData.id)
                        }
                        ToolButton {
                            objectName: "deleteCategory_" + row.index
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\u2715"
                            palette.buttonText: "#C62828"
                            ToolTip.visible: hovered; ToolTip.text: S.deleteCategory
                            onClicked: page.askDelete(row.modelData)
                        }
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }
            }
        }
    }

    Paginator {
        id: pager
        objectName: "categoriesPaginator"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        visible: categories.showPaginator
        height: visible ? implicitHeight : 0
        page: categories.page
        pageCount: categories.pageCount
        total: categories.total
        pageSize: categories.pageSize
        onPageRequested: (p) => categories.choosePage(p)
    }

    CategoryFormDialog {
        id: categoryForm
        objectName: "categoryFormDialog"
        provider: page.provider
        onClosed: categories.loadData()
    }

    DeleteAlert {
        id: deleteAlert
        objectName: "categoriesDeleteAlert"
        property string categoryId: ""
        deleteAction: () => categories.deleteCategory(categoryId)
        onDone: categories.loadData()
    }
}
