import QtQuick
import Qt5Compat.GraphicalEffects
import JelPlayer.Theme
import JelPlayer.Components

// The focusable, clickable frame of every selectable row and card: a rounded panel with a
// border that turns into a thick accent frame while the keyboard focus is on it. Gaining the
// focus brings the tile into view in the lists around it.
Item {
    id: tile

    property string accessibilityLabel
    property bool autofocus: false
    readonly property bool focused: activeFocus
    default property alias content: body.data

    signal activated()

    activeFocusOnTab: true
    focus: autofocus

    Accessible.role: Accessible.Button
    Accessible.name: accessibilityLabel
    Accessible.focusable: true
    Accessible.description: enabled ? "" : "Unavailable"
    Accessible.onPressAction: tile.activated()

    Keys.onReturnPressed: tile.activated()
    Keys.onEnterPressed: tile.activated()
    Keys.onSpacePressed: tile.activated()

    onActiveFocusChanged: if (activeFocus) FocusScroll.reveal(tile)

    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 16
        color: Theme.panel
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    // Under the content, so buttons inside the tile keep their own clicks.
    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.activated()
    }

    Item {
        id: body
        anchors.fill: parent
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: body.width; height: body.height; radius: 16 }
        }
    }

    // Hover and press highlights over the content.
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.onSurface
        opacity: pointer.pressed ? 0.12 : pointer.containsMouse ? 0.06 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: tile.focused ? 3 : 1
        border.color: tile.focused ? Theme.accent : Theme.outlineVariant
        Behavior on border.width { NumberAnimation { duration: 120 } }
        Behavior on border.color { ColorAnimation { duration: 120 } }
    }

}
