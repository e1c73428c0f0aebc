import QtQuick
import QtQuick.Controls
import JelPlayer.Theme

// A text field of a form, with its check's message under it.
Column {
    id: entry

    property alias label: field.placeholderText
    property alias hint: field.hint
    property alias text: field.text
    property alias echoMode: field.echoMode
    property alias inputMethodHints: field.inputMethodHints
    property string error

    signal textEdited()
    // Return or Enter in the field.
    signal accepted()

    function forceActiveFocus() { field.forceActiveFocus() }

    width: parent ? parent.width : 480
    spacing: 4

    TextField {
        id: field
        width: parent.width
        error: entry.error !== ""
        onTextEdited: entry.textEdited()
        onAccepted: entry.accepted()
    }
    Label {
        objectName: "errorText"
        visible: entry.error !== ""
        leftPadding: 16
        text: entry.error
        font.pixelSize: 12
        color: Theme.error
    }
}
