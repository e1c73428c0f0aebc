import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Details

// A movie's page in the user's theme: its artwork, its facts and description, and the ways
// to play it. The rules live in MovieDetailsPage; the arrow keys walk the controls in reading
// order, and Escape goes back.
FocusScope {
    id: screen

    required property MovieDetailsPage page

    // A screen reader names the page as the keyboard comes into it.
    Accessible.role: Accessible.Pane
    Accessible.name: page.title

    // The play button shows from the start that OK plays.
    property bool opened: false
    onActiveFocusChanged: if (activeFocus && !opened) { opened = true; info.focusPlay() }

    Keys.onEscapePressed: page.leave()
    Keys.onBackPressed: page.leave()
    Keys.onUpPressed: FocusWalk.step(info, false)
    Keys.onDownPressed: FocusWalk.step(info, true)
    Keys.onLeftPressed: FocusWalk.step(info, false)
    Keys.onRightPressed: FocusWalk.step(info, true)

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    PageBar {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "Movie details"
        onBackRequested: screen.page.leave()
    }

    Flickable {
        id: scroller
        objectName: "detailsBody"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        contentWidth: width
        contentHeight: body.height + 2 * margin
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        readonly property int margin: screen.page.margin(width)
        readonly property bool sideBySide: screen.page.sideBySide(width)

        // At most 1 120 px wide, at the top centre.
        Item {
            id: body
            objectName: "detailsContent"
            x: Math.max(scroller.margin, (scroller.width - width) / 2)
            y: scroller.margin
            width: Math.min(scroller.width - 2 * scroller.margin, 1120)
            height: scroller.sideBySide ? Math.max(artwork.height, info.height)
                                        : info.y + info.height

            Poster {
                id: artwork
                objectName: "artwork"
                width: scroller.sideBySide ? 250 : 160
                height: scroller.sideBySide ? 365 : 230
                kind: "movie"
                logo: screen.page.artwork
                clip: true
            }

            DetailsColumn {
                id: info
                objectName: "information"
                page: screen.page
                x: scroller.sideBySide ? artwork.width + 32 : 0
                y: scroller.sideBySide ? 0 : artwork.height + 24
                width: body.width - x
            }
        }
    }

    Notice {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 24 }
        text: screen.page.notice
    }
}
