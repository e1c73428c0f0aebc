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
    // The cards share the whole width, with a gap between them and none after the last
    // column, which ends at the grid's right edge.
    readonly property real cardWidth: (width - (columns - 1) * gap) / columns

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
            // Where the card's column starts, in whole pixels.
            readonly property real columnStart: cell.index % grid.columns * (grid.cardWidth + grid.gap)
            x: Math.round(columnStart) - cell.x
            width: Math.round(columnStart + grid.cardWidth) - Math.round(columnStart)
            height: parent.height - grid.gap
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
