import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// A spinning three-quarter ring in primary. The arc is two clipped parts of one ring, drawn
// once into a layer, so turning it stays cheap and needs no shape or shader module.
T.BusyIndicator {
    id: control

    // Over pictures the ring is drawn light rather than in the accent.
    property color color: Theme.primary

    // A 48 px ring with its padding; the padding follows the size given.
    implicitWidth: 60
    implicitHeight: 60

    // Thinner and closer to the edge when small, so a 20 px one still reads as a ring.
    padding: Math.min(6, Math.round(Math.min(width, height) / 10))

    contentItem: Item {
        readonly property real size: Math.min(width, height)

        implicitWidth: 48
        implicitHeight: 48
        opacity: control.running ? 1 : 0
        layer.enabled: true
        layer.smooth: true

        Behavior on opacity {
            OpacityAnimator { duration: 250 }
        }

        // The left half of the ring.
        Item {
            x: (parent.width - parent.size) / 2
            y: (parent.height - parent.size) / 2
            width: parent.size / 2
            height: parent.size
            clip: true
            Ring { size: parent.height; ringColor: control.color }
        }
        // Its lower right quarter.
        Item {
            x: parent.width / 2
            y: parent.height / 2
            width: parent.size / 2
            height: parent.size / 2
            clip: true
            Ring { size: parent.width * 2; x: -size / 2; y: -size / 2; ringColor: control.color }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: control.visible && control.running
        }
    }

    component Ring: Rectangle {
        property real size
        property color ringColor
        width: size
        height: size
        radius: size / 2
        color: "transparent"
        border.width: Math.max(2, Math.round(size / 12))
        border.color: ringColor
    }
}
