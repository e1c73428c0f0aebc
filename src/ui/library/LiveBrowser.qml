import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Library

// The live channels of a section: the list, and the selected channel's details beside it
// (670 px and wider), or a watch bar under it (240 px and taller), or the list alone.
FocusScope {
    id: live

    required property var browser
    readonly property string layout: channels.layout(width, height)
    readonly property alias channels: channels

    objectName: "liveBrowser"

    // Right goes from the channels to the selected channel's buttons, Left back.
    readonly property Item actions: pane.visible ? pane : bar.visible ? bar : null
    Keys.onRightPressed: event => {
        if (FocusWalk.holds(list)) event.accepted = actions !== null && FocusWalk.enter(actions)
        else event.accepted = actions !== null && FocusWalk.step(actions, true)
    }
    Keys.onLeftPressed: event => {
        if (FocusWalk.holds(list) || !actions) event.accepted = false
        else if (!FocusWalk.step(actions, false)) list.forceActiveFocus(Qt.TabFocusReason)
    }

    LiveChannels {
        id: channels
        browser: live.browser
        // Back from playback lands on the channel watched last, with the keyboard if the list
        // had it.
        // The keyboard enters the list on the selected channel.
        onChanged: if (!list.activeFocus) list.currentIndex = selectedRow
        onWatchEnded: {
            list.currentIndex = selectedRow
            list.positionViewAtIndex(selectedRow, ListView.Contain)
            if (FocusWalk.holds(list) && list.currentItem)
                list.currentItem.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    ListView {
        id: list
        objectName: "channelList"
        focus: true
        anchors {
            left: parent.left; top: parent.top
            right: live.layout === "pane" ? pane.left : parent.right
            rightMargin: live.layout === "pane" ? 20 : 0
            bottom: live.layout === "bar" ? bar.top : parent.bottom
            bottomMargin: live.layout === "bar" ? 12 : 0
        }
        model: live.browser.items
        spacing: 6
        clip: true
        keyNavigationEnabled: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        // Home, End, Page Up and Page Down.
        Keys.onPressed: event => event.accepted = ViewKeys.move(list, event.key)

        ScrollMemory {
            view: list
            browser: live.browser
            kind: "live-channel-list"
            // A new list selects its first channel and shows its details from the top.
            onStartedOver: {
                channels.forgetSelection()
                pane.contentY = 0
            }
        }

        // The selection follows the keyboard, so the details show the channel it is on, and OK
        // plays that channel; a click selects.
        delegate: ChannelRow {
            width: ListView.view.width
            selected: index === channels.selectedRow
            focus: ListView.isCurrentItem
            onActivated: activeFocus && selected ? channels.watch(index) : channels.select(index)
            onWatchRequested: channels.watch(index)
            onActiveFocusChanged: {
                if (!activeFocus) return
                ListView.view.currentIndex = index
                channels.select(index)
            }
        }
    }

    Flickable {
        id: pane
        objectName: "detailsPane"
        visible: live.layout === "pane"
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        width: channels.paneWidth(live.width)
        contentHeight: details.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ChannelDetails {
            id: details
            width: pane.width
            channels: channels
        }
    }

    Rectangle {
        id: bar
        objectName: "watchBar"
        visible: live.layout === "bar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 64
        radius: 16
        color: Theme.panel
        border.width: 1
        border.color: Theme.outlineVariant

        Text {
            anchors {
                left: parent.left; leftMargin: 16
                right: restart.visible ? restart.left : watch.left; rightMargin: 12
                verticalCenter: parent.verticalCenter
            }
            text: channels.name
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.bold: true
            color: Theme.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        ToolButton {
            id: restart
            objectName: "startOverBar"
            visible: channels.restartable
            anchors { right: watch.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            glyph: Glyphs.replay
            tip: "Start over"
            onClicked: channels.startOver()
        }
        Button {
            id: watch
            objectName: "watchButton"
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            text: "Watch"
            glyph: Glyphs.play
            onClicked: channels.watch(channels.selectedRow)
        }
    }
}
