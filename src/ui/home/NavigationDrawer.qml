import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Home

// The menu of the narrow layouts: the brand, then the eight sections. It opens with the
// keyboard on the section shown; Up and Down walk the sections, OK opens one.
Drawer {
    id: drawer

    required property HomeShell shell
    // Whether the drawer closed because a section was chosen (not dismissed).
    property bool chosen: false

    width: 280
    edge: Qt.LeftEdge

    onAboutToShow: chosen = false
    onOpened: {
        const row = rows.itemAt(shell.sectionIndex)
        if (row) row.forceActiveFocus(Qt.TabFocusReason)
    }

    contentItem: Column {
        id: column
        spacing: 2
        padding: 12

        Accessible.role: Accessible.PopupMenu
        Accessible.name: "Menu"
        // The geometry, so that the ends stay ends.
        Keys.onUpPressed: FocusWalk.move(column, Qt.Key_Up)
        Keys.onDownPressed: FocusWalk.move(column, Qt.Key_Down)

        Brand {
            leftPadding: 8
            bottomPadding: 16
            topPadding: 8
        }

        Repeater {
            id: rows
            model: drawer.shell.sectionNames

            ItemDelegate {
                required property int index
                required property string modelData
                width: drawer.width - 24
                text: modelData
                glyph: Glyphs.sections[index]
                highlighted: index === drawer.shell.sectionIndex
                Accessible.selected: highlighted
                onClicked: {
                    drawer.chosen = true
                    drawer.shell.navigate(index)
                    drawer.close()
                }
            }
        }
    }
}
