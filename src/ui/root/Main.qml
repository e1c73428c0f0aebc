import QtQuick
import QtQuick.Controls
import QtQuick.Window
import JelPlayer.Theme
import JelPlayer.Home
import JelPlayer.Playback

// The application frame: the theme in force follows the root, the home screen fills the
// window for the whole run, and full pages (playback) go on top of it and come off again.
Window {
    id: window

    required property var root

    visible: false
    title: "JEL Player"
    color: Theme.pageBackground

    // The user's theme; the theme restored at start shows at once, later switches blend.
    // Pages that are always dark say so themselves.
    Theme.dark: window.root.darkTheme
    Theme.changeDuration: window.root.appState.starting ? 0 : Theme.defaultChangeDuration

    StackView {
        id: pages
        objectName: "pages"
        anchors.fill: parent

        // What had the keyboard when a page went on top.
        property Item returnFocus: null
        initialItem: HomeScreen {
            app: window.root.appState
            host: window.root
        }
    }

    Component {
        id: playbackPage
        PlaybackScreen {
            Connections {
                target: controller
                function onCloseRequested() {
                    pages.pop(StackView.Immediate)
                    // Back where the user was: the control that opened playback, if it is
                    // still there.
                    const back = pages.returnFocus
                    if (back && back.visible) back.forceActiveFocus()
                    else pages.currentItem.forceActiveFocus()
                    window.root.endPlayback(controller)
                }
            }
        }
    }

    Connections {
        target: window.root
        function onPlaybackOpened(controller) {
            pages.returnFocus = window.activeFocusItem
            pages.push(playbackPage, { controller: controller })
            pages.currentItem.forceActiveFocus()
        }
    }
}
