import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Playback

// The full-window player: title bar, the picture with its activity and failure layers, and
// the control panel. The rules are the controller's; this file lays them out and maps keys.
FocusScope {
    id: screen

    required property PlaybackController controller

    // A screen reader names the screen, by what plays, as the keyboard comes into it.
    Accessible.role: Accessible.Pane
    Accessible.name: controller.title

    focus: true
    // Video is watched in the dark, whatever the theme of the pages under it.
    Theme.dark: true

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    // The key map, for the whole screen while it has the keyboard (a dialog over it keeps its
    // own keys); every key repeats while held.
    Shortcut { sequences: ["Space", "Media Play", "Media Pause", "Toggle Media Play/Pause"]; autoRepeat: true; enabled: screen.activeFocus; onActivated: controller.playOrPause() }
    Shortcut { sequences: ["Right", "Media Next"]; autoRepeat: true; enabled: screen.activeFocus; onActivated: controller.step(1) }
    Shortcut { sequences: ["Left", "Media Previous"]; autoRepeat: true; enabled: screen.activeFocus; onActivated: controller.step(-1) }
    Shortcut { sequence: "Up"; autoRepeat: true; enabled: screen.activeFocus; onActivated: controller.changeVolume(5) }
    Shortcut { sequence: "Down"; autoRepeat: true; enabled: screen.activeFocus; onActivated: controller.changeVolume(-5) }
    Shortcut { sequence: "F"; autoRepeat: true; enabled: screen.activeFocus; onActivated: controller.switchFullscreen() }
    Shortcut { sequence: "Escape"; autoRepeat: true; enabled: screen.activeFocus; onActivated: controller.leave() }
    Shortcut { sequence: "D"; enabled: screen.activeFocus; onActivated: controller.toggleDeinterlacing() }

    Item {
        id: titleBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: titleRow.implicitHeight + 16

        Row {
            id: titleRow
            anchors {
                left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                leftMargin: 16; rightMargin: 16
            }
            spacing: 10

            ToolButton {
                objectName: "backButton"
                glyph: Glyphs.arrowBack
                tip: "Back"
                focusPolicy: Qt.NoFocus
                anchors.verticalCenter: parent.verticalCenter
                onClicked: controller.closeRequested()
            }
            Column {
                width: titleRow.width - 2 * 48 - 2 * titleRow.spacing
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width
                    text: controller.title
                    textFormat: Text.PlainText
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    color: Theme.onSurface
                    elide: Text.ElideRight
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Label {
                    width: parent.width
                    text: controller.subtitle
                    font.pixelSize: 13
                    color: "#abadb4"
                    elide: Text.ElideRight
                }
            }
            ToolButton {
                objectName: "favoriteButton"
                glyph: controller.favorite ? Glyphs.favorite : Glyphs.favoriteBorder
                iconColor: controller.favorite ? Theme.accent : Theme.muted
                tip: "Toggle favorite"
                focusPolicy: Qt.NoFocus
                anchors.verticalCenter: parent.verticalCenter
                onClicked: controller.toggleFavorite()
            }
        }
    }

    Item {
        id: videoArea
        anchors {
            left: parent.left; right: parent.right; top: titleBar.bottom; bottom: panel.top
        }

        VideoOutput {
            anchors.fill: parent
            player: controller.player
        }

        // Radio: the station, its logo and what is on, where the picture would be.
        Rectangle {
            objectName: "audioOnlyCard"
            anchors.fill: parent
            visible: controller.audioOnly
            color: Theme.pageBackground

            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                spacing: 12

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 160
                    height: 160
                    radius: 24
                    color: Theme.surfaceContainerHigh
                    clip: true
                    Poster {
                        anchors.fill: parent
                        anchors.margins: 16
                        visible: controller.logo !== ""
                        kind: "live"
                        logo: controller.logo
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: controller.logo === ""
                        text: controller.initials
                        textFormat: Text.PlainText
                        font.pixelSize: 56
                        font.bold: true
                        color: Theme.onSurface
                    }
                }
                Text {
                    width: parent.width
                    text: controller.title
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 24
                    font.bold: true
                    color: Theme.onSurface
                    elide: Text.ElideRight
                }
                Label {
                    width: parent.width
                    visible: text !== ""
                    text: controller.onNow
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 15
                    color: Theme.muted
                    elide: Text.ElideRight
                }
            }
        }

        BusyIndicator {
            id: spinner
            anchors.centerIn: parent
            running: controller.busy
            visible: running
            color: "#f4f4f5"
        }
        Label {
            objectName: "reconnectingLabel"
            anchors { horizontalCenter: parent.horizontalCenter; top: spinner.bottom; topMargin: 12 }
            visible: controller.reconnecting && spinner.visible
            text: "Reconnecting…"
            color: "#f4f4f5"
            font.pixelSize: 15
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        Rectangle {
            objectName: "failurePanel"
            anchors.centerIn: parent
            visible: controller.failure !== ""
            width: Math.min(parent.width - 48, 460)
            height: failureColumn.implicitHeight + 48
            radius: 16
            color: Qt.alpha(Theme.surface, 0.92)
            // The failure takes the keyboard, so OK retries, or goes back to live from the
            // archive, once the open under way has ended and its buttons can be used; once it
            // goes, the controls have it again.
            readonly property bool usable: visible && !controller.opening
            onUsableChanged: if (usable) (controller.archive ? backToLive : retryButton)
                                             .forceActiveFocus(Qt.TabFocusReason)
            onVisibleChanged: if (!visible) panel.focusPlay()

            Column {
                id: failureColumn
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 14

                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    glyph: Glyphs.noConnection
                    size: 40
                    color: Theme.muted
                }
                Label {
                    width: parent.width
                    text: controller.failure
                    color: Theme.onSurface
                    font.pixelSize: 15
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    Button {
                        id: retryButton
                        objectName: "retryButton"
                        text: "Retry stream"
                        enabled: !controller.opening
                        onClicked: controller.retry()
                    }
                    // A programme of the archive that will not play leaves the way to live.
                    Button {
                        id: backToLive
                        objectName: "failureBackToLive"
                        visible: controller.archive
                        look: "outlined"
                        text: "Back to live"
                        enabled: !controller.opening
                        onClicked: controller.backToLive()
                    }
                }
            }
        }
    }

    Notice {
        objectName: "playbackNotice"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: panel.top; bottomMargin: 16 }
        text: controller.notice
    }

    ControlPanel {
        id: panel
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
        controller: screen.controller
        onTracksRequested: subtitles => trackDialog.show(subtitles)
    }

    // Gone, it gives the keyboard back to the button that opened it, and so the key map to
    // the screen.
    TrackDialog {
        id: trackDialog
        controller: screen.controller
    }
}
