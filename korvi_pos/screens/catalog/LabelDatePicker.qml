import QtQuick
import QtQuick.Controls
import Korvi.Shared

// A month of days to pick one date from, between 2000-01-01 and 2100-01-01; answers
// "yyyy-MM-dd" through `picked`. Closing without a tap changes nothing. Its weeks start on
// Sunday under the days' names in the user's language, and run from the right in a
// right-to-left one.
Popup {
    id: picker
    signal picked(string iso)
    property int year: 2000
    property int month: 0  // 0-based
    readonly property int firstWeekday: new Date(year, month, 1).getDay()
    readonly property int daysInMonth: new Date(year, month + 1, 0).getDate()

    function openAt(iso) {
        const parts = iso.split("-");
        year = parseInt(parts[0]);
        month = parseInt(parts[1]) - 1;
        open();
    }
    function step(delta) {
        const m = year * 12 + month + delta;
        if (m < 2000 * 12 || m > 2100 * 12) return;
        year = Math.floor(m / 12);
        month = m % 12;
    }
    function iso(day) {
        return year + "-" + String(month + 1).padStart(2, "0") + "-" + String(day).padStart(2, "0");
    }

    modal: true
    focus: true
    padding: 12
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    background: Rectangle { radius: 12; color: "white"; border.color: Theme.outline }

    contentItem: Column {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 8
        Row {
            spacing: 8
            anchors.horizontalCenter: parent.horizontalCenter
            ToolButton { objectName: "datePicker.previous"; text: Lang.rightToLeft ? "\u203A" : "\u2039"; onClicked: picker.step(-1) }
            Text {
                width: 120
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: picker.year + "-" + String(picker.month + 1).padStart(2, "0")
                font.family: Theme.fontFamily; font.bold: true
            }
            ToolButton { objectName: "datePicker.next"; text: Lang.rightToLeft ? "\u2039" : "\u203A"; onClicked: picker.step(1) }
        }
        Grid {
            columns: 7
            spacing: 2
            Repeater {
                model: 7
                delegate: Text {
                    required property int index
                    objectName: "datePicker.weekday_" + index
                    width: 36; height: 20
                    text: Qt.locale(Lang.locale).dayName(index, Locale.ShortFormat)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.HorizontalFit; minimumPixelSize: 8
                    font.family: Theme.fontFamily; font.pixelSize: 11
                    color: Theme.secondaryText
                }
            }
            Repeater {
                model: picker.firstWeekday + picker.daysInMonth
                delegate: ToolButton {
                    required property int index
                    readonly property int day: index - picker.firstWeekday + 1
                    objectName: day > 0 ? "datePicker.day_" + day : ""
                    width: 36; height: 32
                    enabled: day > 0 && !(picker.year === 2100 && (picker.month > 0 || day > 1))
                    opacity: day > 0 ? 1 : 0
                    text: day > 0 ? day : ""
                    onClicked: { picker.picked(picker.iso(day)); picker.close(); }
                }
            }
        }
    }
}
