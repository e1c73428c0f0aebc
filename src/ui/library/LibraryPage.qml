import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Library

// The page of a library section: filters, the count row and the results, with the category
// sidebar at the left when the page is wide. The rules live in LibraryBrowser.
FocusScope {
    id: page

    required property var shell
    required property var app
    readonly property var browser: shell.library
    readonly property bool wide: browser.wideAt(width)
    readonly property bool listRows: browser.listRows(browser.offersViews, browser.listView, height)
    // The kind of result view; a new kind makes a new view, while a new combination of
    // section, category, search and sort starts the same view over.
    readonly property string resultKind: browser.items.count === 0 ? "empty"
                                         : shell.sectionIndex === 5 ? "guide"
                                         : browser.live ? "live"
                                         : listRows ? "list" : "grid"

    function focusSearch() {
        if (browser.connected) filters.focusSearch()
        else connectPanel.takeFocus()
    }

    // The arrows cross between the filters, the category sidebar and the results when the
    // part the keyboard is in has no use for them; past those, the home screen takes over.
    Keys.onUpPressed: event => {
        if (FocusWalk.holds(results)) filters.focusSearch()
        else event.accepted = false
    }
    Keys.onDownPressed: event => event.accepted = FocusWalk.holds(filters) && enterResults()
    Keys.onLeftPressed: event => event.accepted = FocusWalk.holds(results) && sidebar.enter()
    Keys.onRightPressed: event => event.accepted = FocusWalk.holds(sidebar) && enterResults()

    // Given the keyboard as a whole (its section was opened from a button that went with the
    // page before), the page hands it on to its results, or to the search when there are none.
    onActiveFocusChanged: if (activeFocus) Qt.callLater(() => {
        if (Window.activeFocusItem === page && !enterResults()) focusSearch()
    })

    // The results view takes the keyboard on its current entry.
    function enterResults() {
        if (!results.item || page.resultKind === "empty") return false
        results.item.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    EmptyState {
        id: connectPanel
        objectName: "connectPanel"
        anchors.fill: parent
        visible: !page.browser.connected
        title: "Connect your playlist"
        text: "Your live TV, movies, and series appear here."
        connect: true
        app: page.app
        // Once connected, the search is where the user goes next.
        onDialogClosed: page.focusSearch()
    }

    Item {
        anchors.fill: parent
        visible: page.browser.connected

        CategorySidebar {
            id: sidebar
            objectName: "categorySidebar"
            visible: page.wide
            width: 180
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            browser: page.browser
        }

        Item {
            id: column
            anchors {
                left: sidebar.visible ? sidebar.right : parent.left
                leftMargin: sidebar.visible ? 20 : 0
                right: parent.right; top: parent.top; bottom: parent.bottom
            }

            SearchFilters {
                id: filters
                width: parent.width
                shell: page.shell
                browser: page.browser
                showCategories: !page.wide
            }

            Item {
                id: countRow
                objectName: "countRow"
                anchors { left: parent.left; right: parent.right; top: filters.bottom; topMargin: 12 }
                height: 40

                Label {
                    objectName: "countText"
                    anchors { left: parent.left; right: tools.left; verticalCenter: parent.verticalCenter }
                    text: page.browser.countText
                    font.pixelSize: 12
                    color: Theme.muted
                    elide: Text.ElideRight
                }
                Row {
                    id: tools
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    spacing: 4
                    Button {
                        objectName: "resetFilters"
                        look: "text"
                        text: "Reset filters"
                        visible: page.browser.filtered
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: page.shell.resetFilters()
                    }
                    Text {
                        objectName: "listViewLabel"
                        visible: page.browser.offersViews && page.height < 420
                        text: "List view"
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Theme.muted
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    ToolButton {
                        objectName: "viewToggle"
                        visible: page.browser.offersViews && page.height >= 420
                        glyph: page.browser.listView ? Glyphs.gridView : Glyphs.viewList
                        tip: page.browser.listView ? "Show poster grid" : "Show list"
                        onClicked: page.browser.toggleView()
                    }
                }
            }

            Loader {
                id: results
                objectName: "results"
                anchors {
                    left: parent.left; right: parent.right; top: countRow.bottom; topMargin: 10
                    bottom: parent.bottom
                }
                // The view the keyboard was in went (the last favourite removed, the window
                // resized): the new one takes it, or the search when there are no results.
                onLoaded: if (Window.activeFocusItem === results && !page.enterResults()) page.focusSearch()
                sourceComponent: page.resultKind === "empty" ? nothing
                                 : page.resultKind === "live" ? liveBrowser
                                 : page.resultKind === "guide" ? guideBrowser
                                 : page.resultKind === "list" ? mediaRows : posterGrid
            }
        }
    }

    Component {
        id: nothing
        EmptyState {
            title: "Nothing here yet"
            text: page.browser.emptyText
            app: page.app
        }
    }
    Component {
        id: liveBrowser
        LiveBrowser { browser: page.browser }
    }
    Component {
        id: guideBrowser
        GuideBrowser { browser: page.browser }
    }
    Component {
        id: mediaRows
        MediaRows { browser: page.browser }
    }
    Component {
        id: posterGrid
        PosterGrid {
            browser: page.browser
            model: page.browser.items
        }
    }
}
