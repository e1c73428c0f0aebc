import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// A pill track with a thumb that grows and shows a check when on; the text sits to the right.
T.Switch {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 4
    spacing: 12
    font.pixelSize: 14
    // Named outright: Qt Quick 6.4 leaves the name of this control empty for assistive
    // technology otherwise.
    Accessible.name: text
    // Qt Quick 6.4 does not tell assistive technology that a control is disabled; say so.
    Accessible.description: enabled ? "" : "Unavailable"

    indicator: Rectangle {
        implicitWidth: 52
        implicitHeight: 32
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        opacity: control.enabled ? 1 : 0.38
        color: control.checked ? Theme.primary : Theme.surfaceContainerHighest
        border.width: control.checked ? 0 : 2
        border.color: Theme.outline

        // A square the height of the track, carrying the thumb from one end to the other.
        Item {
            width: parent.height
            height: parent.height
            x: control.visualPosition * (parent.width - width)
            Behavior on x {
                enabled: !control.down
                NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
            }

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
                width: control.down ? 28 : control.checked ? 24 : 16
                height: width
                radius: width / 2
                color: control.checked ? Theme.onPrimary : Theme.outline
                Behavior on width {
                    NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
                }

                Icon {
                    anchors.centerIn: parent
                    visible: control.checked
                    glyph: Glyphs.check
                    size: 14
                    color: Theme.primary
                }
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
