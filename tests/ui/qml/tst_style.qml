import QtQuick
import QtQuick.Controls
import QtTest
import JelPlayer.Theme

Item {
    id: root
    width: 800
    height: 600

    Component { id: button; Button { text: "Save" } }
    Component { id: toolButton; ToolButton { glyph: Glyphs.refresh; tip: "Refresh playlist" } }
    Component { id: field; TextField { placeholderText: "Playlist name" } }

    TestCase {
        name: "Style"
        when: windowShown

        function test_buttonLooks_data() {
            return [
                { tag: "filled", look: "filled", fill: Theme.primary, minimum: 0 },
                { tag: "tonal", look: "tonal", fill: Theme.secondaryContainer, minimum: 0 },
                { tag: "outlined", look: "outlined", fill: "transparent", minimum: 48 },
                { tag: "text", look: "text", fill: "transparent", minimum: 0 },
            ]
        }
        function test_buttonLooks(data) {
            const control = createTemporaryObject(button, root, { look: data.look, text: "" })
            compare(control.background.radius, 12)
            compare(Qt.colorEqual(control.background.color, data.fill), true)
            verify(control.implicitWidth >= data.minimum)
            verify(control.implicitHeight >= data.minimum)
        }

        function test_outlinedBorderIsTheOutlineVariant() {
            const control = createTemporaryObject(button, root, { look: "outlined" })
            compare(control.background.border.width, 1)
            verify(Qt.colorEqual(control.background.border.color, Theme.outlineVariant))
        }

        function test_tooltipWaitsHalfASecond() {
            // Hover effects follow the platform; offscreen has none unless asked.
            const control = createTemporaryObject(toolButton, root, { hoverEnabled: true })
            compare(control.ToolTip.text, "Refresh playlist")
            compare(control.Accessible.name, "Refresh playlist")
            const hovered = Date.now()
            mouseMove(control)
            verify(!control.ToolTip.visible)
            tryCompare(control.ToolTip, "visible", true)
            // Never sooner; a coarse timer may fire up to 5 % early.
            const waited = Date.now() - hovered
            verify(waited >= 475, "shown after " + waited + " ms")
        }

        function test_textField() {
            const control = createTemporaryObject(field, root)
            compare(control.topPadding, 18)
            compare(control.leftPadding, 18)
            compare(control.rightPadding, 18)
            compare(control.bottomPadding, 18)
            compare(control.background.radius, 12)
            compare(control.background.border.width, 1)
            verify(Qt.colorEqual(control.background.border.color, Theme.outlineVariant))
            verify(Qt.colorEqual(control.background.color, Theme.surface))
            control.forceActiveFocus()
            compare(control.background.border.width, 2)
            verify(Qt.colorEqual(control.background.border.color, Theme.primary))
        }

        function test_keyboardFocusShowsTheRing() {
            const first = createTemporaryObject(button, root, { text: "First" })
            const second = createTemporaryObject(button, root, { text: "Second", y: 60 })
            mouseClick(first)
            verify(first.activeFocus)
            verify(!first.visualFocus)
            keyClick(Qt.Key_Tab)
            verify(second.visualFocus)
            compare(findChild(second, "focusRing").visible, true)
        }
    }
}
