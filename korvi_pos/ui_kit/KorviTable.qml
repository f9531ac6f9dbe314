import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit

// One page of records, sortable by the columns that give a sort key, moved through with the
// keys. Columns: {title, flex, width, numeric, alignment, sortKey(record) or sortField, text(record)
// or cell (a Component whose item gets `record`)}. A paged list sorts in its source: the columns
// name a `sortField`, the table shows the rows as given and asks with sortRequested(field,
// ascending) for the sorted whole's first page.
FocusScope {
    id: table
    property var columns: []
    property var rows: []
    property var rowKey: null
    property bool loading: false
    property string emptyIcon: "\u2630"
    property string emptyTitle: ""
    property string emptyMessage: ""
    property Component emptyAction: null
    readonly property real rowHeight: 46
    readonly property alias rules: tableRules
    readonly property var displayedRows: displayed()
    signal rowActivate(var record)
    signal sortRequested(string field, bool ascending)

    activeFocusOnTab: true

    KorviTableState {
        id: tableRules
        rowCount: table.displayedRows.length
        onActivated: (row) => table.rowActivate(table.displayedRows[row])
        onFocusedRowChanged: table.scrollToFocus()
        onSortChanged: {
            const c = tableRules.sortColumn;
            if (table.sortsInSource(c)) table.sortRequested(table.columns[c].sortField, tableRules.ascending);
        }
    }

    function sortsInSource(i) { return i >= 0 && i < columns.length && typeof columns[i].sortField === "string"; }
    function sortable(i) { return i >= 0 && i < columns.length && (typeof columns[i].sortKey === "function" || sortsInSource(i)); }
    function displayed() {
        const c = tableRules.sortColumn;
        if (!sortable(c) || sortsInSource(c)) return rows;
        const keys = rows.map(r => { const k = columns[c].sortKey(r); return k === undefined ? null : k; });
        return tableRules.sortedOrder(keys).map(i => rows[i]);
    }
    function fixedWidth() {
        let w = 0;
        for (const col of columns) if (col.width !== undefined && col.width !== null) w += col.width;
        return w;
    }
    function totalFlex() {
        let f = 0;
        for (const col of columns) if (col.width === undefined || col.width === null) f += (col.flex || 1);
        return f;
    }
    function columnWidth(i) {
        const col = columns[i];
        if (col.width !== undefined && col.width !== null) return col.width;
        return Math.max(0, frame.width - fixedWidth()) * (col.flex || 1) / Math.max(1, totalFlex());
    }
    function alignmentOf(col) {
        if (col.alignment !== undefined && col.alignment !== null) return col.alignment;
        return col.numeric ? Text.AlignRight : Text.AlignLeft;
    }
    function sortLabel(i) {
        if (!sortable(i)) return "";
        if (tableRules.sortColumn !== i) return "sortable";
        return tableRules.ascending ? "ascending" : "descending";
    }
    function scrollToFocus() {
        if (body.height <= 0 || tableRules.focusedRow < 0) return;
        scroller.to = tableRules.scrollTarget(tableRules.focusedRow, body.contentY, body.height, body.contentHeight);
        scroller.restart();
    }

    Keys.onPressed: (event) => { event.accepted = tableRules.handleKey(event.key, body.visible ? body.height : 0); }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 12
        clip: true
        color: "white"
        border.color: Theme.outline

        Row {
            id: header
            objectName: "tableHeader"
            width: parent.width
            height: 42
            Repeater {
                model: table.columns.length
                delegate: Rectangle {
                    id: headerCell
                    required property int index
                    readonly property var column: table.columns[index]
                    objectName: "header_" + index
                    width: table.columnWidth(index)
                    height: 42
                    color: Theme.primary
                    Accessible.role: table.sortable(index) ? Accessible.Button : Accessible.ColumnHeader
                    Accessible.name: table.sortable(index) ? column.title + ", " + table.sortLabel(index) : column.title
                    Row {
                        anchors.fill: parent
                        anchors.leftMargin: 12; anchors.rightMargin: 12
                        layoutDirection: headerCell.column.numeric ? Qt.RightToLeft : Qt.LeftToRight
                        spacing: 4
                        // Room for the sort arrow only where there is one; a long title takes a second line
                        // before it is cut.
                        Text {
                            id: headerTitle
                            objectName: "headerTitle_" + headerCell.index
                            // The one-line width from the metrics: a wrapping text's own implicit width follows its width.
                            width: Math.min(Math.ceil(titleMetrics.advanceWidth) + 1, parent.width - (table.sortable(headerCell.index) ? 20 : 0))
                            anchors.verticalCenter: parent.verticalCenter
                            text: headerCell.column.title
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            lineHeight: 0.9
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true
                            color: table.rules.sortColumn === headerCell.index ? Theme.secondary : "white"
                            TextMetrics { id: titleMetrics; font: headerTitle.font; text: headerTitle.text }
                        }
                        Text {
                            visible: table.sortable(headerCell.index)
                            anchors.verticalCenter: parent.verticalCenter
                            text: table.rules.sortColumn !== headerCell.index ? "\u21C5" : (table.rules.ascending ? "\u2191" : "\u2193")
                            color: table.rules.sortColumn === headerCell.index ? Theme.secondary : "white"
                            font.pixelSize: 13
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: table.sortable(headerCell.index)
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: table.rules.toggleSort(headerCell.index, true)
                    }
                }
            }
        }

        Item {
            id: area
            anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }

            Column {
                id: skeleton
                objectName: "tableSkeleton"
                visible: table.loading
                Repeater {
                    objectName: "skeletonRows"
                    model: table.loading ? tableRules.skeletonCount(area.height) : 0
                    delegate: Rectangle {
                        required property int index
                        width: area.width
                        height: table.rowHeight
                        color: index % 2 ? "#F7F7F7" : "white"
                        Row {
                            anchors.fill: parent
                            Repeater {
                                model: table.columns.length
                                delegate: Item {
                                    required property int index
                                    width: table.columnWidth(index)
                                    height: table.rowHeight
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        x: table.columns[index].numeric ? parent.width - width - 12 : 12
                                        width: (parent.width - 24) * (table.columns[index].numeric ? 0.5 : 0.7)
                                        height: 10; radius: 5
                                        color: "#E6E6E6"
                                    }
                                }
                            }
                        }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }
                    }
                }
            }

            KorviTableEmpty {
                objectName: "tableEmpty"
                anchors.centerIn: parent
                visible: !table.loading && table.displayedRows.length === 0
                icon: table.emptyIcon
                title: table.emptyTitle
                message: table.emptyMessage
                action: table.emptyAction
            }

            ListView {
                id: body
                objectName: "tableBody"
                anchors.fill: parent
                visible: !table.loading && table.displayedRows.length > 0
                clip: true
                model: table.displayedRows
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                NumberAnimation on contentY { id: scroller; running: false; duration: 140; easing.type: Easing.OutCubic }

                delegate: Rectangle {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "row_" + index
                    width: body.width
                    height: table.rowHeight
                    color: table.rules.focusedRow === index ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.06)
                         : (hover.containsMouse ? "#F2F2F2" : "white")
                    Rectangle {
                        visible: table.rules.focusedRow === row.index
                        width: 3; height: parent.height
                        color: Theme.secondary
                    }
                    // Above the row's own mouse area, so that buttons in cells take their clicks.
                    Row {
                        anchors.fill: parent
                        z: 1
                        Repeater {
                            model: table.columns.length
                            delegate: Item {
                                id: cellBox
                                required property int index
                                readonly property var column: table.columns[index]
                                width: table.columnWidth(index)
                                height: table.rowHeight
                                Text {
                                    visible: cellBox.column.cell === undefined
                                    anchors.fill: parent
                                    anchors.leftMargin: 12; anchors.rightMargin: 12
                                    verticalAlignment: Text.AlignVCenter
                                    horizontalAlignment: table.alignmentOf(cellBox.column)
                                    elide: Text.ElideRight
                                    text: visible && cellBox.column.text ? cellBox.column.text(row.modelData) : ""
                                    font.family: Theme.fontFamily; font.pixelSize: 13
                                    font.weight: cellBox.column.numeric ? Font.DemiBold : Font.Normal
                                    color: Theme.bodyText
                                }
                                Loader {
                                    active: cellBox.column.cell !== undefined
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: 12
                                    width: parent.width - 24
                                    sourceComponent: cellBox.column.cell
                                    onLoaded: item.record = Qt.binding(() => row.modelData)
                                }
                            }
                        }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }
                    MouseArea {
                        id: hover
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: { table.forceActiveFocus(); table.rules.focusedRow = row.index; }
                        onDoubleClicked: table.rowActivate(row.modelData)
                    }
                }
            }
        }
    }
}
