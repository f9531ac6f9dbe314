import QtQuick
import Korvi.Shared
import Korvi.UiKit
import "../../ui_kit"

// Route "/pointsOfSales": a titled page with nothing on it yet; Back returns to the page beneath.
Rectangle {
    objectName: "pointsOfSalesScreen"
    color: "#F6F4EF"

    TitleBar {
        id: titleBar
        objectName: "pointsOfSalesTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.pointsOfSales
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    Row {
        objectName: "pointsOfSalesBody"
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 15 }
        Flow { width: parent.width * 5 / 7; height: parent.height }
        Column { width: parent.width * 2 / 7; height: parent.height }
    }
}
