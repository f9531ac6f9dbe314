import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// The scanner layout: the dark totals column, the search row with the customer chip, the cart.
ColumnLayout {
    id: layout
    objectName: "flatLayout"
    property QtObject sell
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 0
        CartSidePanel {
            Layout.fillHeight: true
            Layout.preferredWidth: 280
            sell: layout.sell
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 8
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                QuickSearch { Layout.fillWidth: true; Layout.preferredWidth: 3; sell: layout.sell; autofocus: true }
                CartCustomerChip { Layout.fillWidth: true; Layout.preferredWidth: 2; sell: layout.sell }
            }
            CartPanel {
                Layout.fillWidth: true
                Layout.fillHeight: true
                sell: layout.sell
                showCustomer: false
                showTotals: false
            }
        }
    }
    ActionSecondaryBar { Layout.fillWidth: true; sell: layout.sell }
    ActionBar { Layout.fillWidth: true; sell: layout.sell }
}
