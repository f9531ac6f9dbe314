import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// The picker layout: the item column beside the cart, then the secondary and tender bars.
ColumnLayout {
    id: layout
    objectName: "categorizedLayout"
    property QtObject sell
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: 8
        spacing: 8
        ColumnLayout {
            objectName: "itemColumn"
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            Layout.fillWidth: true
            QuickSearch { Layout.fillWidth: true; sell: layout.sell; autofocus: false }
            CategoryBar { Layout.fillWidth: true; Layout.preferredHeight: 62; sell: layout.sell }
            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 12
                color: "white"
                border.color: "#E5E7EB"
                ItemGrid { anchors.fill: parent; sell: layout.sell }
            }
        }
        CartPanel {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            Layout.fillWidth: true
            sell: layout.sell
            showCustomer: true
            showTotals: true
        }
    }
    ActionSecondaryBar { Layout.fillWidth: true; sell: layout.sell }
    ActionBar { Layout.fillWidth: true; sell: layout.sell }
}
