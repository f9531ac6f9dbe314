import QtQuick

// Route "/adds": the add-ons list.
CategoryItemsScreen {
    objectName: "addsScreen"
    kind: "adds"
}
