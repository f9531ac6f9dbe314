import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Catalog
import "../../ui_kit"

// Route "/units": units of measure 15 to a page, searched and sorted; the unit form adds and
// renames them. Rules are the UnitsListState's.
FocusScope {
    id: page
    objectName: "unitsScreen"
    readonly property QtObject provider: appProvider
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    UnitsListState {
        id: units
        objectName: "unitsState"
        appProvider: page.provider
    }

    Component.onCompleted: { units.loadData(); searchField.forceActiveFocus(); }

    TitleBar {
        id: titleBar
        objectName: "unitsTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.units
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    RowLayout {
        id: controls
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; margins: 16 }
        spacing: 12
        TextField {
            id: searchField
            objectName: "unitsSearch"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            placeholderText: S.search
            font.family: Theme.fontFamily
            onTextEdited: units.search = text
        }
        ComboBox {
            objectName: "unitsOrder"
            Layout.preferredWidth: 170
            Layout.preferredHeight: 44
            model: units.orderOptions
            textRole: "label"
            valueRole: "value"
            font.family: Theme.fontFamily
            Component.onCompleted: currentIndex = indexOfValue(units.order)
            onActivated: units.chooseOrder(currentValue)
        }
        Rectangle {
            Layout.preferredHeight: 44
            Layout.preferredWidth: totalText.implicitWidth + 24
            radius: 10; color: "white"; border.color: Theme.outline
            Text { id: totalText; objectName: "unitsTotal"; anchors.centerIn: parent; text: S.total + ": " + units.total; font.family: Theme.fontFamily }
        }
        Button {
            objectName: "addUnitButton"
            Layout.preferredHeight: 44
            highlighted: true
            text: "+ " + S.addUnit
            font.family: Theme.fontFamily
            onClicked: unitForm.openFor("")
        }
    }

    Rectangle {
        id: panel
        anchors { top: controls.bottom; left: parent.left; right: parent.right; bottom: pager.top; margins: 16 }
        radius: 12; color: "white"; border.color: Theme.outline
        clip: true

        Row {
            id: header
            width: parent.width
            height: 42
            readonly property var flexes: [3, 3, 2, 2]
            Repeater {
                model: [S.name, S.nameEn, S.usage, S.actions]
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    width: panel.width * header.flexes[index] / 10
                    height: 42
                    color: Theme.primary
                    Text { anchors { fill: parent; leftMargin: 12 } verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignLeft; text: modelData; color: "white"; font.family: Theme.fontFamily; font.bold: true }
                }
            }
        }

        Column {
            anchors.centerIn: parent
            visible: units.loading
            BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: units.loading }
            Text { text: S.loadingData; font.family: Theme.fontFamily; color: Theme.secondaryText }
        }

        Column {
            objectName: "unitsEmpty"
            anchors.centerIn: parent
            visible: !units.loading && units.rows.length === 0
            spacing: 8
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u2501"; font.pixelSize: 28; color: Theme.secondaryText }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: units.loadError !== "" ? units.loadError : S.noFound(S.units); font.family: Theme.fontFamily; color: Theme.bodyText }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.startByAddingUnit; font.family: Theme.fontFamily; color: Theme.secondaryText }
            Button { objectName: "unitsEmptyAdd"; anchors.horizontalCenter: parent.horizontalCenter; text: "+ " + S.addUnit; onClicked: unitForm.openFor("") }
        }

        ListView {
            objectName: "unitsList"
            anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
            visible: !units.loading && units.rows.length > 0
            clip: true
            model: units.rows
            delegate: Rectangle {
                id: unitRow
                required property var modelData
                required property int index
                objectName: "unitRow_" + index
                width: ListView.view.width
                height: 46
                color: hover.hovered ? "#EEF4FB" : (index % 2 ? "#FAFAFA" : "white")
                HoverHandler { id: hover }
                Row {
                    anchors.fill: parent
                    Text { width: panel.width * 0.3; height: parent.height; leftPadding: 12; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; text: "\u2501 " + unitRow.modelData.name; font.family: Theme.fontFamily; color: Theme.bodyText }
                    Text { width: panel.width * 0.3; height: parent.height; leftPadding: 12; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignLeft; text: unitRow.modelData.nameEn; font.family: Theme.fontFamily; color: Theme.bodyText }
                    Item {
                        width: panel.width * 0.2; height: parent.height
                        Rectangle { anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter } width: useText.implicitWidth + 16; height: 24; radius: 12; color: "#E7F5EC"
                            Text { id: useText; anchors.centerIn: parent; text: S.inUse; color: "#2E7D32"; font.family: Theme.fontFamily; font.pixelSize: 12 } }
                    }
                    Item {
                        width: panel.width * 0.2; height: parent.height
                        ToolButton {
                            objectName: "editUnit_" + unitRow.index
                            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                            text: "\u270E"
                            ToolTip.visible: hovered; ToolTip.text: S.updateUnit
                            onClicked: unitForm.openFor(unitRow.modelData.id)
                        }
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }
            }
        }
    }

    Paginator {
        id: pager
        objectName: "unitsPaginator"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        visible: !units.loading && units.rows.length > 0
        height: visible ? implicitHeight : 0
        page: units.page
        pageCount: units.pageCount
        total: units.total
        pageSize: units.pageSize
        onPageRequested: (p) => units.choosePage(p)
    }

    UnitFormDialog {
        id: unitForm
        objectName: "unitFormDialog"
        provider: page.provider
        onFinished: units.loadData()
    }
}
