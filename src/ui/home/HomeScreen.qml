import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Home
import JelPlayer.Library
import JelPlayer.Appearance

// The one screen that is always there: navigation for the window's width, the header, and
// the page of the section chosen. The rules live in HomeShell; this file lays them out.
FocusScope {
    id: screen

    required property var app
    // What plays items full-window; nothing plays without it.
    property var host: null
    readonly property alias shell: shell
    // The room notices leave at the bottom for the bottom bar.
    readonly property real noticeInset: bottomBar.visible ? bottomBar.height : 0
    // The navigation drawer of the narrow layouts; null in the wide ones.
    readonly property var drawer: drawerLoader.item ? drawerLoader.item.menu : null

    focus: true
    Component.onCompleted: forceActiveFocus()

    HomeShell {
        id: shell
        app: screen.app
        width: screen.width
        darkTheme: Theme.dark
        library.host: screen.host
    }

    Shortcut {
        sequence: "Ctrl+F"
        autoRepeat: true
        enabled: screen.activeFocus
        onActivated: shell.searchShortcut()
    }
    Shortcut {
        sequence: "Escape"
        autoRepeat: true
        enabled: screen.activeFocus
        onActivated: shell.clearSearch()
    }

    // The arrows cross between the areas, rail (or the title bar's menu button) and page,
    // header and page, when the area the keyboard is in has no use for them.
    Keys.onLeftPressed: event => event.accepted = !FocusWalk.holds(rail) && !FocusWalk.holds(titleBar)
                                                  && (rail.enter() || titleBar.enter())
    Keys.onRightPressed: event => event.accepted = FocusWalk.holds(rail) && FocusWalk.enter(sectionPage)
                                                   || FocusWalk.holds(titleBar) && FocusWalk.enter(header)
    Keys.onUpPressed: event => event.accepted = FocusWalk.holds(sectionPage) && FocusWalk.enter(header)
                                                || FocusWalk.holds(header) && titleBar.enter()
    Keys.onDownPressed: event => event.accepted = FocusWalk.holds(titleBar) && FocusWalk.enter(header)
                                                  || FocusWalk.holds(header) && FocusWalk.enter(sectionPage)

    // The start, until the saved playlist has loaded: a provider slow to answer can be left
    // for the playlists page, where another playlist can be chosen or this one removed.
    Column {
        anchors.centerIn: parent
        visible: screen.app.starting
        spacing: 24

        BusyIndicator {
            objectName: "startSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            running: screen.app.starting
            visible: running
        }
        Button {
            id: startCancel
            objectName: "startCancelButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: screen.app.starting && screen.app.cancellable
            look: "text"
            text: "Cancel"
            Accessible.description: "Stop loading this playlist"
            // The keys go to it while it shows, and to the page once the start has ended.
            onVisibleChanged: visible ? forceActiveFocus(Qt.TabFocusReason)
                                     : focus && sectionPage.forceActiveFocus(Qt.TabFocusReason)
            onClicked: screen.app.cancelLoad()
        }
    }

    AppBackdrop {
        id: page
        objectName: "page"
        anchors.fill: parent
        visible: !screen.app.starting
        background: screen.app.appearance.background
        imagePath: screen.app.appearance.imagePath
        dim: screen.app.appearance.dim

        TitleBar {
            id: titleBar
            objectName: "titleBar"
            visible: shell.titleBar
            anchors { left: parent.left; right: parent.right; top: parent.top }
            onMenuRequested: screen.drawer.open()
        }

        SideRail {
            id: rail
            objectName: "sideRail"
            visible: shell.railWidth > 0
            width: shell.railWidth
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            shell: shell
        }

        Item {
            id: content
            anchors {
                left: rail.visible ? rail.right : parent.left
                right: parent.right
                top: titleBar.visible ? titleBar.bottom : parent.top
                bottom: bottomBar.visible ? bottomBar.top : parent.bottom
                margins: shell.contentMargin
            }

            ShellHeader {
                id: header
                anchors { left: parent.left; right: parent.right; top: parent.top }
                shell: shell
                app: screen.app
            }

            // The page of the section shown: home, the library for live TV, movies, series,
            // favourites and the guide, the playlists and the appearance pages.
            Loader {
                id: sectionPage
                objectName: "sectionPage"
                // A screen reader names the section as the keyboard comes into its page.
                Accessible.role: Accessible.Pane
                Accessible.name: shell.sectionTitle
                anchors {
                    left: parent.left; right: parent.right; top: header.bottom
                    bottom: parent.bottom; topMargin: 16
                }
                focus: true
                // A page that went with the keyboard focus (a banner button that opened
                // another section) hands it to the page that replaced it.
                onLoaded: {
                    const focused = screen.Window.activeFocusItem
                    if (!focused || focused === screen.Window.contentItem || focused === sectionPage)
                        item.forceActiveFocus()
                }
                sourceComponent: shell.sectionIndex === 0 ? homePage
                                 : shell.sectionIndex <= 5 ? libraryPage
                                 : shell.sectionIndex === 6 ? playlistsPage : appearancePage
            }
            Component {
                id: homePage
                HomePage { shell: screen.shell; app: screen.app }
            }
            Component {
                id: playlistsPage
                PlaylistsPage { shell: screen.shell; app: screen.app }
            }
            Component {
                id: libraryPage
                LibraryPage { shell: screen.shell; app: screen.app }
            }
            Component {
                id: appearancePage
                AppearanceScreen { shell: screen.shell; app: screen.app }
            }
        }

        BottomBar {
            id: bottomBar
            objectName: "bottomBar"
            visible: shell.bottomBar
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            shell: shell
        }
    }

    // The drawer exists only in the layouts that have a menu button.
    Loader {
        id: drawerLoader
        active: shell.titleBar && screen.width > 0
        sourceComponent: Item {
            readonly property alias menu: menu
            NavigationDrawer {
                id: menu
                shell: screen.shell
                height: screen.height
                // The keyboard goes to the page of the section chosen, or back to the menu
                // button when the drawer was dismissed.
                onClosed: chosen && sectionPage.item ? sectionPage.item.forceActiveFocus(Qt.TabFocusReason)
                                                     : titleBar.enter()
            }
        }
    }

    // Ctrl+F gives the keyboard focus to the page's search field at once: the page it opened
    // is built by then, and keys typed right after the shortcut go into the field.
    Connections {
        target: shell
        function onSearchFocusRequested() {
            const page = sectionPage.item
            if (page && typeof page.focusSearch === "function") page.focusSearch()
        }
    }

    // The licences page goes over the whole screen and comes off again with back or Escape.
    Connections {
        target: shell
        function onLicencesRequested() {
            const back = screen.Window.activeFocusItem
            const stack = screen.StackView.view
            const page = stack.push(licencesPage, {}, StackView.Immediate)
            page.closeRequested.connect(() => {
                stack.pop(StackView.Immediate)
                if (back) back.forceActiveFocus()
            })
            page.forceActiveFocus()
        }
    }
    Component {
        id: licencesPage
        LicencesPage {}
    }

    Notice {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
        anchors.bottomMargin: screen.noticeInset + 24
        text: shell.notice
    }
}
