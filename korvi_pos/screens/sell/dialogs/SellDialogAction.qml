import QtQml

// A footer button of the sell dialog frame: without `available` it is inert, while `busy` it
// shows a spinner and cannot be pressed.
QtObject {
    property string label
    property string icon
    property bool available: true
    property bool busy: false
    signal triggered()
}
