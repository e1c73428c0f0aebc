import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QtTest
import JelPlayer.Home

// Home, End, Page Up and Page Down in the library's lists and grid, over 10 000 entries: the
// entry reached has the keyboard.
Item {
    id: root
    width: 1200
    height: 760

    property var catalogue: library.catalogue(10000, 10000)

    HomeScreen {
        id: screen
        anchors.fill: parent
        app: root.catalogue
    }

    TestCase {
        name: "ViewKeys"
        when: windowShown

        // The keyboard is on the view's current entry (a grid's card is inside its cell).
        function focusedIn(item) {
            let focused = root.Window.activeFocusItem
            while (focused && focused !== item) focused = focused.parent
            return focused === item
        }

        function walk(viewName, lastIndex) {
            const view = findChild(screen, viewName)
            verify(view, viewName)
            tryCompare(view, "count", lastIndex + 1)
            view.currentIndex = 0
            view.forceActiveFocus()
            verify(focusedIn(view.currentItem))

            keyClick(Qt.Key_End)
            compare(view.currentIndex, lastIndex)
            verify(focusedIn(view.currentItem))
            keyClick(Qt.Key_Home)
            compare(view.currentIndex, 0)
            verify(focusedIn(view.currentItem))
            keyClick(Qt.Key_PageDown)
            const page = view.currentIndex
            verify(page > 1, "a page moves several entries: " + page)
            verify(focusedIn(view.currentItem))
            keyClick(Qt.Key_PageDown)
            compare(view.currentIndex, 2 * page)
            keyClick(Qt.Key_PageUp)
            compare(view.currentIndex, page)
            return view
        }

        function test_liveList() {
            screen.shell.navigate(1)
            walk("channelList", 9999)
        }

        function test_grid() {
            screen.shell.navigate(2)
            const grid = walk("posterGrid", 9999)
            compare(grid.currentIndex % grid.columns, 0) // the same column
        }

        function test_listRows() {
            screen.shell.navigate(2)
            if (!screen.shell.library.listView) screen.shell.library.toggleView()
            walk("mediaRows", 9999)
            screen.shell.library.toggleView()
        }
    }
}
