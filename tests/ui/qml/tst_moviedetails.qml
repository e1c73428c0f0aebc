import QtQuick
import QtTest
import JelPlayer.Details

// The movie page's arrangement by its width: the artwork beside the text from 700 px, above
// it below; the outer margin halves below 650 px.
Item {
    id: root
    width: 1000
    height: 800

    Component {
        id: screenComponent
        MovieDetailsScreen {
            width: 800
            height: 700
        }
    }

    TestCase {
        name: "MovieDetails"
        when: windowShown

        function screenAt(width) {
            const screen = createTemporaryObject(screenComponent, root,
                                                 { page: details.movie("Heat"), width: width })
            waitForRendering(screen)
            return screen
        }

        function test_arrangement_data() {
            return [
                { tag: "699", width: 699, artwork: [160, 230], text: [0, 254] },
                { tag: "700", width: 700, artwork: [250, 365], text: [282, 0] },
            ]
        }
        function test_arrangement(data) {
            const screen = screenAt(data.width)
            const artwork = findChild(screen, "artwork")
            compare([artwork.width, artwork.height], data.artwork)
            const at = findChild(screen, "information").mapToItem(artwork, 0, 0)
            compare([at.x, at.y], data.text)
        }

        function test_margins_data() {
            return [
                { tag: "649", width: 649, margin: 20 },
                { tag: "650", width: 650, margin: 40 },
                { tag: "1400: centred at 1 120", width: 1400, margin: 40 },
            ]
        }
        function test_margins(data) {
            const screen = screenAt(data.width)
            const content = findChild(screen, "detailsContent")
            compare(content.y, data.margin)
            compare(content.width, Math.min(data.width - 2 * data.margin, 1120))
            compare(content.x, (data.width - content.width) / 2)
        }

        // The play button has the keyboard, the arrows walk the buttons; Escape asks to go back.
        function test_keys() {
            const screen = screenAt(800)
            screen.forceActiveFocus()
            const play = findChild(screen, "playButton")
            verify(play.activeFocus)
            keyClick(Qt.Key_Right) // nothing to resume: no "Start from beginning"
            verify(findChild(screen, "favoriteButton").activeFocus)
            keyClick(Qt.Key_Left)
            verify(play.activeFocus)
            keyClick(Qt.Key_Down)
            verify(findChild(screen, "favoriteButton").activeFocus)
            keyClick(Qt.Key_Up)
            verify(play.activeFocus)
            let asked = 0
            screen.page.closeRequested.connect(() => ++asked)
            keyClick(Qt.Key_Escape)
            compare(asked, 1)
        }
    }
}
