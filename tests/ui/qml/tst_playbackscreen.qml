import QtQuick
import QtTest
import JelPlayer.Playback

Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: screenComponent
        PlaybackScreen {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "PlaybackScreen"
        when: windowShown

        function openScreen(what) {
            const controller = playback.open(what)
            const screen = createTemporaryObject(screenComponent, root, { controller: controller })
            screen.forceActiveFocus()
            tryVerify(() => !controller.opening, 10000)
            return screen
        }

        function named(screen, name) {
            return findChild(screen, name)
        }

        function test_liveChannel() {
            const screen = openScreen("live")
            const controller = screen.controller
            compare(controller.subtitle, "LIVE · Tests")
            verify(!named(screen, "seekRow").visible)
            compare(named(screen, "previousButton").text, "Previous channel")
            compare(named(screen, "nextButton").text, "Next channel")
            // The arrows step through the lineup, wrapping round.
            keyClick(Qt.Key_Right)
            tryCompare(controller, "title", "two", 10000)
            tryVerify(() => !controller.opening, 10000)
            keyClick(Qt.Key_Right)
            tryCompare(controller, "title", "one", 10000)
            controller.close()
        }

        function test_movie() {
            const screen = openScreen("movie")
            const controller = screen.controller
            tryVerify(() => controller.seekable, 10000)
            verify(named(screen, "seekRow").visible)
            compare(controller.lengthText, "01:00")
            compare(named(screen, "previousButton").text, "Back 10s")
            compare(named(screen, "nextButton").text, "Forward 10s")
            // The play button has the keyboard focus; Space plays and pauses.
            const play = named(screen, "playButton")
            verify(play.activeFocus)
            tryVerify(() => controller.playing, 10000)
            const width = play.width
            const next = named(screen, "nextButton").mapToItem(screen, 0, 0).x
            keyClick(Qt.Key_Space)
            tryVerify(() => !controller.playing, 10000)
            compare(play.text, "Play")
            // The button keeps its width, and the row its place.
            compare(play.width, width)
            compare(named(screen, "nextButton").mapToItem(screen, 0, 0).x, next)
            controller.close()
        }

        function test_volumeKeysAndMute() {
            const screen = openScreen("movie")
            const controller = screen.controller
            tryCompare(controller, "volume", 100, 10000)
            controller.setVolume(97)
            tryCompare(controller, "volume", 97, 10000)
            keyClick(Qt.Key_Up) // by 5, up to the top
            tryCompare(controller, "volume", 100, 10000)
            keyClick(Qt.Key_Down)
            tryCompare(controller, "volume", 95, 10000)
            const mute = named(screen, "muteButton")
            compare(mute.tip, "Mute")
            mouseClick(mute)
            tryCompare(controller, "volume", 0, 10000)
            compare(mute.tip, "Unmute")
            mouseClick(mute)
            tryCompare(controller, "volume", 95, 10000)
            controller.close()
        }

        function test_fullScreenAndEscape() {
            const screen = openScreen("movie")
            const controller = screen.controller
            let closing = 0
            controller.closeRequested.connect(() => closing++)
            keyClick(Qt.Key_F)
            tryVerify(() => controller.fullscreen)
            verify(playback.windowFullScreen)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !controller.fullscreen)
            compare(closing, 0)
            keyClick(Qt.Key_Escape)
            tryVerify(() => closing === 1)
            controller.close()
        }

        function test_failurePanel() {
            const screen = openScreen("missing")
            const controller = screen.controller
            const panel = named(screen, "failurePanel")
            tryVerify(() => panel.visible, 10000)
            compare(controller.failure,
                    "This stream could not play. Try again or choose another channel.")
            const retry = named(screen, "retryButton")
            compare(retry.text, "Retry stream")
            verify(retry.enabled)
            // The failure has the keyboard: OK retries.
            verify(retry.activeFocus)
            let retried = false
            controller.changed.connect(() => { if (controller.opening) retried = true })
            keyClick(Qt.Key_Return)
            verify(retried)
            controller.close()
        }

        function test_subtitleDialog() {
            const screen = openScreen("movie")
            const controller = screen.controller
            tryVerify(() => controller.seekable, 10000)
            mouseClick(named(screen, "subtitlesButton"))
            const dialog = named(screen, "trackDialog")
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Subtitles")
            compare(dialog.options.map(o => o.label), ["Off", "Automatic", "Track no", "English CC"])
            dialog.close()
            tryVerify(() => !dialog.visible)
            mouseClick(named(screen, "audioButton"))
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Audio language")
            compare(dialog.options[0].label, "Automatic")
            // Escape closes the dialog, not the screen.
            let closing = 0
            controller.closeRequested.connect(() => closing++)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !dialog.visible)
            compare(closing, 0)
            // The screen's keys work again: Space pauses, Escape asks to close.
            tryVerify(() => controller.playing, 10000)
            keyClick(Qt.Key_Space)
            tryVerify(() => !controller.playing, 10000)
            keyClick(Qt.Key_Escape)
            tryVerify(() => closing === 1)
            controller.close()
        }
    }
}
