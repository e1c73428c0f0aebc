import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Playback

// Audio or subtitle track choice, the track in force checked. The entries are read once, when
// the dialog opens, and the keyboard starts on the checked one; the arrows follow the layout,
// OK chooses, Escape or Back closes, and the keyboard goes back to what had it before.
Dialog {
    id: dialog
    objectName: "trackDialog"

    required property PlaybackController controller
    property bool subtitles: false
    property var options: []
    property int current: -1
    property Item opener: null

    function show(forSubtitles) {
        subtitles = forSubtitles
        options = controller.trackOptions(forSubtitles)
        current = controller.currentTrackOption(forSubtitles)
        opener = parent ? parent.Window.activeFocusItem : null
        open()
    }

    // The dialog's own item holds the entries and the buttons: the arrows walk it.
    function walk(event) {
        if (event.key === Qt.Key_Back) close()
        else event.accepted = FocusWalk.move(contentItem.parent, event.key)
    }

    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    title: subtitles ? "Subtitles" : "Audio language"
    onOpened: (current >= 0 ? entries.itemAt(current) : closeButton).forceActiveFocus(Qt.TabFocusReason)
    onClosed: (opener ? opener : parent).forceActiveFocus(Qt.TabFocusReason)

    contentItem: ScrollView {
        implicitWidth: 420
        implicitHeight: Math.min(list.implicitHeight, 360)
        clip: true
        Keys.onPressed: event => dialog.walk(event)

        Column {
            id: list
            width: 420

            Repeater {
                id: entries
                model: dialog.options
                ItemDelegate {
                    id: entry
                    required property var modelData
                    objectName: "track:" + modelData.label
                    width: 420
                    rightPadding: 12 + 20 + spacing
                    text: modelData.label
                    highlighted: modelData.checked
                    Accessible.checkable: true
                    Accessible.checked: modelData.checked
                    onActiveFocusChanged: if (activeFocus) FocusScroll.reveal(entry)
                    onClicked: {
                        controller.chooseTrack(dialog.subtitles, modelData.id)
                        dialog.close()
                    }

                    Icon {
                        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                        visible: entry.modelData.checked
                        glyph: Glyphs.check
                        size: 20
                        color: Theme.primary
                    }
                }
            }
            Label {
                visible: dialog.options.length === 0
                text: "No tracks available for this stream."
                color: Theme.muted
                padding: 12
            }
        }
    }

    footer: DialogButtonBox {
        Keys.onPressed: event => dialog.walk(event)
        Button {
            id: closeButton
            objectName: "closeTracks"
            look: "text"
            text: "Close"
            onClicked: dialog.close()
        }
    }
}
