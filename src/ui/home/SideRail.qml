import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Home

// The side rail of the wide layouts: the brand, the eight sections and, when extended, the
// edition line at the foot.
Rectangle {
    id: rail

    required property HomeShell shell
    readonly property bool extended: shell.extendedRail

    color: Theme.panel

    // Gives the keyboard to the row of the section shown; false when the rail is hidden.
    function enter() {
        const row = sections.itemAtIndex(shell.sectionIndex)
        if (!visible || !row || !row.item) return false
        row.item.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    Keys.onUpPressed: event => event.accepted = FocusWalk.step(sections, false)
    Keys.onDownPressed: event => event.accepted = FocusWalk.step(sections, true)

    Rectangle {
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
        width: 1
        color: Theme.outlineVariant
    }

    Item {
        id: top
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 84

        Brand {
            markOnly: !rail.extended
            x: rail.extended ? 20 : (parent.width - width) / 2
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    ListView {
        id: sections
        anchors {
            left: parent.left; right: parent.right; top: top.bottom
            bottom: footer.visible ? footer.top : parent.bottom
            leftMargin: rail.extended ? 12 : 14; rightMargin: rail.extended ? 12 : 14
        }
        clip: true
        spacing: rail.extended ? 2 : 8
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        model: rail.shell.sectionNames

        delegate: Loader {
            required property int index
            required property string modelData
            width: ListView.view.width
            sourceComponent: rail.extended ? row : button

            Component {
                id: row
                ItemDelegate {
                    text: modelData
                    glyph: Glyphs.sections[index]
                    font.pixelSize: 13
                    highlighted: index === rail.shell.sectionIndex
                    Accessible.selected: highlighted
                    onClicked: rail.shell.navigate(index)
                }
            }
            Component {
                id: button
                ToolButton {
                    glyph: Glyphs.sections[index]
                    tip: modelData
                    highlighted: index === rail.shell.sectionIndex
                    Accessible.selected: highlighted
                    onClicked: rail.shell.navigate(index)
                }
            }
        }
    }

    Label {
        id: footer
        objectName: "edition"
        visible: rail.extended
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 20 }
        text: rail.shell.edition
        font.pixelSize: 11
        color: Theme.muted
        elide: Text.ElideRight
    }
}
