import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Library

// A centred message for a page with nothing to show; with `connect`, the button that opens
// the add-playlist dialog, which takes the keyboard focus.
FocusScope {
    id: panel

    property string title
    property string text
    property bool connect: false
    property var app

    // The add-playlist dialog it opened has closed.
    signal dialogClosed()

    // The connect button takes the keyboard whenever the panel shows it, unless a dialog or
    // a menu open over the page has it.
    function takeFocus() {
        if (!connect || !visible) return
        for (let item = Window.activeFocusItem; item; item = item.parent)
            if (item === Overlay.overlay) return
        connectButton.forceActiveFocus(Qt.TabFocusReason)
    }
    onVisibleChanged: takeFocus()
    Component.onCompleted: Qt.callLater(takeFocus)

    // Opens the add-playlist dialog over the window.
    function showAddSource() {
        const dialog = dialogComponent.createObject(Overlay.overlay, { app: panel.app })
        dialog.closed.connect(panel.dialogClosed)
        dialog.open()
        return dialog
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, body.implicitHeight + 32)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            width: Math.min(panel.width - 32, 420)
            anchors.centerIn: parent
            spacing: 12

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: Glyphs.playCircle
                size: 56
                color: Theme.accent
            }
            Text {
                objectName: "emptyTitle"
                width: parent.width
                text: panel.title
                textFormat: Text.PlainText
                font.pixelSize: 24
                font.weight: Font.DemiBold
                color: Theme.onSurface
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                objectName: "emptyText"
                width: parent.width
                text: panel.text
                font.pixelSize: 14
                color: Theme.muted
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 4; visible: panel.connect }
            Button {
                id: connectButton
                objectName: "connectPlaylist"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: panel.connect
                // The panel's keyboard goes to it whenever the panel has it.
                focus: true
                text: "Connect playlist"
                glyph: Glyphs.add
                enabled: !panel.app || !panel.app.loading
                onClicked: panel.showAddSource()
            }
        }
    }

    Component {
        id: dialogComponent
        AddSourceDialog {}
    }
}
