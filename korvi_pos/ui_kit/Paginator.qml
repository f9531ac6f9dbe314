import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit

// The page bar under a paged list. Holds no state: the screen keeps the page and answers
// `pageRequested` by loading that page.
Item {
    id: bar
    property int page: 1
    property int pageCount: 0
    property int total: 0
    property int pageSize: 12
    signal pageRequested(int page)

    readonly property var summary: PaginatorLogic.summary(page, pageSize, total)
    readonly property var pageSlots: PaginatorLogic.slotsFor(page, pageCount)
    implicitHeight: Math.max(summaryText.implicitHeight, buttons.height) + 16

    Text {
        id: summaryText
        objectName: "paginatorSummary"
        anchors.left: parent.left
        anchors.right: buttons.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: S.showingEntries(bar.summary[0], bar.summary[1], bar.summary[2])
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: Theme.fontFamily; font.pixelSize: 13
        color: Theme.secondaryText
    }

    Flow {
        id: buttons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitRowWidth, bar.width * 0.7)
        spacing: 6
        readonly property real implicitRowWidth: (bar.pageSlots.length + 2) * 44 + 160

        PageStep {
            objectName: "previousPage"
            label: S.previous
            chevronFirst: true
            enabled: PaginatorLogic.canGoBack(bar.page)
            onTriggered: bar.pageRequested(bar.page - 1)
        }
        Repeater {
            model: bar.pageSlots
            delegate: Rectangle {
                required property int modelData
                readonly property bool current: modelData === bar.page
                objectName: modelData === 0 ? "pageEllipsis" : "page_" + modelData
                width: Math.max(38, label.implicitWidth + 16); height: 38; radius: 8
                color: modelData === 0 ? "transparent" : (current ? Theme.secondary : "white")
                border.color: modelData === 0 || current ? "transparent" : Theme.outline
                Accessible.role: Accessible.Button
                Accessible.name: modelData === 0 ? "\u2026" : String(modelData)
                Accessible.selected: current
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: parent.modelData === 0 ? "\u2026" : String(parent.modelData)
                    font.family: Theme.fontFamily; font.pixelSize: 13
                    font.bold: parent.current
                    color: parent.current ? "white" : Theme.bodyText
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: parent.modelData !== 0 && !parent.current
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: bar.pageRequested(parent.modelData)
                }
            }
        }
        PageStep {
            objectName: "nextPage"
            label: S.next
            chevronFirst: false
            enabled: PaginatorLogic.canGoForward(bar.page, bar.pageCount)
            onTriggered: bar.pageRequested(bar.page + 1)
        }
    }

    component PageStep: Rectangle {
        id: step
        property string label
        property bool chevronFirst
        signal triggered()
        width: stepRow.implicitWidth + 20; height: 38; radius: 8
        color: enabled ? "white" : "#F0F0F0"
        border.color: Theme.outline
        Accessible.role: Accessible.Button
        Accessible.name: label
        // Backwards points left in left-to-right languages and right in right-to-left ones, and
        // stands before the label in reading order; forwards the other way. Triangles, since
        // the angle quotes would be mirrored again in right-to-left text.
        readonly property bool chevronOnLeft: chevronFirst !== Lang.rightToLeft
        Row {
            id: stepRow
            anchors.centerIn: parent
            spacing: 4
            LayoutMirroring.enabled: false
            Text { visible: step.chevronOnLeft; text: "\u25C2"; font.pixelSize: 16; color: step.enabled ? Theme.bodyText : "#9E9E9E" }
            Text {
                text: step.label
                font.family: Theme.fontFamily; font.pixelSize: 13
                color: step.enabled ? Theme.bodyText : "#9E9E9E"
            }
            Text { visible: !step.chevronOnLeft; text: "\u25B8"; font.pixelSize: 16; color: step.enabled ? Theme.bodyText : "#9E9E9E" }
        }
        MouseArea {
            anchors.fill: parent
            enabled: step.enabled
            cursorShape: Qt.PointingHandCursor
            onClicked: step.triggered()
        }
    }
}
