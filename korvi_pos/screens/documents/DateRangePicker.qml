import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// A month calendar in a dialog: the first tap picks the first day, the second the last day.
// Days outside [firstDay, lastDay] take no taps. `picked` answers the range; Cancel answers nothing.
// With `singleDay` each tap picks the one day, answered as both ends.
Popup {
    id: picker
    property date firstDay: new Date(2000, 0, 1)
    property date lastDay: new Date()
    property var start: null
    property var end: null
    property int month: lastDay.getMonth()
    property int year: lastDay.getFullYear()
    property bool singleDay: false
    property string title: S.dateRange
    property color accent: Theme.primary
    signal picked(date start, date end)

    // "yyyy-MM-dd" (Latin digits) to a local day and back.
    function dayOf(iso) {
        const parts = iso.split("-");
        return parts.length === 3 ? new Date(parseInt(parts[0]), parseInt(parts[1]) - 1, parseInt(parts[2])) : null;
    }
    function isoOf(d) {
        return d.getFullYear() + "-" + String(d.getMonth() + 1).padStart(2, "0") + "-" + String(d.getDate()).padStart(2, "0");
    }

    function dayOnly(d) { return new Date(d.getFullYear(), d.getMonth(), d.getDate()); }
    function selectable(d) { return dayOnly(d) >= dayOnly(firstDay) && dayOnly(d) <= dayOnly(lastDay); }
    function inRange(d) {
        if (!start) return false;
        const t = dayOnly(d).getTime();
        const e = end ? end.getTime() : start.getTime();
        return t >= Math.min(start.getTime(), e) && t <= Math.max(start.getTime(), e);
    }
    function tap(d) {
        if (!selectable(d)) return;
        if (singleDay || !start || end) { start = dayOnly(d); end = null; }
        else end = dayOnly(d);
    }
    function show(from, to) {
        start = from ? dayOnly(from) : null;
        end = to ? dayOnly(to) : null;
        const shown = to ? to : lastDay;
        month = shown.getMonth();
        year = shown.getFullYear();
        open();
    }
    function step(delta) {
        const d = new Date(year, month + delta, 1);
        month = d.getMonth();
        year = d.getFullYear();
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(450, (Overlay.overlay ? Overlay.overlay.width : 500) - 40)
    height: Math.min(550, (Overlay.overlay ? Overlay.overlay.height : 600) - 40)
    padding: 16
    background: Rectangle { radius: 16; color: "white" }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: picker.title
            font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true
            color: Theme.bodyText
        }
        Text {
            Layout.fillWidth: true
            visible: !picker.singleDay
            text: S.pickRangeHint
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily; font.pixelSize: 12
            color: Theme.secondaryText
        }
        RowLayout {
            Layout.fillWidth: true
            ToolButton { objectName: "rangePreviousMonth"; text: Lang.rightToLeft ? "\u203A" : "\u2039"; onClicked: picker.step(-1) }
            Text {
                objectName: "rangeMonthTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: (picker.month + 1) + " / " + picker.year
                font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true
                color: Theme.bodyText
            }
            ToolButton { objectName: "rangeNextMonth"; text: Lang.rightToLeft ? "\u2039" : "\u203A"; onClicked: picker.step(1) }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            // The grid's order of days, named in the user's language.
            locale: grid.locale
            delegate: Text {
                required property int day
                required property int index
                objectName: "rangeWeekday_" + index
                text: Qt.locale(Lang.locale).dayName(day, Locale.ShortFormat)
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit; minimumPixelSize: 8
                font.family: Theme.fontFamily; font.pixelSize: 11
                color: Theme.secondaryText
            }
        }
        MonthGrid {
            id: grid
            objectName: "rangeGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            month: picker.month
            year: picker.year
            locale: Qt.locale("en_US")
            delegate: Rectangle {
                required property var model
                readonly property bool chosen: picker.inRange(model.date)
                readonly property bool usable: picker.selectable(model.date) && model.month === grid.month
                objectName: usable ? "rangeDay_" + model.day : ""
                radius: 6
                color: chosen && model.month === grid.month ? picker.accent : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: parent.model.day
                    font.family: Theme.fontFamily; font.pixelSize: 13
                    color: parent.chosen && parent.model.month === grid.month ? "white"
                         : (parent.usable ? Theme.bodyText : "#C9C9C9")
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: parent.usable
                    onClicked: picker.tap(parent.model.date)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            Button { objectName: "rangeCancel"; text: S.cancel; flat: true; onClicked: picker.close() }
            Button {
                objectName: "rangeConfirm"
                text: S.confirm
                enabled: picker.start !== null
                highlighted: true
                palette.highlight: picker.accent
                onClicked: {
                    const a = picker.start, b = picker.end ? picker.end : picker.start;
                    picker.close();
                    picker.picked(a, b);
                }
            }
        }
    }
}
