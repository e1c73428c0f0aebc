import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// A 4 px rounded bar. Indeterminate, a segment sweeps across; it only moves while it shows.
T.ProgressBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    contentItem: Item {
        // How far the indeterminate segment has come, 0 to 1.
        property real sweep

        implicitWidth: 200
        implicitHeight: 4
        clip: control.indeterminate
        scale: control.mirrored ? -1 : 1

        Rectangle {
            readonly property real segment: parent.width * 0.4

            x: control.indeterminate ? parent.sweep * (parent.width + segment) - segment : 0
            y: (parent.height - height) / 2
            width: control.indeterminate ? segment : control.position * parent.width
            height: 4
            radius: 2
            color: Theme.primary
        }

        NumberAnimation on sweep {
            from: 0
            to: 1
            duration: 1500
            loops: Animation.Infinite
            easing.type: Easing.InOutCubic
            running: control.visible && control.indeterminate
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 4
        y: (control.height - height) / 2
        height: 4
        radius: 2
        color: Theme.surfaceContainerHighest
    }
}
