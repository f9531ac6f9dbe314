import QtQuick

// Route "/services": the services list.
CategoryItemsScreen {
    objectName: "servicesScreen"
    kind: "services"
}
