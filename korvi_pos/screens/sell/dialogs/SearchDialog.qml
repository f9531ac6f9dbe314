import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import "qrc:/korvi_pos/ui_kit"

// Finds one item (or service) by part of its name or of its category's name; a tapped card is
// the answer. Enter searches at once, otherwise the search waits for a pause in typing.
SellDialogShell {
    id: dialog
    objectName: "searchDialog"
    property var model
    readonly property bool services: model.services

    function pick(index) {
        if (model.select(index)) accept(true);
    }

    title: services ? S.searchServices : S.searchItems
    subtitle: services ? S.findAndAddServices : ""
    icon: "\u2315"
    maxWidth: 600
    maxHeight: 700
    scrollable: false
    initialFocus: field
    Component.onCompleted: model.loadPreloaded()
    onOpened: slideIn.start()

    ColumnLayout {
        width: parent.width
        height: parent.height
        spacing: 12

        TextField {
            id: field
            objectName: "search.field"
            Layout.fillWidth: true
            placeholderText: dialog.services ? S.searchServicesHint : S.searchItemsHint
            leftPadding: 40
            rightPadding: 40
            transform: Translate { id: shift }
            // The field slides in from the side as the dialog opens.
            NumberAnimation { id: slideIn; target: shift; property: "x"; from: Lang.rightToLeft ? -40 : 40; to: 0; duration: 400; easing.type: Easing.OutCubic }
            onTextEdited: dialog.model.onSearchChanged(text)
            Keys.onReturnPressed: dialog.model.performSearch()
            Keys.onEnterPressed: dialog.model.performSearch()
            Keys.onDownPressed: if (results.count > 0) { results.currentIndex = 0; results.forceActiveFocus() }
            Text {
                visible: !dialog.model.loading
                anchors.left: parent.left; anchors.leftMargin: 12; anchors.verticalCenter: parent.verticalCenter
                text: dialog.services ? "\u2692" : "\u2315"
                color: "#6B7280"; font.pixelSize: 18
            }
            BusyIndicator {
                visible: dialog.model.loading; running: visible
                width: 22; height: 22
                anchors.left: parent.left; anchors.leftMargin: 8; anchors.verticalCenter: parent.verticalCenter
            }
            AbstractButton {
                objectName: "search.clear"
                visible: field.text !== ""
                focusPolicy: Qt.NoFocus
                width: 32; height: 32
                anchors.right: parent.right; anchors.rightMargin: 4; anchors.verticalCenter: parent.verticalCenter
                onClicked: { field.text = ""; dialog.model.clearSearch(); field.forceActiveFocus() }
                contentItem: Text { text: "\u2715"; color: "#6B7280"; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "search.empty"
                anchors.centerIn: parent
                width: parent.width - 40
                spacing: 8
                visible: results.count === 0 && !dialog.model.loading
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: dialog.model.searched ? "\u2298" : (dialog.services ? "\u2692" : "\u2315"); font.pixelSize: 40; color: "#9CA3AF" }
                Text {
                    width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; font.bold: true
                    text: dialog.model.searched ? (dialog.services ? S.noServicesFound : S.noItemsFound)
                                                : (dialog.services ? S.browseServices : S.startTypingToSearch)
                }
                Text {
                    width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; color: "#6B7280"
                    visible: text !== ""
                    text: dialog.model.searched ? (dialog.services ? S.tryDifferentServiceKeywords : S.tryDifferentKeywords)
                                                : (dialog.services ? S.searchOrBrowseHint : "")
                }
                Button {
                    objectName: "search.clearSearch"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: dialog.model.searched
                    text: S.clearSearch
                    onClicked: { field.text = ""; dialog.model.clearSearch(); field.forceActiveFocus() }
                }
            }

            ListView {
                id: results
                objectName: "search.results"
                anchors.fill: parent
                clip: true
                spacing: 6
                model: dialog.model.cards
                keyNavigationEnabled: true
                ScrollBar.vertical: ScrollBar {}
                Keys.onReturnPressed: dialog.pick(currentIndex)
                Keys.onEnterPressed: dialog.pick(currentIndex)
                delegate: AbstractButton {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: "search.card" + index
                    width: results.width
                    implicitHeight: 70
                    focusPolicy: Qt.NoFocus
                    onClicked: dialog.pick(index)
                    background: Rectangle {
                        radius: 10
                        color: card.down || (results.activeFocus && results.currentIndex === card.index) ? "#EFF6FF" : "#F9FAFB"
                        border.color: "#E5E7EB"
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        Rectangle {
                            Layout.leftMargin: 10
                            implicitWidth: 50; implicitHeight: 50; radius: 8; color: "#F3F4F6"; clip: true
                            Image { id: picture; anchors.fill: parent; fillMode: Image.PreserveAspectCrop; source: card.modelData.image ? "file:" + card.modelData.image : ""; asynchronous: true }
                            Text { anchors.centerIn: parent; visible: picture.status !== Image.Ready; text: dialog.services ? "\u2692" : "\u26DF"; font.pixelSize: 22; color: "#9CA3AF" }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text { objectName: "search.name" + card.index; Layout.fillWidth: true; text: card.modelData.nameHtml; textFormat: Text.RichText; font.pixelSize: 15; font.bold: true; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
                            Text { Layout.fillWidth: true; visible: card.modelData.categoryName !== ""; text: card.modelData.categoryName; font.pixelSize: 12; color: "#6B7280"; horizontalAlignment: Text.AlignLeft }
                            Text { Layout.fillWidth: true; visible: !dialog.services; text: "\u25A6 " + card.modelData.stockText; font.pixelSize: 12; color: "#6B7280"; horizontalAlignment: Text.AlignLeft }
                        }
                        ColumnLayout {
                            Layout.rightMargin: 12
                            visible: !dialog.services && card.modelData.priceText !== ""
                            spacing: 2
                            Row {
                                Layout.alignment: Qt.AlignRight
                                spacing: 4
                                Text { text: card.modelData.priceText; color: Theme.primary; font.bold: true }
                                RiyalGlyph { size: 12; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                            }
                            Text { Layout.alignment: Qt.AlignRight; visible: text !== ""; text: card.modelData.moreUnitsText; font.pixelSize: 11; color: "#6B7280" }
                        }
                        Text { Layout.rightMargin: 12; visible: dialog.services; text: "\u2295"; color: Theme.primary; font.pixelSize: 22 }
                    }
                }
            }
        }
    }
}
