import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Documents
import "../../ui_kit"
import "../dialogs"

// Route "/sales": the stored sales, 12 to a page, with search, date range, type filter and order;
// each row opens its document and, for a sale, the return and note dialogs; on a device with
// e-invoice credentials, each sale's e-invoice status and its report.
Rectangle {
    id: screen
    objectName: "salesScreen"
    color: "#F6F4EF"
    opacity: 0
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    property var rangeStart: null
    property var rangeEnd: null
    // The row the options were opened for.
    property string optionsSaleId: ""

    SalesListState {
        id: salesState
        objectName: "salesState"
        provider: appProvider
        onMessageShown: screen.snack(message, messageColor)
        onRetryConfirmationWanted: retryConfirm.open()
    }

    NumberAnimation on opacity { from: 0; to: 1; duration: 600; easing.type: Easing.InOutQuad; running: true }
    // The keyboard starts in the search box; Tab moves on to the filters and the table.
    Component.onCompleted: search.forceActiveFocus()

    function snack(text, color) {
        snackText.text = text;
        snackBox.color = color;
        snackBox.visible = true;
        snackTimer.restart();
    }
    function viewInvoice(id) {
        const file = salesState.renderInvoice(id);
        if (file.length === 0) return;
        viewer.file = file;
        viewer.open();
    }
    function openOptions(id) {
        optionsSaleId = id;
        chooser.open();
    }
    function onChoice(choice) {
        if (choice === "return") { returnDialog.saleId = optionsSaleId; returnDialog.open(); }
        else if (choice === "credit" || choice === "debit") {
            noteDialog.kind = choice;
            noteDialog.saleId = optionsSaleId;
            noteDialog.open();
        }
    }
    function openZatca(record) {
        if (record.buttonSuccess) {
            const m = salesState.zatcaMessages(record.id);
            messagesDialog.title = m.title;
            messagesDialog.body = m.body;
            messagesDialog.open();
        } else {
            salesState.reportZatca(record.id);
        }
    }
    function sortIndex() {
        const options = salesState.sortOptions;
        for (let i = 0; i < options.length; ++i) if (options[i].clause === salesState.sortOrder) return i;
        return -1;  // sorted by a column header
    }

    TitleBar {
        id: titleBar
        objectName: "salesTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.sales
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    ColumnLayout {
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        spacing: 12

        RowLayout {
            objectName: "salesFilterRow"
            Layout.fillWidth: true
            spacing: 10

            TextField {
                id: search
                objectName: "salesSearch"
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                Layout.preferredHeight: 48
                placeholderText: "\u2315  " + S.search
                font.family: Theme.fontFamily
                selectByMouse: true
                onTextEdited: salesState.searchText = text
            }
            Button {
                id: rangeButton
                objectName: "rangeButton"
                Layout.preferredHeight: 48
                font.family: Theme.fontFamily
                text: "\u25A6  " + (salesState.hasRange ? salesState.rangeLabel : S.dateRange)
                onClicked: rangePicker.show(screen.rangeStart, screen.rangeEnd)
            }
            ToolButton {
                objectName: "clearRange"
                visible: salesState.hasRange
                Layout.preferredHeight: 48
                text: "\u2715"
                ToolTip.visible: hovered
                ToolTip.text: S.clearRange
                Accessible.name: S.clearRange
                onClicked: { screen.rangeStart = null; screen.rangeEnd = null; salesState.clearRange(); }
            }
            ComboBox {
                id: typeBox
                objectName: "typeFilter"
                Layout.preferredHeight: 48
                Layout.preferredWidth: 170
                font.family: Theme.fontFamily
                model: salesState.typeFilters.map(k => S[salesState.filterLabelKey(k)])
                currentIndex: salesState.typeFilters.indexOf(salesState.typeFilter)
                onActivated: (index) => salesState.typeFilter = salesState.typeFilters[index]
            }
            Button {
                objectName: "retryFailed"
                visible: salesState.hasCredentials
                Layout.preferredHeight: 48
                font.family: Theme.fontFamily
                font.pixelSize: 13
                text: "\u21BA  " + S.retryFailedInvoices
                palette.buttonText: "#F57C00"
                background: Rectangle { radius: 8; color: "white"; border.color: "#FFB74D" }
                onClicked: salesState.checkRetryFailed()
            }
            ComboBox {
                id: sortBox
                objectName: "sortOrder"
                Layout.preferredHeight: 48
                Layout.preferredWidth: 170
                font.family: Theme.fontFamily
                model: salesState.sortOptions.map(o => S[o.labelKey])
                currentIndex: screen.sortIndex()
                onActivated: (index) => salesState.sortOrder = salesState.sortOptions[index].clause
            }
        }

        KorviTable {
            id: table
            objectName: "salesTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            rows: salesState.rows
            rowKey: (r) => r.id
            loading: salesState.loading
            emptyIcon: "\u2261"
            emptyTitle: S.noFound(S.sales)
            onRowActivate: (record) => screen.viewInvoice(record.id)
            // Sorted in SQL over every sale: the page shows the first page of the sorted whole.
            onSortRequested: (field, ascending) => salesState.sortBy(field, ascending)
            columns: {
                const cols = [
                    { title: S.invoiceNo, flex: 2, sortField: "invoiceNo", cell: invoiceCell },
                    { title: S.customer, flex: 3, sortField: "customer", cell: customerCell },
                    // As wide as a date and time in the cell's font, whatever the window's width.
                    { title: S.date, width: Math.ceil(dateMetrics.advanceWidth) + 30, sortField: "date", cell: dateCell },
                    { title: S.paymentMethod, flex: 2, sortField: "type", cell: typeCell }
                ];
                if (salesState.hasCredentials)
                    cols.push({ title: "ZATCA", flex: 1, width: 92, sortField: "zatcaStatus", cell: badgeCell });
                cols.push({ title: S.total, flex: 2, numeric: true, sortField: "total", cell: totalCell });
                cols.push({ title: S.tax, flex: 2, numeric: true, sortField: "tax", cell: taxCell });
                cols.push({ title: S.discount, flex: 2, numeric: true, sortField: "discount", cell: discountCell });
                cols.push({ title: S.user, flex: 2, sortField: "user", cell: userCell });
                cols.push({ title: S.actions, flex: 1, width: salesState.actionsWidth, alignment: Text.AlignHCenter, cell: actionsCell });
                return cols;
            }
        }

        Paginator {
            objectName: "salesPaginator"
            Layout.fillWidth: true
            visible: salesState.showPaginator
            page: salesState.currentPage
            pageCount: salesState.pageCount
            total: salesState.totalCount
            pageSize: 12
            onPageRequested: (page) => salesState.setPage(page)
        }
    }

    Component {
        id: invoiceCell
        MonoCell { property var record; width: parent ? parent.width : 0; text: record ? "#" + record.invoiceNo : ""; size: 13; weight: Font.ExtraBold }
    }
    Component {
        id: customerCell
        Text {
            property var record
            width: parent ? parent.width : 0
            text: record ? (record.customerName.length ? record.customerName : S.cashCustomer) : ""
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily; font.pixelSize: 13; font.weight: Font.DemiBold
            color: Theme.bodyText
        }
    }
    TextMetrics {
        id: dateMetrics
        font.family: Theme.fontFamily; font.pixelSize: 12; font.weight: Font.DemiBold
        text: "0000-00-00  00:00"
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
        id: badgeCell
        Item {
            property var record
            width: parent ? parent.width : 0
            height: 20
            // The chip may use the cell's padding: the column is only 92 wide.
            ZatcaBadge {
                x: -8
                maxWidth: parent.width + 16
                label: parent.record ? S[parent.record.badgeLabelKey] : ""
                icon: parent.record ? parent.record.badgeIcon : ""
                tone: parent.record ? parent.record.badgeColor : "#5C6880"
                hint: parent.record && parent.record.qrSourceKey ? S[parent.record.qrSourceKey] : ""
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
                spacing: 2
                // The options' place stays taken on returns and notes, so the other actions line up.
                Item {
                    width: 28; height: 28
                    ActionCell {
                        objectName: actions.record ? "options_" + actions.record.invoiceNo : ""
                        visible: actions.record && actions.record.canOptions
                        icon: "\u21E5"
                        tooltip: S.invoiceOptions
                        onTriggered: screen.openOptions(actions.record.id)
                    }
                }
                ActionCell {
                    objectName: actions.record ? "view_" + actions.record.invoiceNo : ""
                    icon: "\u25C9"
                    tooltip: S.viewInvoice
                    onTriggered: screen.viewInvoice(actions.record.id)
                }
                ZatcaRetryButton {
                    objectName: actions.record ? "zatca_" + actions.record.invoiceNo : ""
                    visible: salesState.hasCredentials
                    icon: actions.record ? actions.record.buttonIcon : ""
                    tooltip: actions.record ? S[actions.record.buttonTooltipKey] : ""
                    tint: actions.record ? actions.record.buttonColor : "#011539"
                    busy: actions.record ? actions.record.reporting : false
                    onTriggered: screen.openZatca(actions.record)
                }
            }
        }
    }

    DateRangePicker {
        id: rangePicker
        objectName: "rangePicker"
        firstDay: salesState.firstSelectableDay()
        lastDay: salesState.lastSelectableDay()
        onPicked: (start, end) => {
            screen.rangeStart = start;
            screen.rangeEnd = end;
            salesState.setRangeDays(start.getFullYear(), start.getMonth() + 1, start.getDate(),
                                    end.getFullYear(), end.getMonth() + 1, end.getDate());
        }
    }

    ViewInvoice {
        id: viewer
        objectName: "salesViewer"
        printLabel: S.print
        printAction: () => salesState.printFile(viewer.file)
    }

    CreditDebitReturnOption {
        id: chooser
        objectName: "documentChooser"
        onChosen: (choice) => screen.onChoice(choice)
    }

    SaleReturnDialog {
        id: returnDialog
        objectName: "saleReturnDialog"
        onNotify: (text, isError) => screen.snack(text, isError ? "#E53935" : "#0E7C5A")
        onReturned: salesState.loadData()
    }

    PriceNoteDialog {
        id: noteDialog
        objectName: "priceNoteDialog"
        onNotify: (text, isError) => screen.snack(text, isError ? "#E53935" : "#0E7C5A")
        onNoted: salesState.loadData()
    }

    Popup {
        id: messagesDialog
        objectName: "zatcaMessagesDialog"
        property string title: ""
        property string body: ""
        modal: true
        focus: true
        anchors.centerIn: Overlay.overlay
        padding: 20
        background: Rectangle { radius: 14; color: "white" }
        contentItem: ColumnLayout {
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true
            spacing: 12
            Text {
                objectName: "zatcaMessagesTitle"
                text: messagesDialog.title
                font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true
                color: Theme.bodyText
            }
            TextEdit {
                objectName: "zatcaMessagesBody"
                Layout.preferredWidth: 450
                text: messagesDialog.body
                readOnly: true
                selectByMouse: true
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily; font.pixelSize: 13
            }
            Button {
                objectName: "zatcaMessagesClose"
                Layout.alignment: Qt.AlignRight
                text: S.close
                onClicked: messagesDialog.close()
            }
        }
    }

    Popup {
        id: retryConfirm
        objectName: "retryConfirmDialog"
        modal: true
        focus: true
        anchors.centerIn: Overlay.overlay
        padding: 20
        background: Rectangle { radius: 14; color: "white" }
        contentItem: ColumnLayout {
            spacing: 12
            Text {
                text: S.retryFailedInvoices
                font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true
                color: Theme.bodyText
            }
            Text {
                Layout.preferredWidth: 460
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily; font.pixelSize: 13
                color: Theme.bodyText
                text: "سيتم إعادة إرسال جميع الفواتير التي فشلت مع ZATCA (حالة ERROR). الفواتير المقبولة مع تنبيهات (WARNING) لن يتم المساس بها.\n\nAll sales stuck in ZATCA ERROR will be re-submitted with the current build's XML. WARNING sales (already on file with ZATCA) are not touched."
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button { objectName: "retryCancel"; text: S.cancel; flat: true; onClicked: retryConfirm.close() }
                Button {
                    objectName: "retryConfirm"
                    text: S.confirm
                    highlighted: true
                    onClicked: { retryConfirm.close(); salesState.retryFailed(); }
                }
            }
        }
    }

    Rectangle {
        id: snackBox
        objectName: "salesSnack"
        visible: false
        anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: 24 }
        width: Math.min(parent.width - 48, snackText.implicitWidth + 40)
        height: snackText.implicitHeight + 24
        radius: 10
        z: 10
        Text {
            id: snackText
            objectName: "salesSnackText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, snackBox.parent.width - 88)
            wrapMode: Text.Wrap
            color: "white"
            font.family: Theme.fontFamily; font.pixelSize: 13
        }
        Timer { id: snackTimer; interval: 6000; onTriggered: snackBox.visible = false }
    }
}
