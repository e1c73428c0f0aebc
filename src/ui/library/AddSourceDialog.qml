import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Library

// Connects a new playlist: an M3U address or a provider account, with an optional guide. It
// closes once the playlist is loaded, saved and active; a failure shows under the fields.
Dialog {
    id: dialog

    required property var app
    readonly property alias form: form

    objectName: "addSourceDialog"
    title: "Connect your playlist"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(480 + leftPadding + rightPadding, parent ? parent.width - 32 : 480)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    // Only Cancel or success closes it, and nothing while it is busy.
    closePolicy: form.busy ? Popup.NoAutoClose : Popup.CloseOnEscape
    onOpened: nameField.forceActiveFocus()
    onClosed: destroy()

    // The fields and buttons are disabled while connecting; after a failure the keyboard is
    // back on "Connect playlist".
    readonly property bool busy: form.busy
    onBusyChanged: if (!busy && visible) connectButton.forceActiveFocus(Qt.TabFocusReason)

    // Return in any field connects, as the main button does.
    function submit() { if (!form.busy) form.submit() }

    AddSourceForm {
        id: form
        app: dialog.app
        onFinished: dialog.close()
    }

    contentItem: Flickable {
        implicitWidth: 480
        implicitHeight: fields.implicitHeight
        contentHeight: fields.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: fields
            width: parent.width
            spacing: 14
            enabled: !form.busy

            Label {
                width: parent.width
                text: "Add your provider details. JEL Player is free to use."
                font.pixelSize: 14
                color: Theme.muted
                wrapMode: Text.Wrap
            }
            SegmentedButton {
                objectName: "kindSelector"
                segments: [{ text: "M3U playlist", glyph: "" }, { text: "Xtream Codes", glyph: "" }]
                currentIndex: form.xtream ? 1 : 0
                onChosen: index => form.xtream = index === 1
            }
            LabelledField {
                id: nameField
                objectName: "nameField"
                onAccepted: dialog.submit()
                label: "Playlist name"
                hint: "My playlist"
                error: form.nameError
                text: form.name
                onTextEdited: form.name = text
            }
            LabelledField {
                objectName: "addressField"
                onAccepted: dialog.submit()
                label: form.addressLabel
                hint: "https://…"
                error: form.addressError
                text: form.address
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText
                onTextEdited: form.address = text
            }
            LabelledField {
                objectName: "usernameField"
                onAccepted: dialog.submit()
                visible: form.xtream
                label: "Username"
                error: form.usernameError
                text: form.username
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                onTextEdited: form.username = text
            }
            LabelledField {
                objectName: "passwordField"
                onAccepted: dialog.submit()
                visible: form.xtream
                label: "Password"
                error: form.passwordError
                text: form.password
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                onTextEdited: form.password = text
            }
            LabelledField {
                objectName: "guideField"
                onAccepted: dialog.submit()
                label: "XMLTV guide URL (optional)"
                error: form.guideError
                text: form.guide
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText
                onTextEdited: form.guide = text
            }
            Label {
                objectName: "failureText"
                visible: form.failure !== ""
                width: parent.width
                text: form.failure
                font.pixelSize: 13
                color: Theme.error
                wrapMode: Text.Wrap
            }
        }
    }

    // Cancel, then the main action at the end, in reading order for the keyboard.
    footer: Item {
        implicitHeight: actions.implicitHeight + 24
        Row {
            id: actions
            anchors { right: parent.right; rightMargin: 24; top: parent.top }
            spacing: 8
            Button {
                objectName: "cancelButton"
                look: "text"
                text: "Cancel"
                enabled: !form.busy
                onClicked: dialog.close()
            }
            Button {
                id: connectButton
                objectName: "connectButton"
                text: form.busy ? "" : "Connect playlist"
                Accessible.name: "Connect playlist"
                enabled: !form.busy
                // Keeps its width while the spinner stands in for the text.
                implicitWidth: Math.max(implicitContentWidth + leftPadding + rightPadding, 160)
                onClicked: dialog.submit()

                BusyIndicator {
                    objectName: "busySpinner"
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    running: form.busy
                    visible: running
                    color: Theme.onSurface
                }
            }
        }
    }
}
