import QtQuick
import JelPlayer.Theme
import JelPlayer.Components

// One saved playlist on the playlists page: the active one with a check, its name and kind.
FocusTile {
    id: card

    required property string name
    required property string kind
    required property bool active
    // A line under the kind, such as what the guide covers; none when empty.
    property string detail
    // A sentence under that, such as what the guide left out; none when empty.
    property string note

    implicitHeight: Math.max(76, lines.implicitHeight + 24)
    accessibilityLabel: name + ", " + kind + (active ? ", active" : "") + (detail ? ", " + detail : "")
                        + (note ? ", " + note : "")
    Accessible.checkable: true
    Accessible.checked: active
    opacity: enabled ? 1 : 0.5

    Row {
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 16

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: card.active ? Glyphs.checkCircle : Glyphs.playlistPlay
            size: 26
            color: Theme.accent
        }
        Column {
            id: lines
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 42
            spacing: 2
            Text {
                width: parent.width
                text: card.name
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.onSurface
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: card.kind
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.muted
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                visible: card.detail !== ""
                text: card.detail
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.muted
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                visible: card.note !== ""
                text: card.note
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.muted
                wrapMode: Text.Wrap
            }
        }
    }
}
