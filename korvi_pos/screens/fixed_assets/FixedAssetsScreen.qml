import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// Route "/fixed-assets": the register of one status, searched and paged 15 to a page. The asset
// detail and the asset form open as pages of this screen's own stack; the run, its history and
// the defaults are routes of their own. Rules are the FixedAssetsListState's.
FocusScope {
    id: screen
    objectName: "fixedAssetsScreen"
    readonly property QtObject provider: appProvider
    // Who opened the form: the detail page that reloads when it closes, or the register.
    property Item formOpener: null
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    FixedAssetsListState {
        id: register
        objectName: "fixedAssetsState"
        appProvider: screen.provider
    }

    opacity: 0
    NumberAnimation on opacity { from: 0; to: 1; duration: 600; easing.type: Easing.InOutQuad }
    Component.onCompleted: Qt.callLater(register.loadData)
    // Back from the run screen, whose run changed the accumulated depreciation.
    StackView.onActivated: register.returned()

    function openDetail(assetId) {
        pages.push(detailPage, {assetId: assetId})
    }
    function openForm(assetId, opener) {
        formOpener = opener
        pages.push(formPage, {assetId: assetId})
    }
    function closeDetail() {
        pages.pop()
        pages.currentItem.forceActiveFocus()
        register.loadData()
    }
    function closeForm(saved) {
        const opener = formOpener
        formOpener = null
        pages.pop()
        pages.currentItem.forceActiveFocus()
        if (opener) opener.reload()
        else if (saved) register.assetAdded()
    }

    StackView {
        id: pages
        objectName: "fixedAssetsPages"
        anchors.fill: parent
        focus: true
        initialItem: registerPage
    }

    Component {
        id: detailPage
        FixedAssetDetailScreen {
            id: detailItem
            onCloseRequested: screen.closeDetail()
            onEditRequested: (assetId) => screen.openForm(assetId, detailItem)
        }
    }

    Component {
        id: formPage
        FixedAssetFormScreen {
            onFinished: (saved) => screen.closeForm(saved)
        }
    }

    Component {
        id: registerPage
        FocusScope {
            id: page
            Keys.onEscapePressed: TitleBarSession.back()

            TitleBar {
                id: titleBar
                objectName: "fixedAssetsTitleBar"
                anchors { top: parent.top; left: parent.left; right: parent.right }
                name: S.fixedAssets
                showInfoStrip: true
                showLogout: false
                isPushedPage: true
            }

            RowLayout {
                id: toolbar
                anchors { top: titleBar.bottom; left: parent.left; right: parent.right; margins: 16 }
                spacing: 10
                TextField {
                    id: searchField
                    objectName: "fixedAssetsSearch"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    focus: true
                    placeholderText: S.search
                    font.family: Theme.fontFamily
                    onTextEdited: register.typeSearch(text)
                    Component.onCompleted: forceActiveFocus()
                }
                Row {
                    objectName: "statusToggle"
                    Layout.preferredHeight: 44
                    spacing: 0
                    ToggleChoice { objectName: "showActive"; label: S.active; selected: register.status === "active"; onTapped: register.chooseStatus("active") }
                    ToggleChoice { objectName: "showDisposed"; label: S.disposed; selected: register.status === "disposed"; onTapped: register.chooseStatus("disposed") }
                }
                ToolButton {
                    objectName: "fixedAssetsDefaultsButton"
                    visible: register.canWrite
                    Layout.preferredHeight: 44
                    text: "\u2699"
                    font.pixelSize: 20
                    ToolTip.visible: hovered
                    ToolTip.text: S.fixedAssetsDefaults
                    onClicked: router.push("/fixed-assets-defaults")
                }
                Button {
                    objectName: "runDepreciationButton"
                    visible: register.canWrite
                    Layout.preferredHeight: 44
                    text: "\u21BB " + S.runDepreciation
                    font.family: Theme.fontFamily
                    onClicked: { register.leavingForRun(); router.push("/depreciation-run") }
                }
                Button {
                    objectName: "runHistoryButton"
                    Layout.preferredHeight: 44
                    text: "\u231A " + S.depreciationRunHistory
                    font.family: Theme.fontFamily
                    onClicked: router.push("/depreciation-runs")
                }
                Button {
                    objectName: "addFixedAssetButton"
                    visible: register.canWrite
                    Layout.preferredHeight: 44
                    highlighted: true
                    text: "+ " + S.addFixedAsset
                    font.family: Theme.fontFamily
                    onClicked: screen.openForm("", null)
                }
            }

            Rectangle {
                id: panel
                anchors { top: toolbar.bottom; left: parent.left; right: parent.right; bottom: pager.top; margins: 16 }
                radius: 12; color: "white"; border.color: Theme.outline
                clip: true
                readonly property var flexes: [3, 2, 2, 2, 2, 2, 1]
                function cellWidth(column) { return (panel.width - 16) * flexes[column] / 14 }

                Row {
                    id: header
                    x: 8
                    height: 42
                    Repeater {
                        model: [S.name, S.category, S.acquisitionDate, S.acquisitionCost, S.accumDeprShort, S.netBookValue, S.actions]
                        delegate: Text {
                            required property var modelData
                            required property int index
                            width: panel.cellWidth(index); height: 42
                            leftPadding: 8; rightPadding: 8
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: Text.AlignLeft
                            text: modelData
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily; font.bold: true
                            color: Theme.primary
                        }
                    }
                }
                Rectangle { anchors.top: header.bottom; width: parent.width; height: 2; color: Theme.secondary }

                Column {
                    anchors.centerIn: parent
                    visible: register.loading
                    spacing: 8
                    BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: register.loading }
                    Text { text: S.loadingData; font.family: Theme.fontFamily; color: Theme.secondaryText }
                }

                Column {
                    objectName: "fixedAssetsEmpty"
                    anchors.centerIn: parent
                    visible: !register.loading && register.rows.length === 0
                    spacing: 8
                    Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u2692"; font.pixelSize: 40; color: Theme.secondaryText }
                    Text {
                        objectName: "fixedAssetsEmptyText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: register.loadError !== "" ? register.loadError : S.noFound(S.fixedAssets)
                        font.family: Theme.fontFamily
                        color: register.loadError !== "" ? "#C62828" : Theme.bodyText
                    }
                }

                ListView {
                    id: list
                    objectName: "fixedAssetsList"
                    anchors { top: header.bottom; topMargin: 2; left: parent.left; right: parent.right; bottom: parent.bottom }
                    visible: !register.loading && register.rows.length > 0
                    clip: true
                    model: register.rows
                    delegate: Rectangle {
                        id: assetRow
                        required property var modelData
                        required property int index
                        objectName: "assetRow_" + index
                        width: ListView.view.width
                        height: 52
                        color: hover.hovered ? "#EEF4FB" : (index % 2 ? "#FAFAFA" : "white")
                        HoverHandler { id: hover }
                        Row {
                            x: 8
                            height: parent.height
                            Text {
                                width: panel.cellWidth(0); height: parent.height
                                leftPadding: 8; rightPadding: 8
                                verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignLeft
                                text: assetRow.modelData.name
                                wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                                font.family: Theme.fontFamily; font.bold: true; color: Theme.bodyText
                            }
                            Item {
                                width: panel.cellWidth(1); height: parent.height
                                Rectangle {
                                    anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                                    width: Math.min(categoryText.implicitWidth + 16, parent.width - 16); height: 24; radius: 12
                                    color: Theme.primaryContainer; border.color: Theme.outline
                                    Text {
                                        id: categoryText
                                        anchors.centerIn: parent
                                        width: Math.min(implicitWidth, parent.width - 16)
                                        text: assetRow.modelData.category
                                        elide: Text.ElideRight; maximumLineCount: 1
                                        font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.bodyText
                                    }
                                }
                            }
                            Cell { width: panel.cellWidth(2); text: assetRow.modelData.acquired }
                            Cell { width: panel.cellWidth(3); text: assetRow.modelData.cost }
                            Cell { width: panel.cellWidth(4); text: assetRow.modelData.accumulated }
                            Cell {
                                objectName: "bookValue_" + assetRow.index
                                width: panel.cellWidth(5)
                                text: assetRow.modelData.bookValue
                                font.bold: true
                                color: screen.toneColor(assetRow.modelData.tone)
                            }
                            Item {
                                width: panel.cellWidth(6); height: parent.height
                                ToolButton {
                                    objectName: "viewAsset_" + assetRow.index
                                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                                    text: "\uD83D\uDC41"
                                    ToolTip.visible: hovered
                                    ToolTip.text: assetRow.modelData.name
                                    onClicked: screen.openDetail(register.rows[assetRow.index].id)
                                }
                            }
                        }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }
                    }
                }
            }

            Paginator {
                id: pager
                objectName: "fixedAssetsPaginator"
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
                visible: !register.loading && register.rows.length > 0
                height: visible ? implicitHeight : 0
                page: register.page
                pageCount: register.pageCount
                total: register.total
                pageSize: register.pageSize
                onPageRequested: (p) => register.choosePage(p)
            }
        }
    }

    function toneColor(tone) {
        return tone === "good" ? "#2E7D32" : tone === "low" ? "#EF6C00" : "#C62828"
    }

    component Cell: Text {
        height: parent.height
        leftPadding: 8; rightPadding: 8
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        color: Theme.bodyText
    }

    component ToggleChoice: Rectangle {
        id: choice
        property string label
        property bool selected
        signal tapped()
        width: choiceText.implicitWidth + 28; height: 44
        radius: 10
        color: selected ? Theme.primary : "white"
        border.color: selected ? Theme.primary : Theme.outline
        Accessible.role: Accessible.Button
        Accessible.name: label
        Text {
            id: choiceText
            anchors.centerIn: parent
            text: choice.label
            font.family: Theme.fontFamily; font.bold: choice.selected
            color: choice.selected ? "white" : Theme.bodyText
        }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: choice.tapped() }
    }
}
