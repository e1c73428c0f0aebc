import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components

// The title bar of the narrow layouts: the menu button that opens the drawer, and the brand.
Rectangle {
    id: bar

    signal menuRequested()

    // Gives the keyboard to the menu button; false when the bar is hidden.
    function enter() {
        if (!visible) return false
        menuButton.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    height: 64
    color: Theme.surface

    Row {
        anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 8

        ToolButton {
            id: menuButton
            objectName: "menuButton"
            glyph: Glyphs.menu
            tip: "Open menu"
            Accessible.name: "Open menu"
            anchors.verticalCenter: parent.verticalCenter
            onClicked: bar.menuRequested()
        }
        Brand {
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: Theme.outlineVariant
    }
}
