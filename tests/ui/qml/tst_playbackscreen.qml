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

        // A screen reader hears what plays as the screen's name, the play button waiting for
        // the stream rather than out of use, and the position with its name.
        function test_heardNames() {
            const controller = playback.open("movie")
            const screen = createTemporaryObject(screenComponent, root, { controller: controller })
            screen.forceActiveFocus()
            compare(screen.Accessible.name, "movie")
            const play = named(screen, "playButton")
            if (controller.opening)
                compare(play.Accessible.description, "Opening the stream")
            tryVerify(() => !controller.opening, 10000)
            compare(play.Accessible.description, "")
            tryVerify(() => controller.seekable, 10000)
            const seek = named(screen, "seekSlider")
            compare(seek.Accessible.name, "Position")
            compare(seek.Accessible.description, controller.positionText + " of 01:00")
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

        // A programme the archive refuses: the panel says so and offers the way back to live,
        // which has the keyboard.
        function test_archiveFailure() {
            const controller = playback.openArchive()
            const screen = createTemporaryObject(screenComponent, root, { controller: controller })
            screen.forceActiveFocus()
            compare(controller.title, "Old news")
            tryVerify(() => named(screen, "seekRow").visible)
            verify(named(screen, "backToLiveButton").visible)
            const panel = named(screen, "failurePanel")
            tryVerify(() => panel.visible, 10000)
            compare(controller.failure, "This programme could not be played from the archive.")
            const back = named(screen, "failureBackToLive")
            verify(back.visible)
            tryVerify(() => back.activeFocus)
            keyClick(Qt.Key_Return)
            tryVerify(() => controller.live && !controller.opening, 10000)
            verify(!panel.visible)
            verify(!named(screen, "backToLiveButton").visible)
            compare(controller.title, "archive")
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
            compare(dialog.options.map(o => o.label), ["Off", "English CC"])
            dialog.close()
            tryVerify(() => !dialog.visible)
            mouseClick(named(screen, "audioButton"))
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Audio language")
            compare(dialog.options.map(o => o.label), ["English", "French"])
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

        // The movie with English playing, its audio dialog opened from the keyboard.
        function openAudioDialog() {
            const screen = openScreen("movie")
            const controller = screen.controller
            tryVerify(() => controller.trackOptions(false).length === 2, 10000)
            controller.chooseTrack(false, controller.trackOptions(false)[0].id)
            tryVerify(() => controller.trackOptions(false)[0].checked, 10000)
            named(screen, "audioButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            const dialog = named(screen, "trackDialog")
            tryVerify(() => dialog.opened)
            return screen
        }

        function dialogItem(screen, name) {
            const dialog = named(screen, "trackDialog")
            return findChild(dialog.contentItem, name) || findChild(dialog.footer, name)
        }

        // Where the arrows lead in the audio dialog, from the entry it opens on.
        function test_trackDialogKeys_data() {
            return [
                { tag: "opens on the current entry", keys: [], focus: "track:English" },
                { tag: "Down moves to the next entry", keys: [Qt.Key_Down], focus: "track:French" },
                { tag: "Down from the last entry reaches Close", keys: [Qt.Key_Down, Qt.Key_Down],
                  focus: "closeTracks" },
                { tag: "Up from Close comes back", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Up],
                  focus: "track:French" },
                { tag: "Up on the first entry stays", keys: [Qt.Key_Up], focus: "track:English" },
                { tag: "Down on Close stays", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Down],
                  focus: "closeTracks" },
            ]
        }
        function test_trackDialogKeys(data) {
            const screen = openAudioDialog()
            for (const key of data.keys) keyClick(key)
            const focused = root.Window.activeFocusItem
            compare(focused, dialogItem(screen, data.focus))
            verify(findChild(focused, "focusRing").visible, "the focus ring shows")
            screen.controller.close()
        }

        // OK chooses the focused entry; the dialog closes and, opened again, checks it.
        function test_trackDialogOkChoosesAndMarks() {
            const screen = openAudioDialog()
            const controller = screen.controller
            const english = dialogItem(screen, "track:English")
            verify(english.highlighted)
            verify(english.Accessible.checked)
            verify(!dialogItem(screen, "track:French").Accessible.checked)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            const dialog = named(screen, "trackDialog")
            tryVerify(() => !dialog.visible)
            tryVerify(() => controller.trackOptions(false)[1].checked, 10000)
            verify(!controller.trackOptions(false)[0].checked)
            keyClick(Qt.Key_Return)
            tryVerify(() => dialog.opened)
            const french = dialogItem(screen, "track:French")
            verify(french.activeFocus)
            verify(french.highlighted)
            verify(french.Accessible.checked)
            verify(!dialogItem(screen, "track:English").Accessible.checked)
            controller.close()
        }

        // Escape and Back close the dialog and give the keyboard back to the button that
        // opened it, with its focus ring.
        function test_trackDialogGivesTheKeyboardBack_data() {
            return [{ tag: "Escape", key: Qt.Key_Escape }, { tag: "Back", key: Qt.Key_Back }]
        }
        function test_trackDialogGivesTheKeyboardBack(data) {
            const screen = openScreen("movie")
            const controller = screen.controller
            const button = named(screen, "subtitlesButton")
            tryVerify(() => controller.trackOptions(true).length === 2, 10000)
            button.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            const dialog = named(screen, "trackDialog")
            tryVerify(() => dialog.opened)
            // The keyboard is on the checked entry.
            verify(root.Window.activeFocusItem.Accessible.checked)
            keyClick(data.key)
            tryVerify(() => !dialog.visible)
            verify(button.activeFocus)
            verify(findChild(button, "focusRing").visible)
            controller.close()
        }
    }
}
