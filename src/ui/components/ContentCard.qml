import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components

// One catalogue item as a card of a poster grid: the artwork with its badges and progress,
// then the name, a second line and the favourite button.
FocusTile {
    id: card

    property string name
    property string group
    property string kind: "movie"
    property string logo
    property var rating
    property bool isFavorite: false
    // The second line; the item's group when not set.
    property var subtitle
    property var progressValue

    signal favoriteToggled()

    accessibilityLabel: "Open " + name
    Accessible.description: subtitleText.text
    autofocus: false

    readonly property string ratingBadge: Artwork.ratingBadge(kind, rating)
    readonly property real progress: Artwork.progressBar(progressValue)

    Poster {
        id: poster
        objectName: "poster"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: caption.top }
        kind: card.kind
        logo: card.logo

        Rectangle {
            objectName: "ratingBadge"
            visible: card.ratingBadge !== ""
            anchors { top: parent.top; right: parent.right; margins: 8 }
            width: ratingRow.implicitWidth + 12
            height: 22
            radius: 6
            color: Qt.rgba(0x11 / 255, 0x14 / 255, 0x11 / 255, 0.9)
            Row {
                id: ratingRow
                anchors.centerIn: parent
                spacing: 3
                Icon { glyph: Glyphs.star; size: 13; color: "#f4f4f5" }
                Text {
                    objectName: "ratingText"
                    text: card.ratingBadge
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: "#f4f4f5"
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        Rectangle {
            objectName: "liveBadge"
            visible: card.kind === "live"
            anchors { top: parent.top; left: parent.left; margins: 8 }
            width: liveText.implicitWidth + 12
            height: 22
            radius: 6
            color: "#111411"
            Text {
                id: liveText
                anchors.centerIn: parent
                text: "LIVE"
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.bold: true
                color: "#f4f4f5"
            }
        }

        ProgressBar {
            objectName: "progress"
            visible: card.progress >= 0
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 3
            value: Math.max(card.progress, 0)
            Accessible.name: "Watched " + Math.round(value * 100) + "%"
        }
    }

    Item {
        id: caption
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        // Room for as many lines as the name may take, however many it takes: the cards of a
        // row keep one poster height.
        height: nameRoom.implicitHeight + texts.spacing + subtitleText.implicitHeight + 20

        Text {
            id: nameRoom
            visible: false
            text: nameText.maximumLineCount > 1 ? "X\nX" : "X"
            textFormat: Text.PlainText
            font: nameText.font
        }

        Column {
            id: texts
            anchors {
                left: parent.left; right: heart.left; top: parent.top
                leftMargin: 12; rightMargin: 4; topMargin: 10
            }
            spacing: 2
            Text {
                id: nameText
                objectName: "name"
                width: parent.width
                text: card.name
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
                font.pixelSize: 14
                color: Theme.onSurface
                wrapMode: Text.Wrap
                maximumLineCount: card.kind === "live" ? 1 : 2
                elide: Text.ElideRight
            }
            Text {
                id: subtitleText
                objectName: "subtitle"
                width: parent.width
                text: card.subtitle === undefined || card.subtitle === null ? card.group
                                                                            : card.subtitle
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.muted
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }

        ToolButton {
            id: heart
            objectName: "favoriteButton"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 4 }
            glyph: card.isFavorite ? Glyphs.favorite : Glyphs.favoriteBorder
            iconSize: 20
            iconColor: card.isFavorite ? Theme.accent : Theme.muted
            tip: card.isFavorite ? "Remove favorite" : "Add favorite"
            onClicked: card.favoriteToggled()
        }
    }
}
