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
    Component { id: hintField; TextField { placeholderText: "Search movies"; labelFloats: false } }
    Component { id: spinner; BusyIndicator { running: true } }
    Component { id: chooser; ComboBox { model: ["Name", "Year"]; label: "Sort by" } }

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

        // The label floats onto the border once the field has the keyboard or text; a hint
        // stays inside and goes as soon as there is text.
        function test_labelOrHint() {
            const labelled = createTemporaryObject(field, root)
            const label = findChild(labelled, "fieldLabel")
            compare(label.scale, 1)
            labelled.forceActiveFocus()
            tryCompare(label, "scale", 12 / 14)
            verify(label.y < 0)

            const hinted = createTemporaryObject(hintField, root)
            const hint = findChild(hinted, "fieldLabel")
            const inside = hint.y
            hinted.forceActiveFocus()
            wait(300) // longer than the label's move
            verify(hint.visible)
            compare(hint.scale, 1)
            compare(hint.y, inside)
            keyClick(Qt.Key_H)
            verify(!hint.visible)
            keyClick(Qt.Key_Backspace)
            verify(hint.visible)
        }

        // A chooser stands as tall as a text field beside it.
        function test_chooserAsTallAsAField() {
            compare(createTemporaryObject(chooser, root).height,
                    createTemporaryObject(field, root).height)
        }

        // A small spinner keeps most of its size for the ring.
        function test_smallSpinnerIsARing_data() {
            return [{ tag: "20 px", size: 20 }, { tag: "48 px", size: 48 }]
        }
        function test_smallSpinnerIsARing(data) {
            const control = createTemporaryObject(spinner, root, { width: data.size, height: data.size })
            verify(control.contentItem.width >= data.size * 0.75, "ring " + control.contentItem.width)
        }

        // The ring shows on whatever has the keyboard once keys are in use, however the focus
        // got there, and goes at the next click.
        function test_keyboardFocusShowsTheRing() {
            const first = createTemporaryObject(button, root, { text: "First" })
            const second = createTemporaryObject(button, root, { text: "Second", y: 60 })
            const ring = control => findChild(control, "focusRing").visible
            mouseClick(first)
            verify(first.activeFocus)
            verify(!ring(first))
            keyClick(Qt.Key_Tab)
            verify(second.activeFocus)
            verify(ring(second))
            // A page or dialog that closes hands the focus back without a reason of its own.
            first.forceActiveFocus()
            verify(ring(first))
            mouseClick(second)
            verify(!ring(second))
        }
    }
}
