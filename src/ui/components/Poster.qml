import QtQuick
import JelPlayer.Theme
import JelPlayer.Components

// An item's artwork filling the space it is given, or the placeholder while there is none to
// show: none given, still loading, or failed (refused, too large, timed out; see
// ArtworkNetwork). Only http and https artwork is ever requested.
Item {
    id: poster

    // "live", "movie" or "series".
    property string kind: "movie"
    property string logo

    readonly property url address: Artwork.address(logo)
    readonly property bool showsArtwork: artwork.status === Image.Ready

    Rectangle {
        anchors.fill: parent
        visible: !poster.showsArtwork
        color: Theme.dark ? "#242b24" : "#e8eae3"

        Column {
            anchors.centerIn: parent
            spacing: 8

            Icon {
                objectName: "placeholderIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: poster.kind === "live" ? Glyphs.liveTv
                     : poster.kind === "series" ? Glyphs.videoLibrary : Glyphs.movie
                size: 36
                color: Theme.muted
            }
            Text {
                objectName: "unavailable"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: Artwork.unavailableCaption(poster.kind, poster.logo, poster.width,
                                                    poster.height)
                text: "Artwork unavailable"
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: Theme.muted
            }
        }
    }

    Image {
        id: artwork
        objectName: "artwork"
        anchors.fill: parent
        visible: poster.showsArtwork
        source: poster.address
        sourceSize.width: 480
        asynchronous: true
        fillMode: poster.kind === "live" ? Image.PreserveAspectFit : Image.PreserveAspectCrop
        smooth: true
    }
}
