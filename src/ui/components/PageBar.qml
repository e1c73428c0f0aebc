import QtQuick
import QtQuick.Controls
import JelPlayer.Theme

// The bar at the top of a full page: the back control and the page's title as its heading.
Rectangle {
    id: bar

    property string title

    signal backRequested()

    height: 64
    color: Theme.surface

    ToolButton {
        id: back
        objectName: "pageBack"
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        glyph: Glyphs.arrowBack
        tip: "Back"
        Accessible.name: "Back"
        onClicked: bar.backRequested()
    }
    Text {
        objectName: "pageTitle"
        anchors {
            left: back.right; leftMargin: 12; right: parent.right; rightMargin: 24
            verticalCenter: parent.verticalCenter
        }
        text: bar.title
        textFormat: Text.PlainText
        font.pixelSize: 20
        font.weight: Font.DemiBold
        color: Theme.onSurface
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: Theme.outlineVariant
    }
}
