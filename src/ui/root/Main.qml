import QtQuick
import QtQuick.Controls
import QtQuick.Window

// The application frame: the window's colours follow the theme in force; the start-up spinner
// shows until the saved state has been read.
Window {
    id: window

    required property var root
    readonly property var appState: root.appState

    visible: false
    title: "JEL Player"
    color: root.darkTheme ? "#101412" : "#f5fbf6"

    Behavior on color {
        ColorAnimation { duration: 200 }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: window.appState.starting
        visible: running
    }

    Item {
        id: page
        objectName: "page"
        anchors.fill: parent
        visible: !window.appState.starting
    }
}
