import QtQuick
import QtQuick.Window
import QtTest
import QtQuick.Controls
import JelPlayer.Home
import JelPlayer.Theme

Item {
    id: root
    width: 1200
    height: 760

    // A home screen with a playlist, whose library pages have their search field.
    Component {
        id: connectedScreen
        HomeScreen {
            anchors.fill: parent
            app: library.catalogue(10, 10)
        }
    }

    Component {
        id: licencesPage
        LicencesPage { anchors.fill: parent }
    }

    HomeScreen {
        id: screen
        anchors.fill: parent
        app: testApp
    }

    TestCase {
        name: "HomeScreen"
        when: windowShown

        function init() {
            screen.visible = true
            root.width = 1200
            screen.shell.navigate(0)
            screen.forceActiveFocus()
        }

        function shown(name) {
            const item = findChild(screen, name)
            return item !== null && item.visible
        }

        function test_layoutFollowsTheWidth_data() {
            return [
                { tag: "1200", width: 1200, rail: 196, edition: true, title: false, bar: false },
                { tag: "1000", width: 1000, rail: 76, edition: false, title: false, bar: false },
                { tag: "700", width: 700, rail: 0, edition: false, title: true, bar: false },
                { tag: "500", width: 500, rail: 0, edition: false, title: true, bar: true },
            ]
        }
        function test_layoutFollowsTheWidth(data) {
            root.width = data.width
            compare(screen.drawer !== null, data.title)
            compare(shown("sideRail"), data.rail > 0)
            if (data.rail > 0)
                compare(findChild(screen, "sideRail").width, data.rail)
            compare(shown("edition"), data.edition)
            compare(shown("titleBar"), data.title)
            compare(shown("bottomBar"), data.bar)
        }

        function test_bottomBarHidesForTheSectionsItHasNot() {
            root.width = 500
            screen.shell.navigate(5)
            verify(!shown("bottomBar"))
            compare(findChild(screen, "sectionTitle").text, "TV guide")
            screen.shell.navigate(4)
            verify(shown("bottomBar"))
        }

        function test_headerWithoutPlaylist() {
            compare(findChild(screen, "sectionTitle").text, "Home")
            compare(findChild(screen, "playlistName").text, "Welcome to JEL Player")
            verify(!findChild(screen, "refreshButton").enabled)
            compare(findChild(screen, "themeButton").tip, "Switch to dark theme")
            compare(findChild(screen, "backgroundButton").tip, "Choose your background")
        }

        function test_backgroundButtonOpensAppearance() {
            mouseClick(findChild(screen, "backgroundButton"))
            compare(screen.shell.sectionIndex, 7)
            compare(findChild(screen, "sectionTitle").text, "Appearance")
        }

        function test_searchShortcutOpensLiveTv() {
            keySequence("Ctrl+F")
            compare(screen.shell.sectionIndex, 1)
            compare(findChild(screen, "sectionTitle").text, "Live TV")
            screen.shell.navigate(2)
            keySequence("Ctrl+F")
            compare(screen.shell.sectionIndex, 2)
        }

        function test_searchShortcutFocusesThePageSearchField() {
            const home = createTemporaryObject(connectedScreen, root)
            home.forceActiveFocus()
            keySequence("Ctrl+F")
            compare(home.shell.sectionIndex, 1)
            tryVerify(() => {
                const field = findChild(home, "searchField")
                return field !== null && field.activeFocus
            })
        }

        // Keys typed right after Ctrl+F go into the search field, also when the section stays
        // the same and while the keyboard was on the rail (a space there would choose a row).
        function test_typingRightAfterTheSearchShortcut_data() {
            return [0, 1, 2, 3, 4, 5, 6, 7].map(section => ({ tag: "section " + section, section: section }))
        }
        // A connected screen, alone in the window so the keys stay in it.
        function connected() {
            screen.visible = false
            return createTemporaryObject(connectedScreen, root)
        }

        function test_typingRightAfterTheSearchShortcut(data) {
            const home = connected()
            home.shell.navigate(data.section)
            home.forceActiveFocus()
            keyClick(Qt.Key_Tab) // the rail's first row
            keySequence("Ctrl+F")
            for (const c of "record news") keyClick(c)
            const field = findChild(home, "searchField")
            verify(field && field.activeFocus)
            compare(field.text, "record news")
            compare(home.shell.sectionIndex, data.section === 0 || data.section >= 6 ? 1 : data.section)
        }

        // Return and Enter choose a rail row as Space does.
        function test_returnOnTheRail() {
            const home = connected()
            home.forceActiveFocus()
            for (let i = 0; i < 12 && root.Window.activeFocusItem.text !== "Movies"; ++i)
                keyClick(Qt.Key_Tab)
            compare(root.Window.activeFocusItem.text, "Movies")
            keyClick(Qt.Key_Return)
            compare(home.shell.sectionIndex, 2)
            keyClick(Qt.Key_Tab)
            compare(root.Window.activeFocusItem.text, "Series")
            keyClick(Qt.Key_Enter)
            compare(home.shell.sectionIndex, 3)
        }

        // The banner is drawn dark inside the light page, and its buttons open the library.
        function test_theBannerIsDarkInALightPage() {
            const home = createTemporaryObject(connectedScreen, root)
            const banner = findChild(home, "welcomeBanner")
            verify(banner !== null && banner.visible)
            verify(!home.Theme.dark)
            verify(banner.Theme.dark)
            const button = findChild(banner, "watchLive")
            verify(Qt.colorEqual(button.background.color, "#91d7b3"))
            button.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(home.shell.sectionIndex, 1)
            // The button went with the page; the keyboard goes on to the first channel.
            tryVerify(() => root.Window.activeFocusItem
                            && root.Window.activeFocusItem.hasOwnProperty("nowPlaying"))
            compare(root.Window.activeFocusItem.index, 0)
        }

        // Up and Down go between the banner, each row's "View all" and its cards.
        function test_arrowsWalkTheRows() {
            const home = createTemporaryObject(connectedScreen, root)
            const watchLive = findChild(home, "watchLive")
            watchLive.forceActiveFocus()
            const focused = () => root.Window.activeFocusItem
            keyClick(Qt.Key_Right)
            compare(focused().objectName, "browseMovies")
            keyClick(Qt.Key_Down)
            // No favourites and nothing watched: the first row is "Live TV".
            compare(focused().objectName, "viewAll")
            compare(focused().Accessible.description, "Live TV")
            keyClick(Qt.Key_Down)
            compare(focused().accessibilityLabel, "Open Channel 0")
            keyClick(Qt.Key_Right)
            compare(focused().accessibilityLabel, "Open Channel 1")
            keyClick(Qt.Key_Down) // the row's second line of cards
            keyClick(Qt.Key_Down) // past the row: the next one's "View all"
            compare(focused().Accessible.description, "Movies")
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            verify(focused().accessibilityLabel.startsWith("Open Channel"))
            for (let i = 0; i < 4 && focused().objectName !== "watchLive"; ++i)
                keyClick(Qt.Key_Up)
            compare(focused().objectName, "watchLive")
            keyClick(Qt.Key_Up) // above the page: the header
            compare(focused().objectName, "refreshButton")
        }

        // A refresh chosen with the keys hands them to its Cancel, and Cancel back to Refresh.
        function test_cancelTakesTheKeysFromRefresh() {
            const app = library.catalogue(10, 10)
            library.hold(app)
            const home = createTemporaryObject(connectedScreen, root, { app: app })
            const refresh = findChild(home, "refreshButton")
            const cancel = findChild(home, "cancelLoadButton")
            refresh.forceActiveFocus()
            keyClick(Qt.Key_Return)
            verify(home.app.loading)
            verify(cancel.visible)
            compare(root.Window.activeFocusItem, cancel)
            verify(findChild(cancel, "focusRing").visible) // with the focus ring
            keyClick(Qt.Key_Return)
            tryVerify(() => !home.app.loading, 5000)
            verify(!cancel.visible)
            tryCompare(root.Window, "activeFocusItem", refresh)
            verify(findChild(refresh, "focusRing").visible)
        }

        // The playlists page is one column: the arrows walk it in reading order and stay in it.
        function test_arrowsWalkThePlaylistsPage() {
            const home = createTemporaryObject(connectedScreen, root)
            home.shell.navigate(6)
            findChild(home, "playlist0").forceActiveFocus()
            const focused = () => root.Window.activeFocusItem.objectName
            const order = ["addPlaylist", "refreshPlaylist", "removePlaylist", "tvLayout",
                           "openLicences", "openLicences"]
            for (const name of order) {
                keyClick(Qt.Key_Down)
                compare(focused(), name)
            }
            keyClick(Qt.Key_Up)
            compare(focused(), "tvLayout")
            keyClick(Qt.Key_Left)
            compare(focused(), "removePlaylist")
        }

        // The home page comes back where it was left, for the life of the shell.
        function test_homeKeepsItsScrollPosition() {
            const home = createTemporaryObject(connectedScreen, root)
            let scroller = findChild(home, "homeScroller")
            tryVerify(() => scroller.contentHeight > scroller.height + 200)
            scroller.contentY = 200
            home.shell.navigate(2)
            home.shell.navigate(0)
            scroller = findChild(home, "homeScroller")
            tryCompare(scroller, "contentY", 200)
        }

        function test_withoutPlaylistHomeOffersToConnect() {
            compare(findChild(screen, "emptyTitle").text, "Your screen. Your playlist.")
            compare(findChild(screen, "emptyText").text,
                    "Connect an M3U playlist or Xtream account to start watching.")
            verify(shown("connectPlaylist"))
        }

        function test_escapeClearsTheSearch() {
            screen.shell.navigate(1)
            screen.shell.searchChanged("news")
            keyClick(Qt.Key_Escape)
            compare(screen.shell.searchText, "")
        }

        // The names of the controls Tab visits in one round, from `first` on; focus starts
        // wherever it was last, so the round is turned to begin at `first`.
        function tabRound(count, first) {
            const names = []
            for (let i = 0; i < count; ++i) {
                keyClick(Qt.Key_Tab)
                const item = root.Window.activeFocusItem
                names.push(item.text !== undefined && item.text !== "" ? item.text : item.tip)
            }
            const start = names.indexOf(first)
            return names.slice(start).concat(names.slice(0, start))
        }

        // Tab walks the rail from top to bottom, the header's enabled buttons, then the page.
        function test_tabFollowsReadingOrder() {
            compare(tabRound(11, "Home"),
                    ["Home", "Live TV", "Movies", "Series", "Favorites", "TV guide", "Playlists",
                     "Appearance", "Switch to dark theme", "Choose your background",
                     "Connect playlist"])
        }

        function test_narrowTabOrder() {
            root.width = 500
            compare(tabRound(9, "Open menu"),
                    ["Open menu", "Switch to dark theme", "Choose your background", "Connect playlist",
                     "Home", "Live", "Movies", "Series", "Saved"])
        }

        // What has the keyboard: its object name, else its text.
        function focusName() {
            const item = root.Window.activeFocusItem
            return item.objectName !== "" ? item.objectName : item.text
        }
        // Waits until the drawer, if any, is neither opening nor closing.
        function settle() {
            tryVerify(() => !screen.drawer || screen.drawer.visible === screen.drawer.opened, 3000)
        }

        // A narrow window is used with the arrows and OK alone: the menu button is reached from
        // the header, the drawer opens on the section shown and is walked by Up and Down, and
        // what it closes to takes the keyboard.
        function test_narrowKeyPaths_data() {
            return [
                { tag: "Up from the header reaches the menu", from: "themeButton", keys: [Qt.Key_Up],
                  focus: "menuButton" },
                { tag: "Left past the header's first button reaches the menu", from: "themeButton",
                  keys: [Qt.Key_Left], focus: "menuButton" },
                { tag: "Down from the menu reaches the header", from: "menuButton", keys: [Qt.Key_Down],
                  focus: "themeButton" },
                { tag: "the drawer opens on the section shown", from: "menuButton",
                  keys: [Qt.Key_Return], focus: "Home" },
                { tag: "Down walks the drawer", from: "menuButton",
                  keys: [Qt.Key_Return, Qt.Key_Down, Qt.Key_Down], focus: "Movies" },
                { tag: "Up stops at the first section", from: "menuButton",
                  keys: [Qt.Key_Return, Qt.Key_Up], focus: "Home" },
                { tag: "Escape gives the menu button back", from: "menuButton",
                  keys: [Qt.Key_Return, Qt.Key_Escape], focus: "menuButton" },
                { tag: "a section chosen takes the keyboard", from: "menuButton",
                  keys: [Qt.Key_Return, Qt.Key_Down, Qt.Key_Down, Qt.Key_Down, Qt.Key_Down, Qt.Key_Down,
                         Qt.Key_Down, Qt.Key_Return], focus: "addPlaylist", section: "Playlists" },
            ]
        }
        function test_narrowKeyPaths(data) {
            root.width = 700
            findChild(screen, data.from).forceActiveFocus(Qt.TabFocusReason)
            for (const key of data.keys) {
                keyClick(key)
                settle()
            }
            compare(focusName(), data.focus)
            verify(!screen.drawer.visible || screen.drawer.opened)
            if (data.section) compare(screen.shell.sectionTitle, data.section)
        }

        function test_drawerNavigatesAndCloses() {
            root.width = 700
            const drawer = screen.drawer
            drawer.open()
            tryCompare(drawer, "opened", true)
            // Its rows take the keyboard: the first Tab reaches one of them.
            keyClick(Qt.Key_Tab)
            const row = root.Window.activeFocusItem
            verify(row.text !== undefined && screen.shell.sectionNames.indexOf(row.text) >= 0)
            keyClick(Qt.Key_Space)
            tryCompare(drawer, "visible", false)
            compare(screen.shell.sectionTitle, row.text)
        }

        // OK opens a licence with the keyboard on its text; back returns to its row.
        function test_licenceKeys() {
            const page = createTemporaryObject(licencesPage, root)
            page.forceActiveFocus()
            const list = findChild(page, "licenceList")
            list.currentIndex = 2
            keyClick(Qt.Key_Return)
            const text = findChild(page, "licenceText")
            verify(text.visible)
            verify(text.activeFocus)
            keyClick(Qt.Key_Down)
            verify(text.contentY > 0)
            keyClick(Qt.Key_Escape)
            verify(list.activeFocus)
            compare(list.currentIndex, 2)
            verify(list.currentItem.activeFocus)
        }
    }
}
