import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components

// One channel of the live list: artwork, name, what is on now (or the category), and a play
// button. The selected row is tinted with the accent colour.
FocusTile {
    id: row

    required property int index
    required property string name
    required property string kind
    required property string logo
    required property string nowPlaying
    property bool selected: false

    signal watchRequested()

    height: 64
    accessibilityLabel: name
    Accessible.description: nowPlaying
    Accessible.selected: selected

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: row.selected ? Qt.alpha(Theme.accent, 0.10) : Theme.panel
        // Two pixels, so the tile's own one-pixel outline does not hide it.
        border.width: row.selected ? 2 : 1
        border.color: row.selected ? Qt.alpha(Theme.accent, 0.6) : Theme.outline
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.color { ColorAnimation { duration: 200 } }
    }
    Poster {
        id: poster
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        width: 40
        height: 40
        kind: row.kind
        logo: row.logo
    }
    Column {
        anchors {
            left: poster.right; leftMargin: 12; right: play.left; rightMargin: 8
            verticalCenter: parent.verticalCenter
        }
        spacing: 2
        Text {
            width: parent.width
            text: row.name
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.bold: true
            color: Theme.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "nowPlaying"
            width: parent.width
            text: row.nowPlaying
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    ToolButton {
        id: play
        objectName: "playButton"
        anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
        glyph: Glyphs.play
        tip: "Watch " + row.name
        onClicked: row.watchRequested()
    }
}
