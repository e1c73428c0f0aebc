import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components

// The selected channel: artwork, name and category, watch and favourite buttons, then what
// is on now and next, and the guide's notice.
Rectangle {
    id: details

    required property var channels

    height: column.implicitHeight + 32
    radius: 16
    color: Theme.panel
    border.width: 1
    border.color: Theme.outline

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 10

        Poster {
            width: parent.width
            height: 120
            kind: "live"
            logo: details.channels.logo
        }
        Label {
            text: "LIVE TV"
            font.pixelSize: 11
            font.bold: true
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 0.8
            color: Theme.accent
        }
        Text {
            objectName: "channelName"
            width: parent.width
            text: details.channels.name
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.bold: true
            color: Theme.onSurface
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            width: parent.width
            text: details.channels.group
            font.pixelSize: 13
            color: Theme.muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        // Start over goes on a line of its own when the pane is narrow.
        Flow {
            width: parent.width
            spacing: 8
            Row {
                spacing: 8
                Button {
                    objectName: "watchChannel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Watch channel"
                    glyph: Glyphs.play
                    onClicked: details.channels.watch(details.channels.selectedRow)
                }
                ToolButton {
                    objectName: "favoriteButton"
                    anchors.verticalCenter: parent.verticalCenter
                    highlighted: true
                    glyph: details.channels.favorite ? Glyphs.favorite : Glyphs.favoriteBorder
                    tip: details.channels.favorite ? "Remove favorite" : "Add favorite"
                    onClicked: details.channels.toggleFavorite()
                }
            }
            Button {
                objectName: "startOverChannel"
                visible: details.channels.restartable
                look: "tonal"
                text: "Start over"
                glyph: Glyphs.replay
                onClicked: details.channels.startOver()
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.outlineVariant }
        Text {
            text: "On this channel"
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.onSurface
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            objectName: "guideUnavailable"
            visible: details.channels.programmes.length === 0
            width: parent.width
            text: "Programme information unavailable. You can still watch this channel."
            font.pixelSize: 13
            color: Theme.muted
            wrapMode: Text.Wrap
        }
        Repeater {
            model: details.channels.programmes
            delegate: Column {
                required property var modelData
                width: column.width
                spacing: 4
                Label {
                    text: modelData.label
                    font.pixelSize: 11
                    font.bold: true
                    color: modelData.label === "ON NOW" ? Theme.accent : Theme.muted
                }
                Label {
                    width: parent.width
                    text: modelData.title
                    font.pixelSize: 14
                    font.bold: true
                    color: Theme.onSurface
                    wrapMode: Text.Wrap
                }
                Label {
                    text: modelData.times
                    font.pixelSize: 12
                    color: Theme.muted
                }
                ProgressBar {
                    objectName: "programmeProgress"
                    visible: modelData.progress >= 0
                    width: parent.width
                    height: 4
                    value: Math.max(modelData.progress, 0)
                    Accessible.name: "Progress " + Math.round(value * 100) + "%"
                }
            }
        }
        Label {
            objectName: "guideNotice"
            visible: text !== ""
            width: parent.width
            text: details.channels.guideNotice
            font.pixelSize: 12
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }
}
