import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// A 48 px list row with an optional leading glyph; the highlighted row takes a primary tint.
T.ItemDelegate {
    id: control

    property string glyph

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    // Every row is reachable from the keyboard and a remote, not only by pointer.
    focusPolicy: Qt.StrongFocus
    // Return and Enter choose the focused row as Space does: the keys of a remote's OK.
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    // Assistive technology and switch devices press it as Return does.
    Accessible.onPressAction: if (enabled) clicked()
    horizontalPadding: 12
    verticalPadding: 8
    spacing: 12
    font.pixelSize: 14
    // Named outright: Qt Quick 6.4 leaves the name of this control empty for assistive
    // technology otherwise.
    Accessible.name: text
    // Qt Quick 6.4 does not tell assistive technology that a control is disabled; say so.
    Accessible.description: enabled ? "" : "Unavailable"

    QtObject {
        id: d
        readonly property color content: !control.enabled ? Qt.alpha(Theme.onSurface, 0.38)
            : control.highlighted ? Theme.primary : Theme.onSurface
    }

    contentItem: Text {
        readonly property real iconSpace: control.glyph !== "" ? 21 + control.spacing : 0

        leftPadding: control.mirrored ? 0 : iconSpace
        rightPadding: control.mirrored ? iconSpace : 0
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: d.content
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter

        Icon {
            x: control.mirrored ? parent.width - width : 0
            anchors.verticalCenter: parent.verticalCenter
            visible: control.glyph !== ""
            glyph: control.glyph
            size: 21
            color: control.highlighted || !control.enabled ? d.content : Theme.onSurfaceVariant
        }
    }

    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 48
        radius: Theme.cornerRadius
        color: control.highlighted ? Qt.alpha(Theme.primary, 0.10) : "transparent"

        StateLayer {
            radius: parent.radius
            color: d.content
            hovered: control.hovered
            pressed: control.down
        }
        // Inside the row: outside it, the rows next to it would cover it.
        FocusRing {
            anchors.margins: 0
            radius: parent.radius
            visible: control.activeFocus && InputMode.keyboard
        }
    }
}
