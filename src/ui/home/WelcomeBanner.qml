import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import JelPlayer.Theme

// The home page's welcome: the ribbon artwork under a dark layer, a few words, and the two
// ways into the library. Always drawn dark, whatever the theme of the page around it.
Item {
    id: banner

    required property var shell
    readonly property alias firstButton: watchLive

    Theme.dark: true
    implicitHeight: content.implicitHeight

    function focusFirst() { watchLive.forceActiveFocus(Qt.TabFocusReason) }

    Item {
        id: artwork
        anchors.fill: parent
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: artwork.width; height: artwork.height; radius: 24 }
        }
        Image {
            anchors.fill: parent
            source: "qrc:/assets/artwork/ribbon.webp"
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        Rectangle {
            anchors.fill: parent
            color: "#111411"
            opacity: 0.65
        }
    }

    Column {
        id: content
        width: parent.width
        padding: banner.width < 500 ? 24 : 40

        Label {
            text: "MADE FOR YOUR NEXT WATCH"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 1.2
            color: "#a5d8b9"
        }
        Item { width: 1; height: 14 }
        Text {
            objectName: "bannerTitle"
            width: content.width - 2 * content.padding
            text: "A little closer to\nwhat you love."
            textFormat: Text.PlainText
            font.pixelSize: 36
            font.weight: Font.Bold
            lineHeight: 1.12
            color: "white"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: "A little closer to what you love."
        }
        Item { width: 1; height: 12 }
        Label {
            width: Math.min(content.width - 2 * content.padding, 520)
            text: "Your live channels, movies and series. All in one place."
            font.pixelSize: 14
            lineHeight: 1.5
            color: Qt.rgba(1, 1, 1, 0.8)
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 24 }
        // The outlined button is the taller; the filled one stands level with its middle.
        Flow {
            width: content.width - 2 * content.padding
            spacing: 12
            Item {
                width: watchLive.implicitWidth
                height: browseMovies.implicitHeight
                Button {
                    id: watchLive
                    objectName: "watchLive"
                    anchors.verticalCenter: parent.verticalCenter
                    look: "filled"
                    glyph: Glyphs.tv
                    text: "Watch live TV"
                    KeyNavigation.right: browseMovies
                    onClicked: banner.shell.navigate(1)
                }
            }
            Button {
                id: browseMovies
                objectName: "browseMovies"
                look: "outlined"
                glyph: Glyphs.movie
                text: "Browse movies"
                KeyNavigation.left: watchLive
                onClicked: banner.shell.navigate(2)
            }
        }
    }
}
