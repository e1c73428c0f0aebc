import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// A 20 px ring that turns primary and takes a dot when chosen.
T.RadioButton {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 10
    spacing: 12
    font.pixelSize: 14

    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: width / 2
        opacity: control.enabled ? 1 : 0.38
        color: "transparent"
        border.width: 2
        border.color: !control.enabled ? Theme.onSurface
                    : control.checked ? Theme.primary : Theme.onSurfaceVariant

        StateLayer {
            anchors.fill: undefined
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            color: control.checked ? Theme.primary : Theme.onSurface
            hovered: control.hovered
            pressed: control.down
        }

        Rectangle {
            anchors.centerIn: parent
            width: control.checked ? 10 : 0
            height: width
            radius: width / 2
            color: parent.border.color
            Behavior on width {
                NumberAnimation { duration: 100 }
            }
        }

        FocusRing {
            innerRadius: parent.radius
            visible: control.activeFocus && InputMode.keyboard
        }
    }

    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? Theme.onSurface : Qt.alpha(Theme.onSurface, 0.38)
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
