import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Home

// The header of the content area: the section's title over the playlist's name, the three
// global buttons (with Cancel before them while a playlist loads), then the loading bar and the
// catalogue's error while there are any.
Column {
    id: header

    required property HomeShell shell
    required property var app

    spacing: 8

    // Left and Right walk the buttons; past the first one the rail takes over.
    Keys.onLeftPressed: event => event.accepted = FocusWalk.step(header, false)
    Keys.onRightPressed: event => event.accepted = FocusWalk.step(header, true)

    Item {
        width: parent.width
        height: Math.max(titles.implicitHeight, buttons.implicitHeight)

        Column {
            id: titles
            anchors { left: parent.left; right: buttons.left; rightMargin: 12 }
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                objectName: "sectionTitle"
                width: parent.width
                text: header.shell.sectionTitle
                textFormat: Text.PlainText
                font.pixelSize: 28
                font.bold: true
                color: Theme.onSurface
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                objectName: "playlistName"
                width: parent.width
                text: header.shell.subtitle
                font.pixelSize: 12
                color: Theme.muted
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }

        Row {
            id: buttons
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 4

            Button {
                id: cancelButton
                objectName: "cancelLoadButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: header.app.cancellable
                look: "text"
                text: "Cancel"
                Accessible.description: "Stop loading this playlist"
                onClicked: header.app.cancelLoad()
                // Once the load has ended, the keys go back to Refresh, when it is on again.
                onVisibleChanged: if (!visible && focus) Qt.callLater(refreshButton.takeKeys)
            }
            ToolButton {
                id: refreshButton
                objectName: "refreshButton"
                glyph: Glyphs.refresh
                tip: "Refresh playlist"
                enabled: header.shell.refreshEnabled
                function takeKeys() { forceActiveFocus(Qt.TabFocusReason) }
                onClicked: {
                    const keys = activeFocus
                    header.shell.refresh()
                    // Refresh is off while the load runs: the keys go to its Cancel.
                    if (keys && cancelButton.visible) cancelButton.forceActiveFocus(Qt.TabFocusReason)
                }
            }
            ToolButton {
                objectName: "themeButton"
                glyph: Theme.dark ? Glyphs.lightMode : Glyphs.darkMode
                tip: header.shell.themeTooltip
                onClicked: header.shell.switchTheme()
            }
            ToolButton {
                objectName: "backgroundButton"
                glyph: Glyphs.palette
                tip: "Choose your background"
                onClicked: header.shell.chooseBackground()
            }
        }
    }

    ProgressBar {
        width: parent.width
        visible: header.app.loading
        indeterminate: true
        Accessible.name: "Loading playlist"
    }

    Label {
        width: parent.width
        visible: text !== ""
        text: header.app.error
        color: Theme.error
        font.pixelSize: 13
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
