import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// The customers or the suppliers (`kind`): the control account's direct children a page at a
// time, searched, ordered and counted; added and edited through the account form, deleted
// through the confirmation (a refusal says why). Every rule is the PartnerAccountsState's.
FocusScope {
    id: page
    property string kind: "customers"
    readonly property QtObject provider: appProvider
    readonly property bool suppliers: kind === "suppliers"
    readonly property alias partners: list
    opacity: 0

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    PartnerAccountsState {
        id: list
        objectName: "partnersState"
        appProvider: page.provider
        kind: page.kind
    }

    NumberAnimation on opacity { id: fadeIn; running: false; from: 0; to: 1; duration: 600; easing.type: Easing.InOutQuad }
    Component.onCompleted: { list.loadData(); fadeIn.start(); searchField.forceActiveFocus(); }

    function addAccount() { if (list.hasControl) accountForm.openForAdd(list.controlAccountId); }
    function editAccount(record) { if (list.hasControl) accountForm.openForEdit(list.controlAccountId, record.id); }
    function askDelete(record) {
        deleteAlert.accountId = record.id;
        deleteAlert.itemName = record.name;
        deleteAlert.open();
    }

    TitleBar {
        id: titleBar
        objectName: "partnersTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: list.title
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
            objectName: "partnersSearch"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            placeholderText: "\u2315 " + S.search
            font.family: Theme.fontFamily
            onTextEdited: list.search = text
            Keys.onDownPressed: table.forceActiveFocus()
            KeyNavigation.tab: orderBox
        }
        ComboBox {
            id: orderBox
            objectName: "partnersOrder"
            Layout.preferredHeight: 48
            Layout.preferredWidth: 190
            model: list.orderOptions
            textRole: "label"
            valueRole: "value"
            font.family: Theme.fontFamily
            Component.onCompleted: currentIndex = indexOfValue(list.order)
            onActivated: list.chooseOrder(currentValue)
        }
        Rectangle {
            Layout.preferredHeight: 48
            Layout.preferredWidth: totalText.implicitWidth + 24
            radius: 10; color: "white"; border.color: Theme.outline
            Text {
                id: totalText
                objectName: "partnersTotal"
                anchors.centerIn: parent
                text: S.total + ": " + list.total
                font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.bodyText
            }
        }
        Button {
            objectName: "partnersAdd"
            visible: list.hasControl
            Layout.preferredHeight: 48
            text: (page.suppliers ? "\u25A4 " : "\u263A+ ") + list.addText
            highlighted: true
            font.family: Theme.fontFamily
            onClicked: page.addAccount()
        }
    }

    Text {
        objectName: "partnersLoadError"
        visible: list.loadError !== ""
        anchors { top: controls.bottom; horizontalCenter: parent.horizontalCenter; topMargin: 2 }
        text: list.loadError
        color: "#B3261E"
        font.family: Theme.fontFamily
    }

    AccountTable {
        id: table
        objectName: "partnersTable"
        anchors { top: controls.bottom; left: parent.left; right: parent.right; bottom: pager.top; margins: 16 }
        loading: list.loading
        rows: list.rows
        rowKey: "key"
        specs: list.columns
        onSortRequested: (field, ascending) => list.sortBy(field, ascending)
        emptyIcon: page.suppliers ? "\u26DF" : "\u263A\u263A"
        emptyTitle: list.loadError !== "" ? list.loadError : (page.suppliers ? S.noSuppliersFound : S.noCustomersFound)
        emptyMessage: page.suppliers ? S.startByAddingSupplier : S.startByAddingCustomer
        emptyAction: list.hasControl ? emptyAdd : null
        onRowActivate: (record) => page.editAccount(record)
        onEditRequested: (record) => page.editAccount(record)
        onDeleteRequested: (record) => page.askDelete(record)
    }

    Component {
        id: emptyAdd
        Button { objectName: "partnersEmptyAdd"; text: "+ " + S.add; highlighted: true; onClicked: page.addAccount() }
    }

    Paginator {
        id: pager
        objectName: "partnersPaginator"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        height: list.showPaginator ? implicitHeight : 0
        visible: list.showPaginator
        page: list.page
        pageCount: list.pageCount
        total: list.total
        pageSize: list.pageSize
        onPageRequested: (p) => list.choosePage(p)
    }

    AccountFormDialog {
        id: accountForm
        provider: page.provider
        // Whatever the form answers, the page is read again.
        onClosedWith: list.loadData()
    }

    DeleteAlert {
        id: deleteAlert
        objectName: "partnersDeleteAlert"
        property string accountId: ""
        deleteAction: () => list.deleteAccount(accountId)
        refusalText: () => list.deleteRefusal()
        onDone: (deleted) => {
            if (!deleted && list.deleteRefusal().length > 0 && typeof messageBar !== "undefined" && messageBar)
                messageBar.show(list.deleteRefusal(), "error", 5000, "#C62828");
            list.loadData();
        }
    }
}
