import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// An 18 px box: outlined when off, filled with primary and a check (or a dash) when on.
T.CheckBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 11
    spacing: 12
    font.pixelSize: 14
    // Named outright: Qt Quick 6.4 leaves the name of this control empty for assistive
    // technology otherwise.
    Accessible.name: text
    // Qt Quick 6.4 does not tell assistive technology that a control is disabled; say so.
    Accessible.description: enabled ? "" : "Unavailable"

    indicator: Rectangle {
        readonly property bool marked: control.checkState !== Qt.Unchecked

        implicitWidth: 18
        implicitHeight: 18
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 4
        opacity: control.enabled ? 1 : 0.38
        color: marked ? (control.enabled ? Theme.primary : Theme.onSurface) : "transparent"
        border.width: marked ? 0 : 2
        border.color: control.enabled ? Theme.onSurfaceVariant : Theme.onSurface

        StateLayer {
            anchors.fill: undefined
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            color: parent.marked ? Theme.primary : Theme.onSurface
            hovered: control.hovered
            pressed: control.down
        }

        Icon {
            anchors.centerIn: parent
            visible: control.checkState === Qt.Checked
            glyph: Glyphs.check
            size: 16
            color: Theme.onPrimary
        }
        Rectangle {
            anchors.centerIn: parent
            visible: control.checkState === Qt.PartiallyChecked
            width: 10
            height: 2
            color: Theme.onPrimary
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
