import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// The icon button of toolbars and the navigation rail: a 24 px glyph in a 48 px square.
// Checked or highlighted, it takes the tonal primary form that marks the current place.
T.ToolButton {
    id: control

    property string glyph
    property string tip
    property real iconSize: 24
    property color iconColor: d.content

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 12
    font.pixelSize: 14
    font.weight: Font.DemiBold

    Accessible.name: text !== "" ? text : tip
    // Qt Quick 6.4 does not tell assistive technology that a control is disabled; say so.
    Accessible.description: enabled ? "" : "Unavailable"
    // Return and Enter press a focused button as Space does: the keys of a remote's OK.
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    T.ToolTip.visible: hovered && tip !== ""
    T.ToolTip.text: tip
    T.ToolTip.delay: Theme.tooltipDelay

    QtObject {
        id: d
        readonly property bool marked: control.checked || control.highlighted
        readonly property color content: !control.enabled ? Qt.alpha(Theme.onSurface, 0.38)
            : marked ? Theme.primary : Theme.onSurfaceVariant
    }

    // Text only stands in when there is no glyph; the padding makes room for the glyph.
    contentItem: Text {
        leftPadding: control.glyph !== "" ? control.iconSize : 0
        text: control.glyph === "" ? control.text : ""
        textFormat: Text.PlainText
        font: control.font
        color: d.content
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight

        Icon {
            anchors.centerIn: parent
            visible: control.glyph !== ""
            glyph: control.glyph
            size: control.iconSize
            color: control.enabled ? control.iconColor : d.content
        }
    }

    background: Rectangle {
        implicitWidth: 48
        implicitHeight: 48
        radius: Theme.cornerRadius
        color: d.marked && control.enabled
               ? Qt.alpha(Theme.primary, Theme.navigationIndicatorOpacity) : "transparent"

        StateLayer {
            radius: parent.radius
            color: d.content
            hovered: control.hovered
            pressed: control.down
        }
        FocusRing {
            visible: control.activeFocus && InputMode.keyboard
        }
    }
}
