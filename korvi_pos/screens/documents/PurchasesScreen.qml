import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Documents
import "../../ui_kit"
import "../dialogs"

// Route "/purchases": purchase invoices and returns, 12 to a page, with search, date range, type
// filter and order; each row opens its document and the purchase return.
Rectangle {
    id: screen
    objectName: "purchasesScreen"
    color: "#F6F4EF"
    opacity: 0
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    readonly property QtObject provider: appProvider
    property var rangeStart: null
    property var rangeEnd: null

    PurchasesListState {
        id: purchasesState
        objectName: "purchasesState"
        appProvider: screen.provider
        onMessageShown: screen.snack(message, "#E53935")
    }

    NumberAnimation on opacity { from: 0; to: 1; duration: 600; easing.type: Easing.InOutQuad; running: true }
    Component.onCompleted: search.forceActiveFocus()

    function snack(text, color) {
        snackText.text = text;
        snackBox.color = color;
        snackBox.visible = true;
        snackTimer.restart();
    }
    function viewInvoice(id) {
        const file = purchasesState.renderInvoice(id);
        if (file.length === 0) return;
        viewer.file = file;
        viewer.open();
    }
    function openReturn(id) {
        returnDialog.purchaseId = id;
        returnDialog.open();
    }
    function orderIndex() {
        const options = purchasesState.orderOptions;
        for (let i = 0; i < options.length; ++i) if (options[i].value === purchasesState.order) return i;
        return 0;
    }

    TitleBar {
        id: titleBar
        objectName: "purchasesTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.purchases
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    ColumnLayout {
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            TextField {
                id: search
                objectName: "purchasesSearch"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                placeholderText: "\u2315  " + S.search
                font.family: Theme.fontFamily
                selectByMouse: true
                onTextEdited: purchasesState.search = text
            }
            Button {
                objectName: "purchasesRange"
                Layout.preferredHeight: 48
                font.family: Theme.fontFamily
                text: "\u25A6  " + (purchasesState.hasRange ? purchasesState.rangeLabel : S.dateRange)
                onClicked: rangePicker.show(screen.rangeStart, screen.rangeEnd)
            }
            ToolButton {
                objectName: "purchasesClearRange"
                visible: purchasesState.hasRange
                Layout.preferredHeight: 48
                text: "\u2715"
                ToolTip.visible: hovered
                ToolTip.text: S.clearRange
                onClicked: { screen.rangeStart = null; screen.rangeEnd = null; purchasesState.clearRange(); }
            }
            ComboBox {
                objectName: "purchasesTypeFilter"
                Layout.preferredHeight: 48
                Layout.preferredWidth: 170
                font.family: Theme.fontFamily
                model: purchasesState.typeFilters.map(k => S[purchasesState.filterLabelKey(k)])
                currentIndex: purchasesState.typeFilters.indexOf(purchasesState.typeFilter)
                onActivated: (index) => purchasesState.typeFilter = purchasesState.typeFilters[index]
            }
            ComboBox {
                objectName: "purchasesOrder"
                Layout.preferredHeight: 48
                Layout.preferredWidth: 170
                font.family: Theme.fontFamily
                model: purchasesState.orderOptions.map(o => o.label)
                currentIndex: screen.orderIndex()
                onActivated: (index) => purchasesState.chooseOrder(purchasesState.orderOptions[index].value)
            }
        }

        KorviTable {
            id: table
            objectName: "purchasesTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            rows: purchasesState.rows
            rowKey: (r) => r.id
            loading: purchasesState.loading
            emptyIcon: "\u{1F6CD}"
            emptyTitle: S.noFound(S.purchases)
            onRowActivate: (record) => screen.viewInvoice(record.id)
            onSortRequested: (field, ascending) => purchasesState.sortBy(field, ascending)
            columns: [
                // Sorted in SQL over every purchase: the page shows the first page of the sorted whole.
                { title: S.invoiceNo, flex: 2, sortField: "invoiceNo", cell: invoiceCell },
                { title: S.supplier, flex: 3, sortField: "supplier", cell: supplierCell },
                { title: S.date, flex: 2, sortField: "date", cell: dateCell },
                { title: S.paymentMethod, flex: 2, sortField: "type", cell: typeCell },
                { title: S.total, flex: 2, numeric: true, sortField: "total", cell: totalCell },
                { title: S.tax, flex: 2, numeric: true, sortField: "tax", cell: taxCell },
                { title: S.discount, flex: 2, numeric: true, sortField: "discount", cell: discountCell },
                { title: S.user, flex: 2, sortField: "user", cell: userCell },
                { title: S.actions, width: 132, alignment: Text.AlignHCenter, cell: actionsCell }
            ]
        }

        Paginator {
            objectName: "purchasesPaginator"
            Layout.fillWidth: true
            visible: purchasesState.showPaginator
            page: purchasesState.page
            pageCount: purchasesState.pageCount
            total: purchasesState.total
            pageSize: 12
            onPageRequested: (page) => purchasesState.choosePage(page)
        }
    }

    Component {
        id: invoiceCell
        MonoCell { property var record; width: parent ? parent.width : 0; text: record ? "#" + record.invoiceNo : ""; size: 13; weight: Font.ExtraBold }
    }
    Component {
        id: supplierCell
        Text {
            property var record
            width: parent ? parent.width : 0
            text: record ? record.supplierName : ""
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily; font.pixelSize: 13; font.weight: Font.DemiBold
            color: Theme.bodyText
        }
    }
    Component {
        id: dateCell
        MonoCell { property var record; width: parent ? parent.width : 0; text: record ? record.date : ""; size: 12; color: "#5C6880" }
    }
    Component {
        id: typeCell
        Item {
            property var record
            width: parent ? parent.width : 0
            height: 24
            TypeChip {
                label: parent.record ? S[parent.record.typeLabelKey] : ""
                icon: parent.record ? parent.record.toneIcon : ""
                tone: parent.record ? parent.record.toneColor : "#5C6880"
            }
        }
    }
    Component {
        id: totalCell
        MoneyCell { property var record; amount: record ? record.totalText : ""; emphasised: true }
    }
    Component {
        id: taxCell
        MoneyCell { property var record; amount: record ? record.taxText : ""; tint: "#5C6880" }
    }
    Component {
        id: discountCell
        Item {
            property var record
            width: parent ? parent.width : 0
            height: 20
            MoneyCell { visible: parent.record && parent.record.hasDiscount; amount: parent.record ? parent.record.discountText : ""; tint: "#C2410C" }
            DashCell { visible: !(parent.record && parent.record.hasDiscount) }
        }
    }
    Component {
        id: userCell
        Text {
            property var record
            width: parent ? parent.width : 0
            text: record ? record.userName : ""
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily; font.pixelSize: 12
            color: "#5C6880"
        }
    }
    Component {
        id: actionsCell
        Item {
            id: actions
            property var record
            width: parent ? parent.width : 0
            height: 30
            Row {
                anchors.centerIn: parent
                spacing: 4
                Button {
                    objectName: actions.record ? "return_" + actions.record.invoiceNo : ""
                    height: 28
                    flat: true
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    text: S.returnToSupplier
                    palette.buttonText: "#B3261E"
                    background: Rectangle { radius: 6; color: "transparent"; border.color: "#B3261E" }
                    onClicked: screen.openReturn(actions.record.id)
                }
                ActionCell {
                    objectName: actions.record ? "view_" + actions.record.invoiceNo : ""
                    icon: "\u25C9"
                    tooltip: S.viewInvoice
                    onTriggered: screen.viewInvoice(actions.record.id)
                }
            }
        }
    }

    DateRangePicker {
        id: rangePicker
        objectName: "purchasesRangePicker"
        firstDay: purchasesState.firstSelectableDay()
        lastDay: purchasesState.lastSelectableDay()
        onPicked: (start, end) => {
            screen.rangeStart = start;
            screen.rangeEnd = end;
            purchasesState.setRangeDays(start.getFullYear(), start.getMonth() + 1, start.getDate(),
                                        end.getFullYear(), end.getMonth() + 1, end.getDate());
        }
    }

    ViewInvoice {
        id: viewer
        objectName: "purchasesViewer"
        printLabel: S.print
        printAction: () => purchasesState.printFile(viewer.file)
    }

    PurchaseReturnDialog {
        id: returnDialog
        onNotify: (text, isError) => screen.snack(text, isError ? "#E53935" : "#0E7C5A")
        onReturned: purchasesState.loadData()
    }

    Rectangle {
        id: snackBox
        objectName: "purchasesSnack"
        visible: false
        anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: 24 }
        width: Math.min(parent.width - 48, snackText.implicitWidth + 40)
        height: snackText.implicitHeight + 24
        radius: 10
        z: 10
        Text {
            id: snackText
            objectName: "purchasesSnackText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, snackBox.parent.width - 88)
            wrapMode: Text.Wrap
            color: "white"
            font.family: Theme.fontFamily; font.pixelSize: 13
        }
        Timer { id: snackTimer; interval: 8000; onTriggered: snackBox.visible = false }
    }
}
