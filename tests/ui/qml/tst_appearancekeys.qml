import QtQuick
import QtQuick.Window
import QtTest
import JelPlayer.Appearance

// The arrows on the appearance page follow its layout: Up and Down to the row above or
// below, Left and Right within a row; at an edge the focus stays on the page.
Item {
    id: root
    width: 1200
    height: 760

    AppearanceScreen {
        id: screen
        anchors.fill: parent
        app: testApp
        shell: QtObject { function toast(text) {} }
    }

    TestCase {
        name: "AppearanceKeys"
        when: windowShown

        function test_arrows_data() {
            const light = "segment0", dark = "segment1", system = "segment2"
            return [
                { tag: "Dark, Down: the card below", from: dark, key: Qt.Key_Down, to: "plainCard" },
                { tag: "Light, Down", from: light, key: Qt.Key_Down, to: "plainCard" },
                { tag: "System, Down", from: system, key: Qt.Key_Down, to: "gradientCard" },
                { tag: "Light, Right", from: light, key: Qt.Key_Right, to: dark },
                { tag: "Dark, Right", from: dark, key: Qt.Key_Right, to: system },
                { tag: "System, Right: the end of the row", from: system, key: Qt.Key_Right, to: system },
                { tag: "Dark, Left", from: dark, key: Qt.Key_Left, to: light },
                { tag: "Light, Left: the start of the row", from: light, key: Qt.Key_Left, to: light },
                { tag: "Light, Up: the top", from: light, key: Qt.Key_Up, to: light },
                { tag: "Plain, Right", from: "plainCard", key: Qt.Key_Right, to: "gradientCard" },
                { tag: "Soft gradient, Right", from: "gradientCard", key: Qt.Key_Right, to: "imageCard" },
                { tag: "Your image, Left", from: "imageCard", key: Qt.Key_Left, to: "gradientCard" },
                { tag: "Your image, Right", from: "imageCard", key: Qt.Key_Right, to: "imageCard" },
                { tag: "Soft gradient, Up", from: "gradientCard", key: Qt.Key_Up, to: system },
                { tag: "Soft gradient, Down", from: "gradientCard", key: Qt.Key_Down, to: "chooseImage" },
                { tag: "Your image, Down", from: "imageCard", key: Qt.Key_Down, to: "chooseImage" },
                { tag: "Choose an image, Up", from: "chooseImage", key: Qt.Key_Up, to: "plainCard" },
                { tag: "Choose an image, Down: the bottom", from: "chooseImage", key: Qt.Key_Down, to: "chooseImage" },
            ]
        }
        function test_arrows(data) {
            const from = findChild(screen, data.from)
            verify(from, data.from)
            from.forceActiveFocus(Qt.TabFocusReason)
            keyClick(data.key)
            const focused = root.Window.activeFocusItem
            compare(focused.objectName, data.to)
            verify(findChild(focused, "focusRing").visible, "the focus ring shows")
        }

        // A choice saves with the page's controls off for a moment; the keyboard, and its
        // ring, stay on the control chosen.
        function test_theKeyboardStaysOnAChoice_data() {
            return [
                { tag: "Dark", name: "segment1" },
                { tag: "Light", name: "segment0" },
                { tag: "Soft gradient", name: "gradientCard" },
                { tag: "Plain", name: "plainCard" },
            ]
        }
        function test_theKeyboardStaysOnAChoice(data) {
            const control = findChild(screen, data.name)
            control.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryVerify(() => control.enabled)
            wait(50)
            compare(root.Window.activeFocusItem, control)
            verify(findChild(control, "focusRing").visible, "the focus ring shows")
        }
    }
}
