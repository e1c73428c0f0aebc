import QtQuick
import QtQuick.Controls

// "Remove playlist?": only "Remove" says yes; Cancel, Escape or a click outside say no.
Dialog {
    id: dialog

    required property var page

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    modal: true
    title: "Remove playlist?"
    visible: page.confirmingRemoval
    onOpened: removeButton.forceActiveFocus(Qt.TabFocusReason)
    onAccepted: page.answerRemoval(true)
    onClosed: page.answerRemoval(false)

    Label {
        objectName: "removalQuestion"
        width: parent.width
        text: dialog.page.removalQuestion
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelRemoval"
            look: "text"
            text: "Cancel"
            KeyNavigation.right: removeButton
            onClicked: dialog.reject()
        }
        Button {
            id: removeButton
            objectName: "confirmRemoval"
            look: "filled"
            text: "Remove"
            onClicked: dialog.accept()
        }
    }
}
