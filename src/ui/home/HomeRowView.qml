import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Library

// One row of the home page: its title, "View all", and its cards in a grid as tall as they
// are. Up from the first cards reaches "View all"; past the row, `leave` says which way.
FocusScope {
    id: view

    required property var row
    required property var shell

    signal leave(bool down)

    // Enters the row from above ("View all") or from below (the cards).
    function enter(fromAbove) {
        made = true
        if (fromAbove) viewAll.forceActiveFocus(Qt.TabFocusReason)
        else cards.item.forceActiveFocus(Qt.TabFocusReason)
    }

    implicitHeight: heading.height + 12 + cardArea.height

    Item {
        id: heading
        width: parent.width
        height: Math.max(title.implicitHeight, viewAll.implicitHeight)

        Text {
            id: title
            anchors { left: parent.left; right: viewAll.left; verticalCenter: parent.verticalCenter }
            text: view.row.title
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: Theme.onSurface
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Button {
            id: viewAll
            objectName: "viewAll"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            look: "text"
            text: "View all"
            Accessible.description: view.row.title
            Keys.onDownPressed: {
                view.made = true
                cards.item.forceActiveFocus(Qt.TabFocusReason)
            }
            Keys.onUpPressed: view.leave(false)
            onClicked: view.shell.navigate(view.row.section)
        }
    }

    // The cards are made once the row comes near the view; until then it only takes their
    // space. Arrows the grid cannot follow inside itself come here.
    property bool near: false
    property bool made: false
    onNearChanged: if (near) made = true

    Item {
        id: cardArea
        anchors { left: parent.left; right: parent.right; top: heading.bottom; topMargin: 12 }
        readonly property bool allPosters: view.row.allPosters
        readonly property int columns: view.shell.library.columns(width, view.shell.library.tvMode, allPosters)
        height: Math.ceil(view.row.count / columns) * view.shell.library.rowHeight(allPosters)
        Keys.onUpPressed: viewAll.forceActiveFocus(Qt.TabFocusReason)
        Keys.onDownPressed: view.leave(true)

        Loader {
            id: cards
            width: parent.width
            active: view.made
            sourceComponent: PosterGrid {
                width: cardArea.width
                shrinkWrap: true
                browser: view.shell.library
                actions: view.row
                allPosters: cardArea.allPosters
                model: view.row.items
            }
        }
    }
}
