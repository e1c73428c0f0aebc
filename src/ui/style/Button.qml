// One button, four looks: "filled" for the main action, "tonal" for secondary ones,
// "outlined" and "text" for the rest. `glyph` puts an icon before the text; `tip` a tooltip.
import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

T.Button {
    id: control

    property string look: "filled"
    property string glyph
    property string tip

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    verticalPadding: 8
    horizontalPadding: d.iconOnly ? 8 : look === "text" ? 12 : 24
    // An icon already gives the text some air on its side.
    leftPadding: glyph !== "" && text !== "" && look !== "text" ? 16 : horizontalPadding
    spacing: 8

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
        readonly property bool iconOnly: control.text === "" && control.glyph !== ""
        readonly property color content: !control.enabled ? Qt.alpha(Theme.onSurface, 0.38)
            : control.look === "filled" ? Theme.onPrimary
            : control.look === "tonal" ? Theme.onSecondaryContainer
            : Theme.primary
        readonly property color container: control.look !== "filled" && control.look !== "tonal"
            ? "transparent"
            : !control.enabled ? Qt.alpha(Theme.onSurface, 0.12)
            : control.look === "filled" ? Theme.primary : Theme.secondaryContainer
    }

    // The text, centred in what the icon leaves, puts icon and text together in the middle.
    contentItem: Text {
        leftPadding: control.glyph === "" ? 0 : control.text === "" ? 18 : 18 + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: d.content
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight

        Icon {
            x: (parent.width - parent.leftPadding - parent.contentWidth) / 2
            anchors.verticalCenter: parent.verticalCenter
            visible: control.glyph !== ""
            glyph: control.glyph
            size: 18
            color: d.content
        }
    }

    background: Rectangle {
        implicitWidth: d.iconOnly ? implicitHeight : 64
        implicitHeight: control.look === "outlined" ? Theme.outlinedButtonMinimum : 40
        radius: Theme.cornerRadius
        color: d.container
        border.width: control.look === "outlined" ? 1 : 0
        border.color: control.enabled ? Theme.outlineVariant : Qt.alpha(Theme.onSurface, 0.12)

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
