import QtQuick
import QtQuick.Controls
import JelPlayer.Theme

// The search field, the sort chooser and, on narrow pages, the category chooser. Search and
// sort share a row from 480 px; below that they are stacked.
Column {
    id: filters

    required property var shell
    required property var browser
    property bool showCategories: true
    readonly property bool stacked: browser.stackedAt(width)

    function focusSearch() { search.forceActiveFocus() }

    spacing: 12

    Grid {
        width: parent.width
        columns: filters.stacked ? 1 : 2
        columnSpacing: 12
        rowSpacing: 12

        TextField {
            id: search
            objectName: "searchField"
            width: filters.stacked ? parent.width : parent.width - sort.width - 12
            glyph: Glyphs.search
            placeholderText: filters.browser.searchHint
            labelFloats: false
            rightPadding: padding + (clear.visible ? 40 : 0)
            Component.onCompleted: text = filters.shell.searchText
            onTextEdited: filters.shell.searchChanged(text)

            Connections {
                target: filters.shell
                function onSearchTextReset() { search.text = filters.shell.searchText }
            }

            ToolButton {
                id: clear
                objectName: "clearSearch"
                anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                visible: search.text !== ""
                glyph: Glyphs.close
                iconSize: 20
                tip: "Clear search"
                // The button goes with the text; the field keeps the keyboard.
                onClicked: {
                    filters.shell.clearSearch()
                    search.forceActiveFocus(Qt.TabFocusReason)
                }
            }
        }

        ComboBox {
            id: sort
            objectName: "sortChooser"
            width: filters.stacked ? parent.width : 190
            model: filters.browser.sortLabels
            currentIndex: filters.browser.sortIndex
            label: "Sort by"
            onActivated: index => filters.browser.chooseSort(index)
        }
    }

    ComboBox {
        objectName: "categoryChooser"
        visible: filters.showCategories
        width: parent.width
        model: filters.browser.categories
        textRole: "label"
        currentIndex: filters.browser.categoryIndex
        label: "Category"
        onActivated: index => filters.browser.chooseCategory(index)
    }
}
