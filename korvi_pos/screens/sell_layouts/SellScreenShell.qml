import QtQuick

// Picks the layout by the device's layout choice, read again whenever it changes.
Loader {
    id: shell
    property QtObject sell
    objectName: "sellShell"
    sourceComponent: sell && sell.isCategorized ? categorized : flat
    Component { id: categorized; CategorizedLayoutV2 { sell: shell.sell } }
    Component { id: flat; FlatLayoutV2 { sell: shell.sell } }
}
