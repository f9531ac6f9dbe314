import QtQuick
import QtQuick.Controls
import Korvi.Shared

// Opens the item search dialog; its chosen item lands in the active tab.
Button {
    property QtObject sell
    objectName: "findItemButton"
    focusPolicy: Qt.NoFocus
    height: 44
    text: "\u2315  " + S.findItem
    font.family: Theme.fontFamily
    font.pixelSize: 14
    onClicked: sell.searchItem()
}
