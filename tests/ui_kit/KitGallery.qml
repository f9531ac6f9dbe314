import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import "qrc:/korvi_pos/ui_kit"
import "qrc:/korvi_shared/views"

// The kit's views on one page, for looking at them in both directions (tests only).
Item {
    width: 1280; height: 800
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    TitleBar { id: bar; anchors { top: parent.top; left: parent.left; right: parent.right }
               name: S.sales; showInfoStrip: true; showLogout: true; isPushedPage: true }

    SidebarShell {
        anchors { top: bar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        title: S.reports
        icon: "\u2630"
        items: [{icon: "\u25A6", label: S.sales}, {icon: "\u25A4", label: S.print}]
        selectedIndex: 0

        Column {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12
            Row {
                spacing: 16
                DynamicSearchableDropdown {
                    width: 300; height: 48
                    hintText: S.search
                    items: ["الراجحي", "Al Safi", "Almarai"]
                    filter: (t, items) => items.filter(i => i.toLowerCase().indexOf(t.toLowerCase()) >= 0)
                }
                AccountAutocompletePicker {
                    width: 300
                    accounts: [{id: "1", accountNo: "1101", name: "الصندوق", subType: "budget", balance: 250}]
                    showBalance: true
                }
                Row {
                    spacing: 4
                    anchors.verticalCenter: parent.verticalCenter
                    Text { text: "1,250.00"; font.pixelSize: 16; anchors.verticalCenter: parent.verticalCenter }
                    RiyalGlyph { size: 14; color: "black"; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: "-35.00"; color: "#D32F2F"; font.pixelSize: 16; anchors.verticalCenter: parent.verticalCenter }
                    RiyalGlyph { size: 14; color: "#D32F2F"; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            KorviTable {
                width: parent.width; height: 380
                rows: [{no: "000000012", name: "عميل نقدي", total: 1150.5}, {no: "000000013", name: "Walk-in", total: 87},
                       {no: "000000014", name: "مؤسسة الصفا", total: 23000}]
                columns: [{title: "#", width: 120, numeric: true, text: r => r.no, sortKey: r => r.no},
                          {title: S.name, flex: 2, text: r => r.name, sortKey: r => r.name},
                          {title: S.total, flex: 1, numeric: true, text: r => r.total.toFixed(2), sortKey: r => r.total}]
            }
            Paginator { width: parent.width; page: 2; pageCount: 20; total: 233; pageSize: 12 }
        }
    }
}
