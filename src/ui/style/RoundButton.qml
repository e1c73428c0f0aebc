import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// The round icon button: the tool button's look in a circle.
T.RoundButton {
    id: control

    property string glyph
    property string tip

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
        leftPadding: control.glyph !== "" ? 24 : 0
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
            size: 24
            color: d.content
        }
    }

    background: Rectangle {
        implicitWidth: 48
        implicitHeight: 48
        radius: control.radius
        color: d.marked && control.enabled
               ? Qt.alpha(Theme.primary, Theme.navigationIndicatorOpacity) : "transparent"

        StateLayer {
            radius: parent.radius
            color: d.content
            hovered: control.hovered
            pressed: control.down
        }
        FocusRing {
            innerRadius: control.radius
            visible: control.activeFocus && InputMode.keyboard
        }
    }
}
