import QtQuick
import JelPlayer.Theme

// The text cursor in primary. A delegate has to blink by itself; it stays lit while it moves.
Rectangle {
    id: cursor

    width: 2
    color: Theme.primary
    visible: parent.activeFocus && !parent.readOnly && parent.selectionStart === parent.selectionEnd

    Connections {
        target: cursor.parent
        function onCursorPositionChanged() {
            cursor.opacity = 1
            blink.restart()
        }
    }

    Timer {
        id: blink
        running: cursor.parent.activeFocus && !cursor.parent.readOnly && interval > 0
        repeat: true
        interval: Qt.styleHints.cursorFlashTime / 2
        onTriggered: cursor.opacity = cursor.opacity > 0 ? 0 : 1
        onRunningChanged: cursor.opacity = 1
    }
}
