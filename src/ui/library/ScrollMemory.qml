import QtQuick

// Keeps a result view's scroll position under its kind and the combination it shows. The view
// is kept when the combination changes: it then starts over at the first entry and at the
// position last seen with that combination, or at the top.
QtObject {
    id: memory

    required property Flickable view
    required property var browser
    required property string kind
    property bool enabled: true
    readonly property string combination: browser.viewKey
    // Where the position is kept; empty while the view starts over, so the moves a new list
    // causes are kept under no combination.
    property string key

    signal startedOver()

    function startOver() {
        key = ""
        if (enabled && view.count > 0) view.currentIndex = 0
        startedOver()
        Qt.callLater(restore)
    }

    function restore() {
        key = kind + "\n" + combination
        if (!enabled) return
        view.contentY = Math.min(browser.position(key),
                                 Math.max(0, view.contentHeight - view.height))
    }

    onCombinationChanged: startOver()
    Component.onCompleted: startOver()

    // The list shown may already be the next combination's before the view hears of it.
    property Connections watcher: Connections {
        target: memory.view
        function onContentYChanged() {
            if (memory.enabled && memory.key !== ""
                    && memory.browser.viewKey === memory.combination)
                memory.browser.savePosition(memory.key, memory.view.contentY)
        }
    }
}
