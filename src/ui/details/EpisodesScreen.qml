import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Details

// The episodes of a series, one row each, on the plain page background. The rules live in
// EpisodesPage; the first row has the keyboard as soon as the list shows, so OK plays it.
FocusScope {
    id: screen

    required property EpisodesPage page

    // A screen reader names the page as the keyboard comes into it.
    Accessible.role: Accessible.Pane
    Accessible.name: page.title

    Keys.onEscapePressed: page.leave()
    Keys.onBackPressed: page.leave()

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    PageBar {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: screen.page.title
        onBackRequested: screen.page.leave()
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }

        BusyIndicator {
            anchors.centerIn: parent
            running: screen.page.busy
            visible: running
        }

        Column {
            id: failure
            objectName: "failure"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            visible: screen.page.failure !== ""
            spacing: 16
            // The failure takes the keyboard, so OK retries.
            onVisibleChanged: if (visible) retryButton.forceActiveFocus()

            Text {
                objectName: "failureText"
                width: parent.width
                text: screen.page.failure
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: Theme.onSurface
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Button {
                id: retryButton
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Retry"
                onClicked: screen.page.retry()
            }
        }

        ListView {
            id: list
            objectName: "episodeList"
            anchors { fill: parent; topMargin: 24; leftMargin: 24; rightMargin: 24 }
            visible: !failure.visible && count > 0
            clip: true
            spacing: 8
            model: screen.page.episodes
            keyNavigationEnabled: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            // Home, End, Page Up and Page Down.
            Keys.onPressed: event => event.accepted = ViewKeys.move(list, event.key)
            footer: Item { width: 1; height: 24 }
            // The first row takes the keyboard the moment the list shows.
            onVisibleChanged: if (visible) { currentIndex = 0; forceActiveFocus() }

            delegate: FocusTile {
                id: row
                required property int index
                required property string name
                required property string label
                required property string resume
                width: Math.min(ListView.view.width, 960)
                height: 64
                focus: ListView.isCurrentItem
                accessibilityLabel: resume === "" ? label : label + ", " + resume
                onActivated: screen.page.play(index)
                onActiveFocusChanged: if (activeFocus) list.currentIndex = index

                Icon {
                    id: playIcon
                    anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
                    glyph: Glyphs.playCircle
                    size: 28
                    color: Theme.accent
                }
                Text {
                    anchors {
                        left: playIcon.right; leftMargin: 16; right: resumeText.left
                        rightMargin: 16; verticalCenter: parent.verticalCenter
                    }
                    text: row.name
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.onSurface
                    elide: Text.ElideRight
                }
                Text {
                    id: resumeText
                    objectName: "resume"
                    anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                    text: row.resume
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: Theme.muted
                }
            }
        }
    }
}
