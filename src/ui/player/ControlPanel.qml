import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Playback

// The dark panel under the picture: the seek row, then the buttons and the volume.
Rectangle {
    id: panel

    // Gives the keyboard to the play button.
    function focusPlay() { playButton.forceActiveFocus(Qt.TabFocusReason) }

    required property PlaybackController controller

    signal tracksRequested(bool subtitles)

    height: column.implicitHeight + 24
    radius: 16
    color: Theme.surface

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 8

        Row {
            objectName: "seekRow"
            visible: controller.seekable
            width: parent.width
            spacing: 12

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: controller.positionText
                color: Theme.onSurface
                font.pixelSize: 13
            }
            Slider {
                id: seek
                objectName: "seekSlider"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 2 * 64 - 2 * parent.spacing
                from: 0
                to: controller.lengthSeconds
                stepSize: 1
                value: controller.positionSeconds
                focusPolicy: Qt.NoFocus
                onMoved: controller.seekTo(Math.round(value))
                Accessible.name: "Position"
                Accessible.description: controller.positionText + " of " + controller.lengthText
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: controller.lengthText
                color: Theme.onSurface
                font.pixelSize: 13
            }
        }

        Flow {
            id: buttons
            width: parent.width
            spacing: 8
            // Centred, whatever wraps.
            leftPadding: Math.max(0, (width - childrenWidth) / 2)
            readonly property real childrenWidth: {
                let total = 0
                for (let i = 0; i < children.length; ++i)
                    total += children[i].width + (i > 0 ? spacing : 0)
                return Math.min(total, width)
            }

            Button {
                objectName: "previousButton"
                look: "outlined"
                glyph: Glyphs.skipPrevious
                text: controller.live ? "Previous channel" : "Back 10s"
                enabled: !controller.opening
                onClicked: controller.step(-1)
            }
            Button {
                id: playButton
                objectName: "playButton"
                glyph: controller.playing ? Glyphs.pause : Glyphs.play
                text: controller.playing ? "Pause" : "Play"
                enabled: !controller.opening
                // It waits for the stream rather than being out of use.
                Accessible.description: controller.opening ? "Opening the stream" : ""
                focus: true
                onClicked: controller.playOrPause()
                // As wide for "Play" as for "Pause", so the row keeps its place.
                width: implicitWidth - shown.advanceWidth
                       + Math.max(playText.advanceWidth, pauseText.advanceWidth)
                TextMetrics { id: shown; font: playButton.font; text: playButton.text }
                TextMetrics { id: playText; font: playButton.font; text: "Play" }
                TextMetrics { id: pauseText; font: playButton.font; text: "Pause" }
            }
            Button {
                objectName: "nextButton"
                look: "outlined"
                glyph: Glyphs.skipNext
                text: controller.live ? "Next channel" : "Forward 10s"
                enabled: !controller.opening
                onClicked: controller.step(1)
            }
            Button {
                objectName: "startOverButton"
                // Gone from under the keyboard once pressed: play takes it over.
                onVisibleChanged: if (!visible && focus) panel.focusPlay()
                visible: controller.restartable
                look: "text"
                glyph: Glyphs.replay
                text: "Start over"
                enabled: !controller.opening
                onClicked: controller.startOver()
            }
            Button {
                objectName: "backToLiveButton"
                // Gone from under the keyboard once pressed: play takes it over.
                onVisibleChanged: if (!visible && focus) panel.focusPlay()
                visible: controller.archive
                look: "text"
                glyph: Glyphs.liveTv
                text: "Back to live"
                enabled: !controller.opening
                onClicked: controller.backToLive()
            }
            Button {
                objectName: "audioButton"
                look: "text"
                glyph: Glyphs.audioTrack
                text: "Audio"
                onClicked: panel.tracksRequested(false)
            }
            Button {
                objectName: "subtitlesButton"
                look: "text"
                glyph: Glyphs.closedCaption
                text: "Subtitles"
                onClicked: panel.tracksRequested(true)
            }
            Button {
                objectName: "fullscreenButton"
                look: "text"
                glyph: controller.fullscreen ? Glyphs.fullscreenExit : Glyphs.fullscreen
                text: "Fullscreen"
                onClicked: controller.switchFullscreen()
            }
            Row {
                width: 180
                height: 48
                ToolButton {
                    objectName: "muteButton"
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: controller.volume !== 0 ? Glyphs.volumeUp : Glyphs.volumeOff
                    tip: controller.volume !== 0 ? "Mute" : "Unmute"
                    onClicked: controller.toggleMute()
                }
                Slider {
                    id: volume
                    objectName: "volumeSlider"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 180 - 48
                    from: 0
                    to: 100
                    value: Math.max(0, Math.min(100, controller.volume))
                    focusPolicy: Qt.NoFocus
                    onMoved: controller.setVolume(value)
                    ToolTip.visible: pressed
                    ToolTip.text: Math.round(controller.volume) + "%"
                    Accessible.name: "Volume " + Math.round(controller.volume) + "%"
                }
            }
        }
    }
}
