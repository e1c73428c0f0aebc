import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Home
import JelPlayer.Library

// The saved playlists: switch, add, refresh, remove, the TV layout, and what the program is.
// The rules live in PlaylistsController; Up and Down walk the controls in reading order.
FocusScope {
    id: view

    required property var shell
    required property var app

    PlaylistsController {
        id: page
        shell: view.shell
    }

    // Opens the add-playlist dialog over the window.
    function addPlaylist() {
        const dialog = addSourceDialog.createObject(Overlay.overlay, { app: view.app })
        // The page may have gone meanwhile.
        dialog.closed.connect(() => { if (addButton) addButton.forceActiveFocus(Qt.TabFocusReason) })
        dialog.open()
    }

    // At the ends the arrows go on to the header (up) and the rail (left).
    Keys.onUpPressed: event => event.accepted = FocusWalk.step(column, false)
    Keys.onDownPressed: event => event.accepted = FocusWalk.step(column, true)
    Keys.onLeftPressed: event => event.accepted = FocusWalk.step(column, false)
    Keys.onRightPressed: event => event.accepted = FocusWalk.step(column, true)

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: Math.min(scroller.width, 720)
            spacing: 12

            Text {
                text: "Your playlists"
                textFormat: Text.PlainText
                font.pixelSize: 24
                font.weight: Font.DemiBold
                color: Theme.onSurface
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                width: parent.width
                text: "Switch playlists, refresh content, or connect another provider."
                font.pixelSize: 14
                color: Theme.muted
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 4 }

            Repeater {
                model: page.cards
                PlaylistCard {
                    required property var modelData
                    required property int index
                    objectName: "playlist" + index
                    width: column.width
                    name: modelData.name
                    kind: modelData.kind
                    active: modelData.active
                    detail: active ? page.guideLine : ""
                    note: active ? page.guideNote : ""
                    enabled: !page.busy
                    focus: index === 0
                    onActivated: page.select(index)
                }
            }

            Item { width: 1; height: 4 }
            Flow {
                width: parent.width
                spacing: 12
                Item {
                    width: addButton.implicitWidth
                    height: refreshButton.implicitHeight
                    Button {
                        id: addButton
                        objectName: "addPlaylist"
                        anchors.verticalCenter: parent.verticalCenter
                        look: "filled"
                        glyph: Glyphs.add
                        text: "Add playlist"
                        enabled: !page.busy
                        focus: page.cards.length === 0
                        onClicked: view.addPlaylist()
                    }
                }
                Button {
                    id: refreshButton
                    objectName: "refreshPlaylist"
                    look: "outlined"
                    glyph: Glyphs.refresh
                    text: "Refresh"
                    enabled: page.canRefresh
                    onClicked: page.refresh()
                }
                Item {
                    visible: page.canRemove
                    width: removeButton.implicitWidth
                    height: refreshButton.implicitHeight
                    Button {
                        id: removeButton
                        objectName: "removePlaylist"
                        anchors.verticalCenter: parent.verticalCenter
                        look: "text"
                        text: "Remove active playlist"
                        enabled: !page.busy
                        onClicked: page.askToRemove()
                    }
                }
            }

            Item { width: 1; height: 30 - column.spacing }
            Item {
                width: parent.width
                height: Math.max(tvText.implicitHeight, tvSwitch.implicitHeight)
                Column {
                    id: tvText
                    anchors { left: parent.left; right: tvSwitch.left; rightMargin: 16; verticalCenter: parent.verticalCenter }
                    spacing: 2
                    Text {
                        text: "TV layout"
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Theme.onSurface
                    }
                    Text {
                        width: parent.width
                        text: "Larger cards and spacing for watching from a distance"
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: Theme.muted
                        wrapMode: Text.Wrap
                    }
                }
                Switch {
                    id: tvSwitch
                    objectName: "tvLayout"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    checked: page.tvMode
                    Accessible.name: "TV layout"
                    Accessible.description: "Larger cards and spacing for watching from a distance"
                    Keys.onReturnPressed: toggle(), toggled()
                    Keys.onEnterPressed: toggle(), toggled()
                    onToggled: page.setTvMode(checked)
                }
            }

            Item { width: 1; height: 18 }
            Label {
                objectName: "edition"
                text: view.shell.edition
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.onSurface
            }
            Label {
                objectName: "privacyNote"
                width: parent.width
                text: page.privacyNote
                font.pixelSize: 13
                color: Theme.muted
                wrapMode: Text.Wrap
            }
            Button {
                id: licencesButton
                objectName: "openLicences"
                look: "text"
                text: "Open-source licenses"
                leftInset: -12
                leftPadding: 0
                onClicked: view.shell.showLicences()
            }
        }
    }

    RemovePlaylistDialog {
        page: page
        onClosed: if (removeButton.visible) removeButton.forceActiveFocus(Qt.TabFocusReason)
                  else addButton.forceActiveFocus(Qt.TabFocusReason)
    }

    Component {
        id: addSourceDialog
        AddSourceDialog {}
    }
}
