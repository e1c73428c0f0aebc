import QtQuick

// The hover and press tint laid over a control, in the control's content colour.
Rectangle {
    property bool hovered
    property bool pressed

    anchors.fill: parent
    opacity: pressed ? 0.12 : hovered ? 0.08 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: 100 }
    }
}
