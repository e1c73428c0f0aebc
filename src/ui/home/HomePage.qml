import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Library

// The start page: the welcome banner and short rows of what there is to watch, each with its
// way to the full section; without a catalogue, the way to connect a playlist. The rows'
// rules live in HomeRows.
FocusScope {
    id: page

    required property var shell
    required property var app
    readonly property var home: shell.home

    EmptyState {
        id: connectPanel
        objectName: "connectPanel"
        anchors.fill: parent
        visible: page.home.empty
        focus: visible
        title: "Your screen. Your playlist."
        text: "Connect an M3U playlist or Xtream account to start watching."
        connect: true
        app: page.app
        // Once connected, the keyboard goes to the page that replaced the panel.
        onDialogClosed: if (!visible) FocusWalk.enter(scroller)
    }

    Flickable {
        id: scroller
        objectName: "homeScroller"
        anchors.fill: parent
        visible: !page.home.empty
        focus: visible
        // The page's keyboard goes on to the banner's first button.
        onActiveFocusChanged: if (activeFocus) banner.focusFirst()
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // The position is kept under "home" while the shell lives.
        property bool restored: false
        property bool laidOut: false
        Component.onCompleted: Qt.callLater(() => {
            column.forceLayout()
            contentY = Math.min(page.shell.library.position("home"),
                                Math.max(0, contentHeight - height))
            restored = true
            laidOut = true
        })
        onContentYChanged: if (restored) page.shell.library.savePosition("home", contentY)

        Column {
            id: column
            width: scroller.width
            spacing: 32

            WelcomeBanner {
                id: banner
                objectName: "welcomeBanner"
                width: parent.width
                shell: page.shell
                focus: true
                Keys.onDownPressed: page.enterRow(0, true)
            }

            Repeater {
                id: rows
                model: page.home.rows
                HomeRowView {
                    required property var modelData
                    required property int index
                    objectName: "homeRow" + index
                    width: column.width
                    visible: row.count > 0
                    row: modelData
                    shell: page.shell
                    // In view, or a little way from it, once the rows have their places.
                    near: scroller.laidOut && y < scroller.contentY + scroller.height + 200
                          && y + height > scroller.contentY - 200
                    onLeave: down => down ? page.enterRow(index + 1, true)
                                          : page.enterRow(index - 1, false)
                }
            }
        }
    }

    // Moves the keyboard to the nearest row with cards from `index` on, the way the arrow
    // went; above the first row is the banner.
    function enterRow(index, down) {
        for (let i = index; i >= 0 && i < rows.count; i += down ? 1 : -1) {
            const view = rows.itemAt(i)
            if (view.visible) {
                view.enter(down)
                return
            }
        }
        if (!down) banner.focusFirst()
    }
}
