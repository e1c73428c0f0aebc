import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components

// Items as poster cards in as many columns as the width allows. Cards are made only for the
// rows in view. With `shrinkWrap` the grid is as tall as its rows and the page around it
// scrolls instead. `actions` opens and marks the cards' items: the library's visible list,
// unless the grid shows another list.
GridView {
    id: grid

    required property var browser
    property var actions: browser
    property bool allPosters: browser.allPosters
    property bool shrinkWrap: false

    readonly property int columns: browser.columns(width, browser.tvMode, allPosters)
    readonly property int gap: 12

    objectName: "posterGrid"
    height: shrinkWrap ? contentHeight : undefined
    interactive: !shrinkWrap
    clip: !shrinkWrap
    cellWidth: Math.floor(width / columns)
    cellHeight: browser.rowHeight(allPosters)
    keyNavigationEnabled: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { visible: !grid.shrinkWrap }
    // Home, End, Page Up and Page Down.
    Keys.onPressed: event => event.accepted = ViewKeys.move(grid, event.key)
    activeFocusOnTab: false

    ScrollMemory {
        view: grid
        browser: grid.browser
        kind: "grid"
        enabled: !grid.shrinkWrap
    }

    delegate: Item {
        id: cell
        required property int index
        required property string name
        required property string group
        required property string kind
        required property string logo
        required property var rating
        required property bool favorite
        required property var subtitle
        required property var progress

        width: grid.cellWidth
        height: grid.cellHeight

        ContentCard {
            anchors { fill: parent; rightMargin: grid.gap; bottomMargin: grid.gap }
            focus: cell.GridView.isCurrentItem
            name: cell.name
            group: cell.group
            kind: cell.kind
            logo: cell.logo
            rating: cell.rating
            isFavorite: cell.favorite
            subtitle: cell.subtitle
            progressValue: cell.progress
            onActivated: grid.actions.open(cell.index)
            onFavoriteToggled: grid.actions.favorite(cell.index)
            onActiveFocusChanged: if (activeFocus) grid.currentIndex = cell.index
        }
    }
}
