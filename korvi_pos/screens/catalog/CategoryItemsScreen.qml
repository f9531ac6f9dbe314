import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Catalog
import "../../ui_kit"

// The add-ons ("adds") or the services ("services") of their special category, 12 to a page with
// search, order and the count; the kind's form adds and edits, the delete confirmation removes.
// Rules are the CategoryItemsListState's.
FocusScope {
    id: page
    property string kind: "adds"
    readonly property bool services: kind === "services"
    readonly property QtObject provider: appProvider
    // The confirmation's answer, given when the delete (checked on a worker) ends.
    property var pendingDelete: null
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true
    opacity: 0

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    CategoryItemsListState {
        id: items
        objectName: "categoryItemsState"
        appProvider: page.provider
        kind: page.kind
        onDeleteFinished: (deleted) => {
            const answer = page.pendingDelete;
            page.pendingDelete = null;
            if (answer) answer(deleted);
        }
    }

    NumberAnimation on opacity { id: fadeIn; running: false; from: 0; to: 1; duration: 600; easing.type: Easing.InOutQuad }
    Component.onCompleted: { items.start(); fadeIn.start(); searchField.forceActiveFocus(); }

    function openForm(itemId) { formLoader.item.openFor(itemId); }
    function askDelete(record) { deleteAlert.itemId = record.id; deleteAlert.itemName = record.name; deleteAlert.open(); }

    TitleBar {
        id: titleBar
        objectName: page.kind + "TitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: page.services ? S.services : S.adds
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
            objectName: page.kind + "Search"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            placeholderText: "\u2315 " + S.search
            font.family: Theme.fontFamily
            onTextEdited: items.search = text
            KeyNavigation.tab: orderBox
        }
        ComboBox {
            id: orderBox
            objectName: page.kind + "Order"
            Layout.preferredWidth: 170
            Layout.preferredHeight: 44
            model: items.orderOptions
            textRole: "label"
            valueRole: "value"
            font.family: Theme.fontFamily
            Component.onCompleted: currentIndex = indexOfValue(items.order)
            onActivated: items.chooseOrder(currentValue)
        }
        Rectangle {
            Layout.preferredHeight: 44
            Layout.preferredWidth: totalText.implicitWidth + 24
            radius: 10; color: "white"; border.color: Theme.outline
            Text { id: totalText; objectName: page.kind + "Total"; anchors.centerIn: parent; text: S.total + ": " + items.total; font.family: Theme.fontFamily }
        }
        Button {
            objectName: page.kind + "AddButton"
            Layout.preferredHeight: 44
            highlighted: true
            text: "+ " + (page.services ? S.addService : S.add)
            font.family: Theme.fontFamily
            onClicked: page.openForm("")
        }
    }

    Text {
        objectName: page.kind + "LoadError"
        visible: items.loadError !== ""
        anchors { top: controls.bottom; horizontalCenter: parent.horizontalCenter; topMargin: 2 }
        text: items.loadError
        color: "#B3261E"
        font.family: Theme.fontFamily
    }

    ItemLiteColumns {
        id: lite
        metric: page.services ? "taxPercent" : "price"
        editHandler: (record) => page.openForm(record.id)
        deleteHandler: (record) => page.askDelete(record)
    }

    KorviTable {
        id: table
        objectName: page.kind + "Table"
        anchors { top: controls.bottom; left: parent.left; right: parent.right; bottom: pager.top; margins: 16 }
        loading: items.loading
        rows: items.rows
        rowKey: (r) => r.key
        emptyIcon: page.services ? "\u2692" : "\u2295"
        emptyTitle: S.noData
        emptyAction: Component {
            Button { objectName: "emptyAdd"; text: "+ " + S.add; highlighted: true; onClicked: page.openForm("") }
        }
        columns: lite.columns
        onRowActivate: (record) => page.openForm(record.id)
    }

    Paginator {
        id: pager
        objectName: page.kind + "Paginator"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        visible: items.showPaginator
        height: visible ? implicitHeight : 0
        page: items.page
        pageCount: items.pageCount
        total: items.total
        pageSize: items.pageSize
        onPageRequested: (p) => items.choosePage(p)
    }

    Loader {
        id: formLoader
        sourceComponent: page.services ? serviceForm : addOnForm
    }
    Component {
        id: addOnForm
        AddOnFormDialog { objectName: "addOnFormDialog"; provider: page.provider; onSaved: items.loadData() }
    }
    Component {
        id: serviceForm
        ServiceFormDialog { objectName: "serviceFormDialog"; provider: page.provider; onSaved: items.loadData() }
    }

    DeleteAlert {
        id: deleteAlert
        objectName: page.kind + "DeleteAlert"
        property string itemId: ""
        deleteAction: () => new Promise((resolve) => { page.pendingDelete = resolve; items.deleteItem(itemId); })
        onDone: items.loadData()
    }
}
