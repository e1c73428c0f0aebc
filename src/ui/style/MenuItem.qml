import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// A 48 px menu row: an optional glyph or check mark, the text, and an arrow for a submenu.
// The row the keyboard is on is tinted more than the one under the mouse.
T.MenuItem {
    id: control

    property string glyph

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    horizontalPadding: 12
    spacing: 12
    font.pixelSize: 14

    QtObject {
        id: d
        readonly property color content: control.enabled ? Theme.onSurface : Qt.alpha(Theme.onSurface, 0.38)
    }

    contentItem: Text {
        readonly property real arrowPadding: control.subMenu && control.arrow ? control.arrow.width + control.spacing : 0
        readonly property real indicatorPadding: (control.checkable || control.glyph !== "") && control.indicator
                                                 ? control.indicator.width + control.spacing : 0
        leftPadding: !control.mirrored ? indicatorPadding : arrowPadding
        rightPadding: control.mirrored ? indicatorPadding : arrowPadding
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: d.content
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    // A checkable row shows its check here; any other row, its glyph.
    indicator: Icon {
        x: control.mirrored ? control.width - width - control.rightPadding : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        visible: control.checkable ? control.checked : control.glyph !== ""
        glyph: control.checkable ? Glyphs.check : control.glyph
        size: 20
        color: control.checkable && control.enabled ? Theme.primary
             : control.enabled ? Theme.onSurfaceVariant : Qt.alpha(Theme.onSurface, 0.38)
    }

    arrow: Icon {
        x: control.mirrored ? control.leftPadding : control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        visible: control.subMenu
        glyph: Glyphs.expandMore
        size: 20
        rotation: control.mirrored ? 90 : -90
        color: d.content
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 48
        color: d.content
        opacity: control.down || (control.activeFocus && InputMode.keyboard) ? 0.12 : control.highlighted ? 0.08 : 0
    }
}
