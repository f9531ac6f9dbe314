import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// The employees tab: salary accounts with their advances, searched, ordered and paged; added and
// edited through the employee form. Every rule is the EmployeesListState's.
FocusScope {
    id: page
    objectName: "employeesPage"
    readonly property QtObject provider: appProvider
    opacity: 0
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    EmployeesListState {
        id: list
        objectName: "employeesState"
        appProvider: page.provider
    }

    NumberAnimation on opacity { id: fadeIn; running: false; from: 0; to: 1; duration: 600; easing.type: Easing.InOutQuad }
    Component.onCompleted: { list.loadData(); fadeIn.start(); search.forceActiveFocus(); }

    RowLayout {
        id: controls
        anchors { top: parent.top; left: parent.left; right: parent.right }
        spacing: 12
        TextField {
            id: search
            objectName: "employeesSearch"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            placeholderText: "\u2315 " + S.search
            font.family: Theme.fontFamily
            onTextEdited: list.search = text
        }
        ComboBox {
            objectName: "employeesOrder"
            Layout.preferredHeight: 48
            Layout.preferredWidth: 210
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
            Text { id: totalText; objectName: "employeesTotal"; anchors.centerIn: parent; text: S.total + ": " + list.total; font.family: Theme.fontFamily }
        }
        Button {
            objectName: "addEmployeeButton"
            Layout.preferredHeight: 48
            highlighted: true
            text: "+ " + S.addEmployee
            font.family: Theme.fontFamily
            onClicked: employeeForm.openForAdd()
        }
    }

    KorviTable {
        id: table
        objectName: "employeesTable"
        anchors { top: controls.bottom; left: parent.left; right: parent.right; bottom: pager.top; topMargin: 12; bottomMargin: 8 }
        loading: list.loading
        rows: list.rows
        emptyIcon: "\u263A"
        emptyTitle: list.loadError !== "" ? list.loadError : S.noFound(S.employees)
        emptyMessage: S.startByAddingEmployee
        emptyAction: Component { Button { objectName: "employeesEmptyAdd"; text: "+ " + S.addEmployee; highlighted: true; onClicked: employeeForm.openForAdd() } }
        columns: [
            { title: S.idCardNo, flex: 2, text: r => r.idCardText },
            { title: S.name, flex: 3, text: r => r.name },
            { title: S.salary, flex: 2, numeric: true, text: r => r.salaryText },
            { title: S.balance, flex: 2, numeric: true, cell: balanceCell },
            { title: S.advance, flex: 2, numeric: true, cell: advanceCell },
            { title: S.advanceBalance, flex: 2, numeric: true, cell: advanceBalanceCell },
            { title: S.actions, width: 88, cell: editCell }
        ]
        onRowActivate: (record) => employeeForm.openForEdit(record.id)
    }

    // One cell per coloured column: a cell gets only its record.
    component AmountText: Text {
        property var record
        width: parent ? parent.width : 0
        // As the table's own numeric cells: the end of the cell, mirrored with the page.
        horizontalAlignment: Text.AlignRight
        font.family: Theme.fontFamily; font.pixelSize: 13; font.weight: Font.DemiBold
    }
    Component { id: balanceCell; AmountText { text: record ? record.balanceText : ""; color: record ? record.balanceColor : Theme.bodyText } }
    Component { id: advanceCell; AmountText { text: record ? record.advanceText : ""; color: record ? record.advanceColor : Theme.bodyText } }
    Component { id: advanceBalanceCell; AmountText { text: record ? record.advanceBalanceText : ""; color: record ? record.advanceBalanceColor : Theme.bodyText } }
    Component {
        id: editCell
        ToolButton {
            property var record
            objectName: record ? "editEmployee_" + record.id : ""
            text: "\u270E"
            focusPolicy: Qt.NoFocus
            ToolTip.visible: hovered; ToolTip.text: "Edit Employee"
            onClicked: employeeForm.openForEdit(record.id)
        }
    }

    Paginator {
        id: pager
        objectName: "employeesPaginator"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: list.showPaginator ? implicitHeight : 0
        visible: list.showPaginator
        page: list.page
        pageCount: list.pageCount
        total: list.total
        pageSize: list.pageSize
        onPageRequested: (p) => list.choosePage(p)
    }

    EmployeeFormDialog {
        id: employeeForm
        onSavedEmployee: list.loadData()
    }
}
