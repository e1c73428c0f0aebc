import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Playback

// Audio or subtitle track choice. The options are read once, when the dialog opens.
Dialog {
    id: dialog
    objectName: "trackDialog"

    required property PlaybackController controller
    property bool subtitles: false
    property var options: []

    function show(forSubtitles) {
        subtitles = forSubtitles
        options = controller.trackOptions(forSubtitles)
        open()
    }

    modal: true
    anchors.centerIn: Overlay.overlay
    title: subtitles ? "Subtitles" : "Audio language"
    standardButtons: Dialog.Close

    contentItem: ScrollView {
        implicitWidth: 420
        implicitHeight: Math.min(list.implicitHeight, 360)
        clip: true

        Column {
            id: list
            width: 420

            Repeater {
                model: dialog.options
                ItemDelegate {
                    required property var modelData
                    objectName: "track:" + modelData.label
                    width: 420
                    text: modelData.label
                    onClicked: {
                        controller.chooseTrack(dialog.subtitles, modelData.id)
                        dialog.close()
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
}
