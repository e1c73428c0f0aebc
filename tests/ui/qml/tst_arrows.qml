import QtQuick
import QtQuick.Window
import QtQuick.Controls
import QtTest
import JelPlayer.Home

// The arrow keys alone, as with a remote: between the rail and every page, within the rail,
// between the header and the page, and between the library's filters, categories, results
// and the selected channel's buttons.
Item {
    id: root
    width: 1200
    height: 760

    HomeScreen {
        id: screen
        anchors.fill: parent
        app: library.catalogue(30, 30)
    }

    TestCase {
        name: "Arrows"
        when: windowShown

        function focused() { return root.Window.activeFocusItem }
        function inside(name) {
            let item = focused()
            while (item && item.objectName !== name) item = item.parent
            return item !== null
        }
        function railRow() { return focused().text }

        function init() {
            root.width = 1200
            screen.shell.resetFilters()
            screen.shell.navigate(0)
            screen.forceActiveFocus()
        }

        function test_railAndPage_data() {
            return [0, 1, 2, 3, 4, 5, 6, 7].map(s => ({ tag: screen.shell.sectionNames[s], section: s }))
        }
        function test_railAndPage(data) {
            screen.shell.navigate(data.section)
            verify(findChild(screen, "sideRail").enter())
            compare(railRow(), data.tag)
            keyClick(Qt.Key_Right)
            verify(inside("sectionPage"), "Right enters the page")
            for (let i = 0; i < 4 && inside("sectionPage"); ++i) keyClick(Qt.Key_Left)
            verify(inside("sideRail"), "Left comes back to the rail")
            compare(railRow(), data.tag)
        }

        function test_withinTheRail() {
            screen.shell.navigate(2)
            findChild(screen, "sideRail").enter()
            keyClick(Qt.Key_Down)
            compare(railRow(), "Series")
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(railRow(), "Live TV")
            keyClick(Qt.Key_Return)
            compare(screen.shell.sectionIndex, 1)
        }

        function test_headerAndPage() {
            screen.shell.navigate(2)
            findChild(screen, "searchField").forceActiveFocus()
            keyClick(Qt.Key_Up)
            compare(focused().objectName, "refreshButton")
            keyClick(Qt.Key_Right)
            compare(focused().objectName, "themeButton")
            keyClick(Qt.Key_Down)
            verify(inside("sectionPage"))
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Left)
            verify(inside("sideRail"), "Left from the first header button reaches the rail")
        }

        function test_filtersCategoriesAndResults() {
            screen.shell.navigate(2)
            const field = findChild(screen, "searchField")
            field.forceActiveFocus()
            keyClick(Qt.Key_Down)
            const grid = findChild(screen, "posterGrid")
            verify(inside("posterGrid"), "Down from the search reaches the results")
            keyClick(Qt.Key_Right)
            compare(grid.currentIndex, 1)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)
            verify(inside("categorySidebar"), "Left from the first column reaches the categories")
            keyClick(Qt.Key_Right)
            verify(inside("posterGrid"))
            keyClick(Qt.Key_Up)
            verify(field.activeFocus, "Up from the first line reaches the search")
        }

        // From a channel, Right reaches the details pane's buttons, Left comes back.
        function test_channelAndItsButtons() {
            screen.shell.navigate(1)
            const list = findChild(screen, "channelList")
            tryVerify(() => list.count > 0)
            list.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 1)
            keyClick(Qt.Key_Right)
            compare(focused().objectName, "watchChannel")
            keyClick(Qt.Key_Right)
            compare(focused().objectName, "favoriteButton")
            keyClick(Qt.Key_Left)
            compare(focused().objectName, "watchChannel")
            keyClick(Qt.Key_Left)
            verify(list.currentItem.activeFocus)
            compare(list.currentIndex, 1)
        }
    }
}
