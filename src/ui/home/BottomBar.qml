import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import JelPlayer.Theme
import JelPlayer.Home

// The bottom bar of the narrowest layout: the first five sections.
Rectangle {
    id: bar

    required property HomeShell shell

    height: 72
    color: Theme.surface

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: Theme.outlineVariant
    }

    Row {
        anchors.fill: parent

        Repeater {
            model: bar.shell.bottomBarLabels

            // A page tab to assistive technology, selected while its section shows.
            T.TabButton {
                id: destination
                required property int index
                required property string modelData
                readonly property bool selected: index === bar.shell.sectionIndex

                width: bar.width / 5
                height: bar.height
                text: modelData
                checkable: false
                Accessible.selected: selected
                onClicked: bar.shell.navigate(index)

                contentItem: Column {
                    spacing: 4
                    topPadding: 12

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 30
                        radius: 15
                        color: destination.selected
                               ? Qt.alpha(Theme.primary, Theme.navigationIndicatorOpacity)
                               : destination.hovered ? Qt.alpha(Theme.onSurface, 0.06)
                                                     : "transparent"
                        border.width: destination.activeFocus && InputMode.keyboard ? 2 : 0
                        border.color: Theme.primary

                        Icon {
                            anchors.centerIn: parent
                            glyph: Glyphs.sections[destination.index]
                            size: 22
                            color: destination.selected ? Theme.primary : Theme.muted
                        }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: destination.modelData
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: destination.selected ? Font.DemiBold : Font.Normal
                        color: destination.selected ? Theme.onSurface : Theme.muted
                    }
                }
                background: Item {}
            }
        }
    }
}
