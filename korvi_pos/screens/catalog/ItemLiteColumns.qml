import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Catalog

// The compact item columns of the add-ons and services lists, over rows made by
// ProductsListState.rowOf: picture, names, the metric ("price" or "taxPercent") and the edit and
// delete actions. Make one per table and take `columns`.
QtObject {
    id: lite
    property string metric: "price"
    property var editHandler: null
    property var deleteHandler: null

    readonly property var columns: [
        { title: "", width: 62, cell: imageCell },
        { title: S.name, flex: 3, text: r => r.name, sortKey: r => r.name.toLowerCase() },
        { title: S.nameEn, flex: 2, text: r => r.nameEn, sortKey: r => r.nameEnSort },
        lite.metric === "taxPercent"
            ? { title: S.taxPerc, flex: 1, numeric: true, text: r => r.taxText, sortKey: r => r.taxPerc }
            : { title: S.price, flex: 1, numeric: true, text: r => Lang.ltr(r.priceText), sortKey: r => r.price },
        { title: S.actions, width: 88, cell: actionsCell }
    ]

    property Component imageCell: Component {
        Rectangle {
            property var record
            width: 40; height: 40; radius: 8; clip: true
            color: "#EEF2F6"
            Image {
                anchors.fill: parent
                visible: !!record && record.image !== ""
                source: record && record.image !== "" ? "file://" + record.image : ""
                fillMode: Image.PreserveAspectCrop
            }
            Text {
                anchors.centerIn: parent
                visible: !record || record.image === ""
                text: lite.metric === "price" ? "\u2295" : "\u2692"
                color: Theme.secondaryText; font.pixelSize: 18
            }
        }
    }

    property Component actionsCell: Component {
        Row {
            property var record
            spacing: 4
            ToolButton {
                objectName: record ? "liteEdit_" + record.id : ""
                text: "\u270E"
                ToolTip.visible: hovered; ToolTip.text: S.edit
                onClicked: if (lite.editHandler) lite.editHandler(parent.record)
            }
            ToolButton {
                objectName: record ? "liteDelete_" + record.id : ""
                text: "\u2715"
                palette.buttonText: "#C62828"
                ToolTip.visible: hovered; ToolTip.text: S.delete
                onClicked: if (lite.deleteHandler) lite.deleteHandler(parent.record)
            }
        }
    }
}
