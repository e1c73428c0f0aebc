import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// A thin rounded thumb that widens under the mouse and fades out once scrolling stops.
T.ScrollBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 2
    visible: control.policy !== T.ScrollBar.AlwaysOff
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    contentItem: Rectangle {
        property real thickness: control.interactive && (control.hovered || control.pressed) ? 10 : 6

        implicitWidth: thickness
        implicitHeight: thickness
        radius: thickness / 2
        color: Qt.alpha(Theme.onSurfaceVariant, control.pressed ? 0.6 : 0.4)
        opacity: 0

        Behavior on thickness {
            NumberAnimation { duration: 100 }
        }

        states: State {
            name: "active"
            when: control.policy === T.ScrollBar.AlwaysOn || (control.active && control.size < 1.0)
            PropertyChanges { control.contentItem.opacity: 1 }
        }

        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { target: control.contentItem; duration: 200; property: "opacity"; to: 0 }
            }
        }
    }
}
