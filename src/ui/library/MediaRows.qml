import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components

// Items as rows: artwork, name and category, and the favourite button. Rows are made only
// for what is in view.
ListView {
    id: rows

    required property var browser

    objectName: "mediaRows"
    model: browser.items
    spacing: 8
    clip: true
    keyNavigationEnabled: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    // Home, End, Page Up and Page Down.
    Keys.onPressed: event => event.accepted = ViewKeys.move(rows, event.key)

    ScrollMemory {
        view: rows
        browser: rows.browser
        kind: "list"
    }

    delegate: FocusTile {
        id: row
        required property int index
        required property string name
        required property string group
        required property string kind
        required property string logo
        required property bool favorite

        width: ListView.view.width
        height: 74
        accessibilityLabel: "Open " + name
        Accessible.description: group
        focus: ListView.isCurrentItem
        onActivated: rows.browser.open(index)
        onActiveFocusChanged: if (activeFocus) rows.currentIndex = index

        Poster {
            id: poster
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            width: 42
            height: 58
            kind: row.kind
            logo: row.logo
        }
        Column {
            anchors {
                left: poster.right; leftMargin: 12; right: heart.left; rightMargin: 8
                verticalCenter: parent.verticalCenter
            }
            spacing: 2
            Text {
                width: parent.width
                text: row.name
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                text: row.group
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        ToolButton {
            id: heart
            objectName: "favoriteButton"
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            glyph: row.favorite ? Glyphs.favorite : Glyphs.favoriteBorder
            iconSize: 20
            iconColor: row.favorite ? Theme.accent : Theme.muted
            tip: "Toggle favorite"
            Accessible.checkable: true
            Accessible.checked: row.favorite
            onClicked: rows.browser.favorite(row.index)
        }
    }
}
