import QtQuick
import QtQuick.Controls
import QtQuick.Window
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Home
import JelPlayer.Playback
import JelPlayer.Details

// The application frame: the theme in force follows the root, the home screen fills the
// window for the whole run, and full pages (details, episodes, playback) go on top of it and
// come off again.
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

    // Ctrl+Q closes the window, whatever page or dialog is showing. Bound once: where the
    // desktop's standard Quit key is Ctrl+Q as well, a second binding of the same keys makes
    // the shortcut ambiguous, and an ambiguous shortcut never fires.
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: window.close()
    }

    StackView {
        id: pages
        objectName: "pages"
        anchors.fill: parent

        // What had the keyboard when each page above the home screen went on, in order.
        property var returnFocus: []
        initialItem: HomeScreen {
            app: window.root.appState
            host: window.root
        }

        // Shows `page` on top, remembering what had the keyboard.
        function open(component, properties, operation) {
            returnFocus.push(window.activeFocusItem)
            push(component, properties, operation)
            currentItem.forceActiveFocus()
        }
        // Takes the top page off and gives the keyboard back to the control that opened it,
        // if it is still there.
        function close() {
            pop(StackView.Immediate)
            const back = returnFocus.pop()
            if (back && back.visible) back.forceActiveFocus(Qt.TabFocusReason)
            else currentItem.forceActiveFocus()
        }
    }

    // The root's own notices, over whatever page shows.
    Notice {
        objectName: "rootNotice"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
        anchors.bottomMargin: (pages.currentItem && pages.currentItem.noticeInset
                               ? pages.currentItem.noticeInset : 0) + 24
        text: window.root.notice
    }

    Component {
        id: playbackPage
        PlaybackScreen {
            Connections {
                target: controller
                function onCloseRequested() {
                    pages.close()
                    window.root.endPlayback(controller)
                }
            }
        }
    }
    Component {
        id: moviePage
        MovieDetailsScreen {}
    }
    Component {
        id: episodesPage
        EpisodesScreen {}
    }

    // A details or episodes page comes off when it asks to, and then ends for whoever opened
    // it.
    function showPage(component, page) {
        pages.open(component, { page: page }, StackView.Immediate)
        page.closeRequested.connect(() => {
            pages.close()
            page.close()
        })
    }

    Connections {
        target: window.root
        function onPlaybackOpened(controller) {
            pages.open(playbackPage, { controller: controller }, StackView.PushTransition)
        }
        function onMovieOpened(page) { window.showPage(moviePage, page) }
        function onEpisodesOpened(page) { window.showPage(episodesPage, page) }
    }
}
