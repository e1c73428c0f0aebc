import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Home

// The open-source components of the player with their versions; a component opens its full
// licence text. Back or Escape goes up a level: from a text to the list, from the list to
// where the page was opened.
FocusScope {
    id: licences

    signal closeRequested()

    // A screen reader names the page as the keyboard comes into it.
    Accessible.role: Accessible.Pane
    Accessible.name: bar.title

    // The row whose text is shown; -1 for the list.
    property int shown: -1

    function back() {
        if (shown >= 0) {
            const row = shown
            shown = -1
            list.currentIndex = row
            list.forceActiveFocus()
        } else {
            closeRequested()
        }
    }

    Keys.onEscapePressed: back()
    Keys.onBackPressed: back()

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    LicenceList { id: components }

    PageBar {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: licences.shown < 0 ? "Open-source licenses" : components.data(components.index(licences.shown, 0), 257)
        onBackRequested: licences.back()
    }

    ListView {
        id: list
        objectName: "licenceList"
        visible: licences.shown < 0
        focus: visible
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom; margins: 24 }
        clip: true
        spacing: 8
        model: components
        keyNavigationEnabled: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        // Home, End, Page Up and Page Down.
        Keys.onPressed: event => event.accepted = ViewKeys.move(list, event.key)
        header: Label {
            width: list.width
            bottomPadding: 16
            text: "JEL Player is built on these open-source components. Choose one to read its license."
            font.pixelSize: 14
            color: Theme.muted
            wrapMode: Text.Wrap
        }

        delegate: FocusTile {
            id: row
            required property int index
            required property string name
            required property string version
            required property string licence
            width: Math.min(ListView.view.width, 860)
            height: rowText.implicitHeight + 28
            focus: ListView.isCurrentItem
            accessibilityLabel: name + ", version " + version + ", " + licence
            onActivated: licences.shown = index
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index

            Column {
                id: rowText
                anchors { left: parent.left; right: parent.right; margins: 20; verticalCenter: parent.verticalCenter }
                spacing: 2
                Text {
                    width: parent.width
                    text: row.name
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.onSurface
                    wrapMode: Text.Wrap
                }
                Text {
                    width: parent.width
                    text: row.version + " · " + row.licence
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: Theme.muted
                    elide: Text.ElideRight
                }
            }
        }
    }

    Flickable {
        id: reader
        objectName: "licenceText"
        visible: licences.shown >= 0
        focus: visible
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        contentWidth: width
        contentHeight: body.implicitHeight + 48
        contentY: 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        onVisibleChanged: contentY = 0

        Keys.onUpPressed: contentY = Math.max(0, contentY - 60)
        Keys.onDownPressed: contentY = Math.min(Math.max(0, contentHeight - height), contentY + 60)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_PageDown || event.key === Qt.Key_PageUp) {
                const page = (event.key === Qt.Key_PageDown ? 1 : -1) * (height - 60)
                contentY = Math.max(0, Math.min(Math.max(0, contentHeight - height), contentY + page))
                event.accepted = true
            }
        }

        Label {
            id: body
            x: 24
            y: 24
            width: Math.min(reader.width - 48, 860)
            text: licences.shown >= 0 ? components.text(licences.shown) : ""
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 12
            color: Theme.onSurface
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
