import QtQuick
import QtQuick.Window
import JelPlayer.Theme
import JelPlayer.Home

// The application frame: the theme in force follows the root, and the home screen fills the
// window for the whole run.
Window {
    id: window

    required property var root

    visible: false
    title: "JEL Player"
    color: Theme.pageBackground

    Binding {
        target: Theme
        property: "dark"
        value: window.root.darkTheme
    }
    // The theme restored at start shows at once; later switches blend.
    Binding {
        target: Theme
        property: "changeDuration"
        value: 0
        when: window.root.appState.starting
        restoreMode: Binding.RestoreValue
    }

    HomeScreen {
        anchors.fill: parent
        app: window.root.appState
    }
}
