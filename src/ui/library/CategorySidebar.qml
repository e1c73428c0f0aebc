import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components

// The categories of the section beside the results on wide pages, with the counts of the
// whole section; the current one is marked.
Rectangle {
    id: sidebar

    required property var browser

    radius: 16
    color: Theme.panel
    border.width: 1
    border.color: Theme.outlineVariant

    Text {
        id: heading
        anchors { left: parent.left; top: parent.top; margins: 16 }
        text: "CATEGORIES"
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.letterSpacing: 0.8
        color: Theme.muted
        Accessible.role: Accessible.Heading
        Accessible.name: "Categories"
    }

    // Gives the keyboard to the current category's row; false when the sidebar is hidden.
    function enter() {
        if (!visible || !list.currentItem) return false
        list.currentItem.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    ListView {
        id: list
        objectName: "categoryList"
        anchors {
            left: parent.left; right: parent.right; top: heading.bottom; bottom: parent.bottom
            topMargin: 8; margins: 6
        }
        clip: true
        model: sidebar.browser.categories
        currentIndex: sidebar.browser.categoryIndex
        keyNavigationEnabled: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        // Home, End, Page Up and Page Down.
        Keys.onPressed: event => event.accepted = ViewKeys.move(list, event.key)

        readonly property string key: "sidebar" + sidebar.browser.viewKey.split("\n")[0]
        Component.onCompleted: contentY = sidebar.browser.position(key)
        onContentYChanged: if (moving || activeFocus) sidebar.browser.savePosition(key, contentY)
        onKeyChanged: contentY = sidebar.browser.position(key)

        delegate: ItemDelegate {
            id: row
            required property int index
            required property string name
            required property int count
            readonly property bool selected: index === sidebar.browser.categoryIndex

            width: ListView.view.width
            implicitHeight: Math.max(48, texts.implicitHeight + 16)
            focus: ListView.isCurrentItem
            Accessible.name: name
            Accessible.description: sidebar.browser.counted(count)
            Accessible.selected: selected
            onClicked: sidebar.browser.chooseCategory(index)
            onActiveFocusChanged: if (activeFocus) ListView.view.currentIndex = index

            background: Rectangle {
                radius: 10
                color: row.selected ? Qt.alpha(Theme.accent, 0.08)
                     : row.hovered ? Qt.alpha(Theme.onSurface, 0.06) : "transparent"
                border.width: row.activeFocus && InputMode.keyboard ? 2 : 0
                border.color: Theme.accent
            }
            contentItem: Item {
                id: texts
                implicitHeight: Math.max(nameText.implicitHeight, countText.implicitHeight)
                Text {
                    id: nameText
                    anchors { left: parent.left; right: countText.left; rightMargin: 6
                              verticalCenter: parent.verticalCenter }
                    text: row.name
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: row.selected ? Font.DemiBold : Font.Normal
                    color: row.selected ? Theme.accent : Theme.onSurface
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    id: countText
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: row.count
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    color: row.selected ? Theme.accent : Theme.muted
                }
            }
        }
    }
}
