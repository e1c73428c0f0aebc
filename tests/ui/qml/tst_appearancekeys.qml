import QtQuick
import QtQuick.Window
import QtTest
import JelPlayer.Appearance

// The arrows on the appearance page follow its layout: Up and Down to the row above or
// below, Left and Right within a row; at an edge the focus stays on the page. The image
// chooser works by keys (here the page's own: the test has no session bus, so no desktop
// chooser), and after any choice the keyboard is back where it was.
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

        // A folder of the test's: "Holidays" (with beach.png) and sea.png.
        readonly property string pictures: decodeURIComponent(Qt.resolvedUrl("pictures").toString().replace(/^file:\/\//, ""))
        readonly property var page: findChild(screen, "appearancePage")
        readonly property var chooser: findChild(screen, "imageChooser")

        function focused() { return root.Window.activeFocusItem }
        function verifyKeysOn(control, what) {
            compare(focused(), control, what)
            verify(findChild(control, "focusRing").visible, what + ": the focus ring shows")
        }
        // Opens the chooser from "Choose an image" with the keys.
        function openChooser() {
            const button = findChild(screen, "chooseImage")
            button.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryCompare(chooser, "opened", true)
            return button
        }
        function type(text) {
            for (const c of text) keyClick(c)
        }
        // Shows the test's folder by typing it in the path field.
        function showPictures() {
            for (let i = 0; i < 3 && focused().objectName !== "pathField"; ++i) keyClick(Qt.Key_Tab)
            compare(focused().objectName, "pathField")
            keyClick(Qt.Key_A, Qt.ControlModifier)
            type(pictures)
            keyClick(Qt.Key_Return)
            compare(findChild(chooser.contentItem, "pathField").text, pictures)
        }
        function entry(name) { return findChild(chooser.contentItem, "entry:" + name) }

        function cleanup() {
            if (chooser.visible) {
                keyClick(Qt.Key_Escape)
                tryCompare(chooser, "visible", false)
            }
            tryVerify(() => !page.busy)
            if (page.imagePath !== "") {
                page.removeImage()
                tryVerify(() => !page.busy)
            }
        }

        // It opens with the keyboard on the list's first entry; every entry is named for a
        // screen reader; Tab goes round the list, Cancel and the path field.
        function test_theChooserOpensOnTheList() {
            openChooser()
            compare(chooser.title, "Choose a background image")
            const list = findChild(chooser.contentItem, "folderList")
            compare(list.currentIndex, 0)
            verifyKeysOn(list.currentItem, "the first entry")
            keyClick(Qt.Key_Tab)
            verifyKeysOn(findChild(chooser.footer, "cancelImageChooser"), "Tab: Cancel")
            keyClick(Qt.Key_Tab)
            compare(focused().objectName, "pathField", "Tab: the path field")
            keyClick(Qt.Key_Tab)
            compare(focused(), list.currentItem, "Tab: the list")

            showPictures()
            compare(list.count, 3)
            const names = [entry("Parent folder"), entry("Holidays"), entry("sea.png")]
            compare(names.map(e => e.Accessible.name), ["Parent folder", "Folder Holidays", "Image sea.png"])
            for (const e of names) compare(e.Accessible.role, Accessible.ListItem)
            verifyKeysOn(entry("Parent folder"), "a folder typed: its first entry")
        }

        // Down and OK go into a folder, Backspace comes back onto it, and OK on an image
        // chooses it: the chooser closes, and once the image is in, the keyboard is on the
        // button again.
        function test_anImageChosenByKeys() {
            const button = openChooser()
            showPictures()
            keyClick(Qt.Key_Down)
            verifyKeysOn(entry("Holidays"), "Down")
            keyClick(Qt.Key_Return)
            compare(findChild(chooser.contentItem, "pathField").text, pictures + "/Holidays")
            verifyKeysOn(entry("Parent folder"), "in the folder")
            keyClick(Qt.Key_Backspace)
            compare(findChild(chooser.contentItem, "pathField").text, pictures)
            verifyKeysOn(entry("Holidays"), "Backspace: back on the folder")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(chooser, "visible", false)
            tryVerify(() => !page.busy)
            compare(page.background, "image")
            compare(button.text, "Change image")
            verifyKeysOn(button, "after the choice")
        }

        function test_escapeCancels() {
            const button = openChooser()
            keyClick(Qt.Key_Escape)
            tryCompare(chooser, "visible", false)
            verify(!page.busy)
            compare(page.background, "plain")
            verifyKeysOn(button, "after Escape")
        }

        function test_aTypedPathThatLeadsNowhere() {
            openChooser()
            showPictures()
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            compare(focused().objectName, "pathField")
            type("nowhere")
            keyClick(Qt.Key_Return)
            const error = findChild(chooser.contentItem, "pathError")
            verify(error.visible)
            compare(error.text, "No such folder.")
            compare(focused().objectName, "pathField")
        }

        // The keyboard goes back to the control that had it when the choice began, not only
        // to the one that opened the chooser.
        function test_theKeyboardComesBackAfterAHeldChoice() {
            const dark = findChild(screen, "segment1")
            dark.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Shift)
            page.chooseImage()
            verify(page.busy)
            verify(!dark.enabled)
            tryCompare(chooser, "opened", true)
            verify(!dark.activeFocus)
            keyClick(Qt.Key_Escape)
            tryCompare(chooser, "visible", false)
            verifyKeysOn(dark, "after the choice")
        }

        // The overlay slider's value is a whole percentage, which a screen reader reads out.
        function test_overlaySliderSpeaksPercent() {
            const slider = findChild(screen, "dimSlider")
            verify(Number.isInteger(slider.value), "value " + slider.value)
            compare(slider.Accessible.description, slider.value + "%")
            compare(slider.Accessible.name, "Image overlay")
        }
    }
}
