import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// One unit row of the item form: unit, barcode, conversion, the price pair and the other prices.
// The row record (UnitVariationData) holds every text and rule.
Rectangle {
    id: rowBox
    property var row
    property int rowIndex: 0
    property var units: []
    property bool last: false
    property alias serialField: serial
    property alias priceField: price
    signal unitChosen(string unitId)
    signal remove()
    signal addUnit()
    signal finished()

    radius: 12
    color: "white"
    border.color: row && row.isPrim ? Theme.primary : Theme.outline
    border.width: row && row.isPrim ? 2 : 1
    implicitHeight: grid.implicitHeight + 24

    GridLayout {
        id: grid
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        columns: 2
        columnSpacing: 12; rowSpacing: 8

        RowLayout {
            Layout.columnSpan: 2
            Layout.fillWidth: true
            ComboBox {
                objectName: rowBox.objectName + ".unit"
                Layout.fillWidth: true
                model: rowBox.units
                textRole: "name"
                valueRole: "id"
                // Read again when the list arrives, not only when the row changes. A new list
                // can leave the box on another entry; the text shown is always the row's own unit.
                currentIndex: count > 0 && rowBox.row ? indexOfValue(rowBox.row.unitId) : -1
                displayText: rowBox.row && rowBox.row.unitName !== "" ? rowBox.row.unitName : S.unit
                onActivated: rowBox.unitChosen(currentValue)
                font.family: Theme.fontFamily
            }
            Button { objectName: rowBox.objectName + ".addUnit"; text: "+"; onClicked: rowBox.addUnit() }
            Rectangle {
                visible: !!rowBox.row && rowBox.row.isPrim
                implicitWidth: primText.implicitWidth + 16; implicitHeight: 26; radius: 13
                color: "#FFF4D6"
                Text { id: primText; anchors.centerIn: parent; text: "\u2605 " + S.primaryUnitBadge; font.family: Theme.fontFamily; color: "#8A6D00" }
            }
            ToolButton {
                objectName: rowBox.objectName + ".delete"
                visible: !!rowBox.row && !rowBox.row.isPrim
                text: "\u2715"
                ToolTip.visible: hovered; ToolTip.text: S.delete
                onClicked: rowBox.remove()
            }
        }
        Text {
            Layout.columnSpan: 2
            visible: !!rowBox.row && !!rowBox.row.errors.unit
            text: rowBox.row && rowBox.row.errors.unit ? rowBox.row.errors.unit : ""
            color: "#C62828"; font.pixelSize: 11
        }
        RowLayout {
            Layout.fillWidth: true
            CatalogField {
                id: serial
                objectName: rowBox.objectName + ".serial"
                Layout.fillWidth: true
                label: S.serialNo
                value: rowBox.row ? rowBox.row.serialNo : ""
                onEdited: (t) => rowBox.row.serialNo = t
                onAccepted: conversion.input.forceActiveFocus()
            }
            ToolButton {
                objectName: rowBox.objectName + ".generate"
                Layout.alignment: Qt.AlignBottom
                text: "\u21BB"
                ToolTip.visible: hovered; ToolTip.text: S.generateNew
                onClicked: rowBox.row.generateNewSerialNo()
            }
        }
        CatalogField {
            id: conversion
            objectName: rowBox.objectName + ".conversion"
            Layout.fillWidth: true
            label: S.conversionFactor
            readOnly: !!rowBox.row && rowBox.row.isPrim
            value: rowBox.row ? rowBox.row.conversion : ""
            error: rowBox.row && rowBox.row.errors.conversion ? rowBox.row.errors.conversion : ""
            onEdited: (t) => rowBox.row.conversion = t
            onAccepted: price.input.forceActiveFocus()
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                CatalogField {
                    id: price
                    objectName: rowBox.objectName + ".price"
                    amount: true
                    Layout.fillWidth: true
                    label: (rowBox.row && rowBox.row.withTax ? S.priceWithTax : S.priceWithoutTax) + " *"
                    value: rowBox.row ? rowBox.row.activePrice : ""
                    error: rowBox.row && rowBox.row.errors.price ? rowBox.row.errors.price : ""
                    onEdited: (t) => rowBox.row.activePrice = t
                    onAccepted: minPrice.input.forceActiveFocus()
                }
                Button {
                    objectName: rowBox.objectName + ".priceMode"
                    Layout.alignment: Qt.AlignBottom
                    text: "\u21C4 " + (rowBox.row && rowBox.row.withTax ? S.chipWithTax : S.chipWithoutTax)
                    focusPolicy: Qt.NoFocus
                    onClicked: rowBox.row.flipMode()
                }
            }
            Text {
                objectName: rowBox.objectName + ".priceHint"
                text: (rowBox.row && rowBox.row.withTax ? S.withoutTaxHint : S.withTaxHint) + ": " + (rowBox.row ? rowBox.row.hintPrice : "") + " \u0631.\u0633"
                color: Theme.secondaryText; font.family: Theme.fontFamily; font.pixelSize: 11
            }
        }
        RowLayout {
            Layout.fillWidth: true
            CatalogField {
                id: minPrice
                objectName: rowBox.objectName + ".minPrice"
                amount: true
                Layout.fillWidth: true
                label: S.minSellPrice
                value: rowBox.row ? rowBox.row.minSellPrice : ""
                error: rowBox.row && rowBox.row.errors.minSellPrice ? rowBox.row.errors.minSellPrice : ""
                onEdited: (t) => rowBox.row.minSellPrice = t
                onAccepted: purchase.input.forceActiveFocus()
            }
            CatalogField {
                id: purchase
                objectName: rowBox.objectName + ".purchase"
                amount: true
                Layout.fillWidth: true
                label: S.purchasePrice
                value: rowBox.row ? rowBox.row.purchasePrice : ""
                onEdited: (t) => rowBox.row.purchasePrice = t
                onAccepted: rowBox.finished()
            }
        }
    }
}
