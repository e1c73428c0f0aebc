import QtQuick

// Keeps a result view's scroll position under its kind and the combination it was made for,
// and puts it back when that combination is shown again.
QtObject {
    id: memory

    required property Flickable view
    required property var browser
    required property string kind
    property bool enabled: true
    // The combination the view shows; fixed when it is made.
    property string combination
    readonly property string key: kind + "\n" + combination

    function restore() {
        if (!enabled) return
        view.contentY = Math.min(browser.position(key),
                                 Math.max(0, view.contentHeight - view.height))
    }

    Component.onCompleted: {
        combination = browser.viewKey
        Qt.callLater(restore)
    }

    // The list shown may already be the next combination's while this view goes.
    property Connections watcher: Connections {
        target: memory.view
        function onContentYChanged() {
            if (memory.enabled && memory.browser.viewKey === memory.combination)
                memory.browser.savePosition(memory.key, memory.view.contentY)
        }
    }
}
