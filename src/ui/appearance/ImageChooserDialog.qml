import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Appearance

// The page's own image chooser, for desktops without one: a folder at a time, by keys from
// the first press. It opens in the pictures folder with the keyboard on the list: the arrows
// walk it, OK opens a folder or chooses an image, Backspace goes up a folder, Escape cancels;
// Tab reaches the path field, where a folder or an image can be typed, and Cancel.
Dialog {
    id: dialog
    objectName: "imageChooser"

    // Closed with the image chosen, or "" when cancelled.
    signal answered(string path)

    property string chosenPath: ""

    // Material Icons: folder, image, arrow upward.
    readonly property var glyphs: ({ folder: "\ue2c7", image: "\ue3f4", parent: "\ue5d8" })

    function choose() {
        chosenPath = ""
        browser.restart()
        open()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 560, 560)
    height: Math.min(parent ? parent.height - 48 : 640, 640)
    modal: true
    title: "Choose a background image"
    onOpened: list.forceActiveFocus(Qt.TabFocusReason)
    onClosed: answered(chosenPath)

    FolderBrowser {
        id: browser
        onFolderChanged: {
            pathField.text = folder
            list.currentIndex = keyRow
        }
        onChosen: path => {
            dialog.chosenPath = path
            dialog.close()
        }
    }

    contentItem: Item {
        TextField {
            id: pathField
            objectName: "pathField"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            placeholderText: "Folder"
            error: browser.error !== ""
            Accessible.description: browser.error
            onAccepted: {
                browser.goTo(text)
                if (browser.error === "" && dialog.visible) list.forceActiveFocus(Qt.TabFocusReason)
            }
        }
        Label {
            id: errorText
            objectName: "pathError"
            anchors { left: parent.left; right: parent.right; top: pathField.bottom; topMargin: 4 }
            visible: text !== ""
            text: browser.error
            font.pixelSize: 12
            color: Theme.error
            wrapMode: Text.Wrap
        }
        ListView {
            id: list
            objectName: "folderList"
            anchors {
                left: parent.left; right: parent.right; bottom: parent.bottom
                top: errorText.visible ? errorText.bottom : pathField.bottom; topMargin: 8
            }
            clip: true
            model: browser
            activeFocusOnTab: true
            keyNavigationEnabled: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: "Folder contents"
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Backspace) {
                    browser.goUp()
                    event.accepted = true
                }
            }

            delegate: ItemDelegate {
                required property int index
                required property string name
                required property string kind
                required property string accessibleName

                objectName: "entry:" + name
                width: ListView.view.width
                text: name
                glyph: dialog.glyphs[kind]
                focus: ListView.isCurrentItem
                // Rows are walked with the arrows; Tab goes on to Cancel.
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.ListItem
                Accessible.name: accessibleName
                onClicked: browser.open(index)
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelImageChooser"
            look: "text"
            text: "Cancel"
            onClicked: dialog.close()
        }
    }
}
