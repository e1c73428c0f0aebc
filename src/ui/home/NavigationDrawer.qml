import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Home

// The menu of the narrow layouts: the brand, then the eight sections.
Drawer {
    id: drawer

    required property HomeShell shell

    width: 280
    edge: Qt.LeftEdge

    contentItem: Column {
        spacing: 2
        padding: 12

        Brand {
            leftPadding: 8
            bottomPadding: 16
            topPadding: 8
        }

        Repeater {
            model: drawer.shell.sectionNames

            ItemDelegate {
                required property int index
                required property string modelData
                width: drawer.width - 24
                text: modelData
                glyph: Glyphs.sections[index]
                highlighted: index === drawer.shell.sectionIndex
                onClicked: {
                    drawer.shell.navigate(index)
                    drawer.close()
                }
            }
        }
    }
}
