import QtQuick
import QtTest
import JelPlayer.Components
import JelPlayer.Theme

Item {
    id: root
    width: 600
    height: 200

    SegmentedButton {
        id: themes
        segments: [{ text: "Light", glyph: Glyphs.lightMode }, { text: "Dark", glyph: Glyphs.darkMode },
                   { text: "System", glyph: Glyphs.desktop }]
        currentIndex: 0
        onChosen: index => { chosenIndex = index }
        property int chosenIndex: -1
    }

    TestCase {
        name: "SegmentedButton"
        when: windowShown

        function test_choosingLeavesTheSelectionToTheOwner() {
            const segments = [0, 1, 2].map(i => findChild(themes, "segment" + i))
            compare(segments.map(s => s.text), ["Light", "Dark", "System"])
            compare(segments.map(s => s.checked), [true, false, false])
            mouseClick(segments[1])
            compare(themes.chosenIndex, 1)
            compare(segments.map(s => s.checked), [true, false, false])
            themes.currentIndex = 1
            compare(segments.map(s => s.checked), [false, true, false])
        }

        function test_keyboard() {
            themes.chosenIndex = -1
            const segments = [0, 1, 2].map(i => findChild(themes, "segment" + i))
            segments[0].forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(segments[1].activeFocus)
            keyClick(Qt.Key_Space)
            compare(themes.chosenIndex, 1)
            for (const key of [Qt.Key_Return, Qt.Key_Enter]) {
                keyClick(Qt.Key_Tab)
                keyClick(key)
                compare(themes.chosenIndex, 2)
                keyClick(Qt.Key_Backtab)
            }
        }
    }
}
