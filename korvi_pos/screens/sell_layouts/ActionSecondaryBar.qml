import QtQuick
import QtQuick.Layouts
import Korvi.Shared

// Services, price preview, a new product, and the reset of the tab.
RowLayout {
    id: bar
    objectName: "secondaryBar"
    property QtObject sell
    spacing: 8
    Layout.leftMargin: 8
    Layout.rightMargin: 8

    SecondaryButton {
        objectName: "servicesButton"
        label: S.services; hotkey: "Ctrl+S"; icon: "\u2692"
        onTapped: bar.sell.searchService()
    }
    SecondaryButton {
        objectName: "pricePreviewButton"
        label: S.pricePreview; hotkey: "F6"; icon: "\u2399"
        onTapped: bar.sell.pricePreview()
    }
    SecondaryButton {
        objectName: "addProductButton"
        label: S.addProduct; icon: "+"
        onTapped: bar.sell.addProduct()
    }
    RestaurantBar { sell: bar.sell }
    Item { Layout.fillWidth: true }
    SecondaryButton {
        objectName: "resetButton"
        label: S.reset; hotkey: "Ctrl+R"; icon: "\u21BA"
        accent: "#B3261E"
        enabled: bar.sell.canReset
        onTapped: bar.sell.resetTab()
    }
}
