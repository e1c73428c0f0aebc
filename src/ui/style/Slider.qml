import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// A 4 px track filled with primary up to a round 20 px handle; works in both orientations.
T.Slider {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitHandleHeight + topPadding + bottomPadding)

    padding: 10
    opacity: enabled ? 1 : 0.38

    handle: Rectangle {
        x: control.leftPadding + (control.horizontal ? control.visualPosition * (control.availableWidth - width)
                                                     : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2
                                                    : control.visualPosition * (control.availableHeight - height))
        implicitWidth: 20
        implicitHeight: 20
        radius: width / 2
        color: control.enabled ? Theme.primary : Theme.onSurface

        StateLayer {
            anchors.fill: undefined
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            color: Theme.primary
            hovered: control.hovered
            pressed: control.pressed
        }
        FocusRing {
            innerRadius: parent.radius
            visible: control.activeFocus && InputMode.keyboard
        }
    }

    background: Rectangle {
        // The filled part reaches the handle's centre, not its far edge.
        readonly property real filled: control.handle.width / 2
                                       + control.position * ((control.horizontal ? width : height) - control.handle.width)

        x: control.leftPadding + (control.horizontal ? 0 : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2 : 0)
        implicitWidth: control.horizontal ? 200 : 4
        implicitHeight: control.horizontal ? 4 : 200
        width: control.horizontal ? control.availableWidth : implicitWidth
        height: control.horizontal ? implicitHeight : control.availableHeight
        radius: 2
        color: Theme.surfaceContainerHighest
        scale: control.horizontal && control.mirrored ? -1 : 1

        Rectangle {
            y: control.horizontal ? 0 : parent.height - height
            width: control.horizontal ? parent.filled : parent.width
            height: control.horizontal ? parent.height : parent.filled
            radius: 2
            color: control.enabled ? Theme.primary : Theme.onSurface
        }
    }
}
