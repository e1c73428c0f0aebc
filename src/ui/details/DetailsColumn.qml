import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Details

// The text beside (or under) a movie's artwork: category and title, the facts, the buttons,
// the progress, the description and who made it.
Column {
    id: info

    required property MovieDetailsPage page

    spacing: 16

    // Also when the button already had the keyboard without showing it.
    function focusPlay() {
        playButton.forceActiveFocus(Qt.TabFocusReason)
        playButton.focusReason = Qt.TabFocusReason
    }

    Column {
        width: parent.width
        spacing: 6
        Label {
            objectName: "caption"
            width: parent.width
            text: info.page.caption
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 1.2
            color: Theme.accent
            elide: Text.ElideRight
        }
        Text {
            objectName: "movieTitle"
            width: parent.width
            text: info.page.title
            textFormat: Text.PlainText
            font.pixelSize: 34
            font.weight: Font.Bold
            lineHeight: 1.15
            color: Theme.onSurface
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    Flow {
        objectName: "facts"
        width: parent.width
        visible: info.page.facts.length > 0
        spacing: 8
        Repeater {
            model: info.page.facts
            Rectangle {
                required property string modelData
                width: Math.min(chipText.implicitWidth + 24, info.width)
                height: 30
                radius: 8
                color: Theme.surfaceContainerHigh
                Label {
                    id: chipText
                    anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                    verticalAlignment: Text.AlignVCenter
                    text: parent.modelData
                    font.pixelSize: 13
                    color: Theme.onSurfaceVariant
                    elide: Text.ElideRight
                }
            }
        }
    }

    // The outlined buttons are the taller; the filled one stands level with their middle.
    Flow {
        id: buttons
        width: parent.width
        spacing: 12
        Item {
            width: playButton.implicitWidth
            height: favoriteButton.implicitHeight
            Button {
                id: playButton
                objectName: "playButton"
                anchors.verticalCenter: parent.verticalCenter
                focus: true
                glyph: Glyphs.play
                text: info.page.playLabel
                onClicked: info.page.play()
            }
        }
        Button {
            objectName: "startOverButton"
            visible: info.page.resumable
            // Gone from under the keyboard (the position was stored too early to resume):
            // play takes it over.
            onVisibleChanged: if (!visible && focus) info.focusPlay()
            look: "outlined"
            glyph: Glyphs.replay
            text: "Start from beginning"
            onClicked: info.page.play(false)
        }
        Button {
            id: favoriteButton
            objectName: "favoriteButton"
            look: "outlined"
            glyph: info.page.favorite ? Glyphs.favorite : Glyphs.favoriteBorder
            text: info.page.favoriteLabel
            onClicked: info.page.toggleFavorite()
        }
    }

    Column {
        objectName: "progress"
        visible: info.page.showsProgress
        width: parent.width
        spacing: 8
        ProgressBar {
            width: Math.min(360, parent.width)
            height: 4
            value: info.page.progress
            Accessible.name: info.page.remaining
        }
        Label {
            text: info.page.remaining
            font.pixelSize: 13
            color: Theme.muted
        }
    }

    Column {
        width: parent.width
        spacing: 10
        Text {
            text: "About this movie"
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: Theme.onSurface
            topPadding: 8
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            objectName: "loading"
            visible: info.page.pending
            spacing: 12
            ProgressBar {
                anchors.verticalCenter: parent.verticalCenter
                width: 100
                indeterminate: true
                Accessible.name: "Loading information"
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Loading information from your provider…"
                font.pixelSize: 14
                color: Theme.muted
            }
        }
        Label {
            objectName: "about"
            visible: !info.page.pending
            width: Math.min(parent.width, 760)
            text: info.page.about
            font.pixelSize: 16
            lineHeight: 1.6
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }

    // On one line when it fits, the text level with the middle of the button.
    Flow {
        objectName: "failure"
        visible: info.page.failed
        width: parent.width
        spacing: 12
        Item {
            width: Math.min(failureText.implicitWidth, info.width)
            height: Math.max(failureText.height, retryButton.implicitHeight)
            Label {
                id: failureText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: "Information could not load. Playback is still available."
                font.pixelSize: 14
                color: Theme.onSurface
                wrapMode: Text.Wrap
            }
        }
        Button {
            id: retryButton
            objectName: "retryButton"
            look: "text"
            text: "Retry information"
            onClicked: info.page.retry()
        }
    }

    Label {
        objectName: "director"
        visible: text !== ""
        width: parent.width
        text: info.page.director
        font.pixelSize: 14
        lineHeight: 1.5
        color: Theme.onSurface
        wrapMode: Text.Wrap
    }
    Label {
        objectName: "cast"
        visible: text !== ""
        width: parent.width
        text: info.page.cast
        font.pixelSize: 14
        lineHeight: 1.5
        color: Theme.muted
        wrapMode: Text.Wrap
    }
}
