import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import "qrc:/korvi_pos/ui_kit"

// The add-ons of one cart line: each tick goes on the line at once through the model's actions;
// Done closes. 650 wide, at most three quarters of the window high, at the window's foot.
Popup {
    id: sheet
    objectName: "addsPicker"
    signal finished(var answer)
    property var model
    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : 1280

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: 650
    height: Math.min(implicitHeight, (Overlay.overlay ? Overlay.overlay.height : 800) * 0.75)
    x: Overlay.overlay ? (Overlay.overlay.width - width) / 2 : 0
    y: Overlay.overlay ? Overlay.overlay.height - height : 0
    onClosed: finished(true)
    onOpened: doneButton.forceActiveFocus()
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 400; easing.type: Easing.OutCubic }
    }

    background: Rectangle { radius: 16; color: "white" }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 0
            spacing: 10
            Rectangle {
                implicitWidth: 40; implicitHeight: 40; radius: 10
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
                Text { anchors.centerIn: parent; text: "\u271A"; color: Theme.primary; font.pixelSize: 18 }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text { Layout.fillWidth: true; text: S.selectAdds; font.pixelSize: 18; font.bold: true; horizontalAlignment: Text.AlignLeft }
                Text { Layout.fillWidth: true; text: sheet.model.lineName; color: "#6B7280"; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
            }
            Rectangle {
                objectName: "adds.counter"
                visible: sheet.model.selectedCount > 0
                implicitWidth: counterText.implicitWidth + 20; implicitHeight: 28; radius: 14
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
                Text { id: counterText; anchors.centerIn: parent; text: sheet.model.selectedCount + " " + S.selected; color: Theme.primary; font.bold: true }
            }
            AbstractButton {
                objectName: "adds.searchToggle"
                implicitWidth: 40; implicitHeight: 40
                focusPolicy: Qt.NoFocus
                onClicked: sheet.model.toggleSearch()
                background: Rectangle { radius: 10; color: sheet.model.searchShown ? "#E0E7FF" : "transparent" }
                contentItem: Text { text: sheet.model.searchShown ? "\u2298" : "\u2315"; font.pixelSize: 20; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            }
        }
        RowLayout {
            objectName: "adds.summary"
            visible: sheet.model.summaryText !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 6
            Text { text: "\u2637"; color: "#6B7280" }
            Text { text: S.additionalCost; color: "#374151" }
            Item { Layout.fillWidth: true }
            Text { objectName: "adds.summaryText"; text: sheet.model.summaryText; font.bold: true; color: Theme.primary }
            RiyalGlyph { size: 12; color: Theme.primary }
        }
        TextField {
            id: search
            objectName: "adds.search"
            visible: sheet.model.searchShown
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            placeholderText: S.searchAdds
            text: sheet.model.query
            leftPadding: 36
            onTextEdited: sheet.model.setQuery(text)
            Text { anchors.left: parent.left; anchors.leftMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: "\u2315"; color: "#6B7280" }
            AbstractButton {
                objectName: "adds.searchClear"
                visible: search.text !== ""
                focusPolicy: Qt.NoFocus
                width: 32; height: 32
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                onClicked: sheet.model.clearAndHideSearch()
                contentItem: Text { text: "\u2715"; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: sheet.model.shown.length > 0 ? grid.contentHeight + 16 : 180

            Column {
                anchors.centerIn: parent
                width: parent.width - 40
                spacing: 8
                visible: sheet.model.shown.length === 0
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: sheet.model.hasAdds ? "\u2298" : "\u271A"; font.pixelSize: 36; color: "#9CA3AF" }
                Text {
                    objectName: "adds.empty"
                    width: parent.width; horizontalAlignment: Text.AlignHCenter; font.bold: true
                    text: sheet.model.hasAdds ? S.noSearchResults : S.noAddsAvailable
                }
                Text {
                    width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; color: "#6B7280"
                    text: sheet.model.hasAdds ? S.tryDifferentSearch : S.noAddsDescription
                }
                Button {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: sheet.model.hasAdds
                    text: S.clearSearch
                    onClicked: sheet.model.setQuery("")
                }
            }

            GridView {
                id: grid
                objectName: "adds.grid"
                anchors.fill: parent
                anchors.margins: 8
                clip: true
                readonly property int columns: sheet.model.columnsFor(sheet.windowWidth)
                cellWidth: width / columns
                cellHeight: cellWidth / 0.95
                model: sheet.model.shown
                ScrollBar.vertical: ScrollBar {}
                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    width: grid.cellWidth
                    height: grid.cellHeight
                    AbstractButton {
                        id: card
                        objectName: "adds.card." + cell.modelData.id
                        anchors.fill: parent
                        anchors.margins: 4
                        focusPolicy: Qt.NoFocus
                        scale: down ? 0.95 : 1
                        Behavior on scale { NumberAnimation { duration: 150 } }
                        onClicked: sheet.model.toggle(cell.modelData.id)
                        background: Rectangle {
                            radius: 12
                            color: cell.modelData.selected ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08) : "white"
                            border.width: cell.modelData.selected ? 2 : 1
                            border.color: cell.modelData.selected ? Theme.primary : "#E5E7EB"
                        }
                        contentItem: ColumnLayout {
                            spacing: 4
                            Rectangle {
                                Layout.fillWidth: true; Layout.fillHeight: true; Layout.margins: 6
                                radius: 8; color: "#F3F4F6"; clip: true
                                Image { id: picture; anchors.fill: parent; fillMode: Image.PreserveAspectCrop; source: cell.modelData.image ? "file:" + cell.modelData.image : ""; asynchronous: true }
                                Text { anchors.centerIn: parent; visible: picture.status !== Image.Ready; text: "\u2615"; font.pixelSize: 24; color: "#9CA3AF" }
                            }
                            Text {
                                Layout.fillWidth: true; Layout.leftMargin: 4; Layout.rightMargin: 4
                                text: cell.modelData.name; horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                                font.pixelSize: 12; font.bold: true
                                color: cell.modelData.selected ? Theme.primary : "#111827"
                            }
                            Row {
                                Layout.alignment: Qt.AlignHCenter; Layout.bottomMargin: 6
                                visible: cell.modelData.priceText !== ""
                                spacing: 3
                                Text { text: cell.modelData.priceText; font.pixelSize: 11; color: "#6B7280" }
                                RiyalGlyph { size: 10; color: "#6B7280"; anchors.verticalCenter: parent.verticalCenter }
                            }
                        }
                        Rectangle {
                            visible: cell.modelData.selected
                            width: 20; height: 20; radius: 10; color: Theme.primary
                            anchors.top: parent.top; anchors.right: parent.right; anchors.margins: 4
                            Text { anchors.centerIn: parent; text: "\u2713"; color: "white"; font.pixelSize: 12; font.bold: true }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.topMargin: 0
            spacing: 12
            Button {
                objectName: "adds.clearAll"
                visible: sheet.model.selectedCount > 0
                Layout.fillWidth: true
                text: S.clearAll
                palette.buttonText: "#DC2626"
                flat: true
                onClicked: sheet.model.clearAll()
            }
            Button {
                id: doneButton
                objectName: "adds.done"
                Layout.fillWidth: true
                text: "\u2713 " + S.done
                highlighted: true
                onClicked: sheet.close()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
}
