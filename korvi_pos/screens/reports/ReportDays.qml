import QtQuick
import QtQuick.Controls
import Korvi.Shared
import "../../ui_kit"
import "../documents"

// The period card of a report form: the start and finish days side by side, each opening the
// calendar for one day; an empty field says it is required once the user tried to generate.
Rectangle {
    id: card
    property var form: null
    property string title: ""
    property color accent: "#2E7D32"
    property bool validated: false
    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: "white"
    border.color: Theme.outline

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 12
        Text { text: card.title; font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true; width: parent.width; horizontalAlignment: Text.AlignLeft }
        Row {
            width: parent.width
            spacing: 12
            Repeater {
                model: [{ start: true, label: S.startTime }, { start: false, label: S.finishTime }]
                delegate: Column {
                    id: fieldColumn
                    required property var modelData
                    required property int index
                    width: (parent.width - 12) / 2
                    spacing: 4
                    readonly property string dayText: card.form ? (modelData.start ? card.form.startDayText : card.form.endDayText) : ""
                    Rectangle {
                        objectName: fieldColumn.modelData.start ? "startDayField" : "endDayField"
                        width: parent.width
                        height: 52
                        radius: 10
                        color: fieldColumn.dayText !== "" ? Qt.tint("white", Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.12)) : "#F3F4F6"
                        border.color: fieldColumn.dayText !== "" ? card.accent : "#9CA3AF"
                        activeFocusOnTab: true
                        Keys.onReturnPressed: card.pick(fieldColumn.modelData.start)
                        Column {
                            anchors { left: parent.left; right: parent.right; margins: 12; verticalCenter: parent.verticalCenter }
                            Text { text: fieldColumn.modelData.label; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText; width: parent.width; horizontalAlignment: Text.AlignLeft }
                            Text {
                                text: fieldColumn.dayText !== "" ? Lang.ltr(fieldColumn.dayText) : "\u2014"
                                font.family: Theme.fontFamily; font.pixelSize: 16
                                color: fieldColumn.dayText !== "" ? card.accent : "#6B7280"
                                width: parent.width; horizontalAlignment: Text.AlignLeft
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: card.pick(fieldColumn.modelData.start) }
                    }
                    Text {
                        visible: card.validated && fieldColumn.dayText === ""
                        text: S.fieldRequired
                        color: "#C62828"
                        font.family: Theme.fontFamily; font.pixelSize: 12
                    }
                }
            }
        }
    }

    property bool pickingStart: true
    function pick(start) {
        pickingStart = start
        const current = start ? card.form.startDayText : card.form.endDayText
        const day = dayPicker.dayOf(current !== "" ? current : card.form.latestDay)
        dayPicker.show(day, day)
    }

    DateRangePicker {
        id: dayPicker
        objectName: "reportDayPicker"
        singleDay: true
        title: card.pickingStart ? S.startTime : S.finishTime
        accent: card.accent
        firstDay: card.form ? dayPicker.dayOf(card.form.earliestDay) : new Date(2000, 0, 1)
        lastDay: card.form ? dayPicker.dayOf(card.form.latestDay) : new Date()
        onPicked: (start, end) => card.form.pickDay(card.pickingStart, dayPicker.isoOf(start))
    }
}
