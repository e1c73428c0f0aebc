import QtQuick
import QtQuick.Controls
import QtTest
import JelPlayer.Home

Item {
    id: root
    width: 1200
    height: 760

    property var catalogue: library.catalogue(400, 3000, true)

    HomeScreen {
        id: screen
        anchors.fill: parent
        app: root.catalogue
        host: library.host
    }

    TestCase {
        name: "LibraryPage"
        when: windowShown

        function init() {
            root.width = 1200
            root.height = 760
            screen.shell.resetFilters()
            screen.shell.navigate(2)
            screen.shell.library.chooseSort(0)
            screen.forceActiveFocus()
        }

        function shown(name) {
            const item = findChild(screen, name)
            return item !== null && item.visible
        }

        // The cards the grid has made, of all the items it shows.
        function cards(grid) {
            let made = 0
            const children = grid.contentItem.children
            for (let i = 0; i < children.length; ++i)
                if (children[i].hasOwnProperty("favorite")) ++made
            return made
        }

        function test_gridMakesOnlyVisibleCards() {
            const grid = findChild(screen, "posterGrid")
            verify(grid)
            tryCompare(grid, "count", 3000)
            waitForRendering(grid)
            compare(grid.columns, Math.floor(grid.width / 175))
            verify(cards(grid) > 0)
            verify(cards(grid) <= grid.columns * 6, "made " + cards(grid))
            compare(findChild(screen, "countText").text, "3000 titles")
        }

        // The grid's last column ends where the filters do; the sort chooser is as tall as
        // the search field beside it.
        function test_resultsLineUpWithTheFilters_data() {
            return [{ tag: "wide", width: 1200 }, { tag: "odd width", width: 1013 }]
        }
        function test_resultsLineUpWithTheFilters(data) {
            root.width = data.width
            const grid = findChild(screen, "posterGrid")
            tryCompare(grid, "count", 3000)
            waitForRendering(grid)
            const filters = findChild(screen, "searchField").parent.parent
            const last = grid.itemAtIndex(grid.columns - 1).children[0]
            const first = grid.itemAtIndex(0).children[0]
            compare(last.mapToItem(root, last.width, 0).x, filters.mapToItem(root, filters.width, 0).x)
            compare(first.mapToItem(root, 0, 0).x, filters.mapToItem(root, 0, 0).x)
            // Gaps of the same width, whole pixels, between every two cards.
            const second = grid.itemAtIndex(1).children[0]
            const gap = second.mapToItem(root, 0, 0).x - first.mapToItem(root, first.width, 0).x
            verify(Math.abs(gap - grid.gap) <= 1, "gap " + gap)
            compare(findChild(screen, "sortChooser").height, findChild(screen, "searchField").height)
        }

        function test_listToggleAndShortPages() {
            const toggle = findChild(screen, "viewToggle")
            compare(toggle.tip, "Show list")
            // The count row lays out again when the toggle shows after a live section.
            waitForItemPolished(toggle.parent)
            mouseClick(toggle)
            compare(screen.shell.library.listView, true)
            tryVerify(() => shown("mediaRows"))
            compare(toggle.tip, "Show poster grid")
            mouseClick(toggle)
            tryVerify(() => shown("posterGrid"))

            root.height = 480 // the page itself is then lower than 420
            tryVerify(() => shown("mediaRows"))
            verify(shown("listViewLabel"))
            verify(!shown("viewToggle"))
            screen.shell.navigate(1)
            verify(!shown("listViewLabel"))
            verify(!shown("viewToggle"))
        }

        function test_resetFiltersShowsWithASearch() {
            verify(!shown("resetFilters"))
            const field = findChild(screen, "searchField")
            field.forceActiveFocus()
            keyClick(Qt.Key_7)
            verify(shown("clearSearch"))
            // Every number up to 2999 with a 7 in it.
            tryCompare(findChild(screen, "countText"), "text", "813 titles")
            verify(shown("resetFilters"))
            mouseClick(findChild(screen, "resetFilters"))
            compare(field.text, "")
            compare(findChild(screen, "countText").text, "3000 titles")
            verify(!shown("resetFilters"))
        }

        // The clear button goes with the text it clears; the field keeps the keyboard.
        function test_clearKeepsTheFocusInTheField() {
            const field = findChild(screen, "searchField")
            field.forceActiveFocus()
            keyClick(Qt.Key_7)
            const clear = findChild(screen, "clearSearch")
            clear.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            compare(field.text, "")
            verify(!clear.visible)
            verify(field.activeFocus)
        }

        function test_sidebarOrChooserByWidth() {
            verify(shown("categorySidebar"))
            verify(!shown("categoryChooser"))
            root.width = 900 // a compact rail and margins leave the page under 850
            tryVerify(() => shown("categoryChooser"))
            verify(!shown("categorySidebar"))
            const chooser = findChild(screen, "categoryChooser")
            compare(chooser.displayText, "All categories")
            screen.shell.library.chooseCategory(2)
            compare(chooser.displayText, "Genre 1 (1000)")
            compare(findChild(screen, "countText").text, "1000 titles")
            // Chosen by the user, then changed by other means: it still shows what is stored.
            chooser.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(chooser.displayText, "Genre 2 (1000)")
            compare(screen.shell.library.categoryIndex, 3)
            mouseClick(findChild(screen, "resetFilters"))
            compare(chooser.displayText, "All categories")
            const sort = findChild(screen, "sortChooser")
            sort.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(screen.shell.library.sortIndex, 1)
            screen.shell.navigate(3)
            compare(sort.displayText, "Provider order")
        }

        function test_liveLayoutByWidth() {
            screen.shell.navigate(1)
            tryVerify(() => shown("liveBrowser"))
            verify(shown("detailsPane"))
            verify(!shown("watchBar"))
            compare(findChild(screen, "channelName").text, "Channel 0")
            root.width = 700
            tryVerify(() => shown("watchBar"))
            verify(!shown("detailsPane"))
        }

        // The live list is kept for a new combination and starts over: the first channel is
        // selected and current.
        function test_liveStartsOverForANewCombination() {
            screen.shell.navigate(1)
            tryVerify(() => shown("liveBrowser"))
            const live = findChild(screen, "liveBrowser")
            const list = findChild(screen, "channelList")
            live.channels.select(5)
            list.currentIndex = 5
            compare(findChild(screen, "channelName").text, "Channel 5")
            screen.shell.library.chooseSort(2) // Z to A
            compare(findChild(screen, "liveBrowser"), live)
            compare(live.channels.selectedRow, 0)
            compare(list.currentIndex, 0)
            verify(findChild(screen, "channelName").text !== "Channel 5")
        }

        // In Live TV the selection follows the keyboard, OK plays the channel the keyboard is
        // on, and back from playback the keyboard is on the channel watched last.
        function test_liveKeyPaths_data() {
            return [
                { tag: "the arrows move the selection", keys: [Qt.Key_Down, Qt.Key_Down], zaps: 0,
                  selected: 2, played: [] },
                { tag: "OK plays the channel the keyboard is on", keys: [Qt.Key_Down, Qt.Key_Return],
                  zaps: 0, selected: 1, played: ["Channel 1"] },
                { tag: "back lands on the channel watched last", keys: [Qt.Key_Down, Qt.Key_Return],
                  zaps: 3, selected: 4, played: ["Channel 1"] },
                { tag: "back after stepping round the list", keys: [Qt.Key_Return],
                  zaps: 401, selected: 1, played: ["Channel 0"] },
            ]
        }
        function test_liveKeyPaths(data) {
            library.host.played = []
            library.host.zaps = data.zaps
            screen.shell.navigate(1)
            tryVerify(() => shown("liveBrowser"))
            const live = findChild(screen, "liveBrowser")
            const list = findChild(screen, "channelList")
            list.currentIndex = 0
            list.currentItem.forceActiveFocus(Qt.TabFocusReason)
            for (const key of data.keys) keyClick(key)
            compare(library.host.played, data.played)
            compare(live.channels.selectedRow, data.selected)
            compare(findChild(screen, "channelName").text, "Channel " + data.selected)
            compare(list.currentIndex, data.selected)
            verify(list.currentItem.activeFocus)
        }

        // Removing the last favourite takes its card away: the keyboard goes to the search.
        function test_removingTheLastFavoriteKeepsTheKeyboard_data() {
            return [{ tag: "grid", list: false }, { tag: "list", list: true }]
        }
        function test_removingTheLastFavoriteKeepsTheKeyboard(data) {
            const browser = screen.shell.library
            browser.favorite(0)
            screen.shell.navigate(4)
            tryCompare(browser.items, "count", 1)
            if (browser.listView !== data.list) browser.toggleView()
            const heart = findChild(findChild(screen, "results"), "favoriteButton")
            heart.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryCompare(browser.items, "count", 0)
            tryVerify(() => findChild(screen, "searchField").activeFocus)
        }

        // The TV guide is a grid walked by keys: what the keyboard is on is one line for a
        // screen reader; Down goes to the next channel, and a channel without programmes is
        // one block that OK leaves alone.
        function test_guideGridByKeys() {
            library.host.played = []
            screen.shell.navigate(5)
            tryVerify(() => shown("guideBrowser"))
            const guide = findChild(screen, "guideBrowser")
            guide.forceActiveFocus()
            const cursor = findChild(guide, "guideCursor")
            verify(cursor.activeFocus)
            // The programme on now, with all the guide tells of it.
            tryVerify(() => cursor.Accessible.name.startsWith("Evening news, "))
            verify(cursor.Accessible.name.endsWith(", Channel 0, on now"), cursor.Accessible.name)
            compare(cursor.Accessible.description, "The day's stories.")
            compare(findChild(guide, "guideDetails").text, "News · S1 E5 · Late edition")
            compare(findChild(guide, "guideDescription").text, "The day's stories.")
            compare(findChild(guide, "channelNumber").text, "101")
            // OK on what comes later only keeps it shown; on what is on now it plays.
            keyClick(Qt.Key_Right)
            compare(findChild(guide, "guideTitle").text, "Weather")
            compare(findChild(guide, "guideDetails").text, "")
            keyClick(Qt.Key_Return)
            compare(library.host.played, [])
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Return)
            compare(library.host.played, ["Channel 0"])
            library.host.played = []
            keyClick(Qt.Key_Down)
            compare(cursor.Accessible.name, "No programme information, Channel 1")
            keyClick(Qt.Key_Up)
            verify(cursor.Accessible.name.startsWith("Evening news, "))
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(cursor.Accessible.name, "No programme information, Channel 2")
            compare(guide.grid.focusRow, 2)
            keyClick(Qt.Key_Right)
            compare(guide.grid.focusRow, 2)
            keyClick(Qt.Key_Return)
            compare(library.host.played, [])
            keyClick(Qt.Key_PageDown)
            verify(guide.grid.focusRow > 2)
            compare(findChild(guide, "guideTitle").text, "No programme information")
            // The day chooser moves by a day, as "]" and "[" do.
            const day = findChild(guide, "guideDay")
            compare(day.text, "Today")
            mouseClick(findChild(guide, "nextDay"))
            compare(day.text, "Tomorrow")
            keyClick(Qt.Key_BracketLeft)
            compare(day.text, "Today")
            compare(findChild(guide, "previousDay").Accessible.name, "Previous day")
        }

        function test_scrollPositionPerCombination() {
            const grid = findChild(screen, "posterGrid")
            tryCompare(grid, "count", 3000)
            grid.contentY = 2400
            screen.shell.navigate(3)
            screen.shell.navigate(2)
            const again = findChild(screen, "posterGrid")
            tryCompare(again, "contentY", 2400)
            // A combination not seen before starts at the top of the same view; once it has
            // drawn, it keeps a position of its own.
            screen.shell.library.chooseSort(1)
            const bySort = findChild(screen, "posterGrid")
            verify(bySort === again)
            waitForRendering(bySort)
            compare(bySort.contentY, 0)
            bySort.contentY = 1200
            screen.shell.library.chooseSort(0)
            tryCompare(findChild(screen, "posterGrid"), "contentY", 2400)
            screen.shell.library.chooseSort(1)
            tryCompare(findChild(screen, "posterGrid"), "contentY", 1200)
        }
    }

    // Without a playlist: the connect panel and the dialog it opens, shown over the other
    // screen only for its own test.
    Item {
        id: empty
        width: 1000
        height: 700
        visible: false

        HomeScreen {
            id: emptyScreen
            anchors.fill: parent
            app: library.empty()
        }

        TestCase {
            name: "AddPlaylist"
            when: windowShown

            function cleanup() { empty.visible = false }

            function test_connectPlaylistThroughTheDialog() {
                empty.visible = true
                emptyScreen.shell.navigate(1)
                const button = findChild(emptyScreen, "connectPlaylist")
                tryVerify(() => button && button.visible && button.activeFocus)
                keyClick(Qt.Key_Space)
                const dialog = findChild(Overlay.overlay, "addSourceDialog")
                verify(dialog)
                tryCompare(dialog, "opened", true)

                // Every failing check at once, with the fields kept.
                mouseClick(findChild(dialog, "kindSelector").children[0].children[1])
                compare(dialog.form.xtream, true)
                verify(findChild(dialog, "usernameField").visible)
                mouseClick(findChild(dialog.footer, "connectButton"))
                const errors = ["nameField", "addressField", "usernameField", "passwordField"]
                for (const name of errors)
                    compare(findChild(findChild(dialog, name), "errorText").visible, true, name)
                verify(!findChild(findChild(dialog, "guideField"), "errorText").visible)
                keyClick(Qt.Key_Escape) // not busy: Escape closes
                tryVerify(() => findChild(Overlay.overlay, "addSourceDialog") === null)
                tryVerify(() => button.activeFocus)

                keyClick(Qt.Key_Space)
                const second = findChild(Overlay.overlay, "addSourceDialog")
                tryCompare(second, "opened", true)
                second.form.name = "Added"
                // Return in a field connects; after a failure the keyboard is on the button.
                second.form.address = library.playlistAddress() + ".missing"
                findChild(second, "addressField").forceActiveFocus()
                keyClick(Qt.Key_Return)
                compare(second.form.busy, true)
                tryCompare(second.form, "busy", false)
                verify(findChild(second, "failureText").visible)
                const connect = findChild(second.footer, "connectButton")
                tryVerify(() => connect.activeFocus)
                second.form.address = library.playlistAddress()
                keyClick(Qt.Key_Enter)
                compare(second.form.busy, true)
                verify(findChild(second.footer, "busySpinner").visible)
                keyClick(Qt.Key_Escape) // busy: stays
                verify(second.visible)
                tryCompare(emptyScreen.shell.library, "connected", true)
                tryCompare(emptyScreen.shell.library.items, "count", 1)
                tryVerify(() => findChild(Overlay.overlay, "addSourceDialog") === null)
            }
        }
    }
}
