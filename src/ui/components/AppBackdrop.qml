import QtQuick
import JelPlayer.Theme
import JelPlayer.Components

// The personal background of the home screen under the page it holds: the page colour, then
// the soft gradient or the user's image under its dim layer.
Item {
    id: backdrop

    // "plain", "gradient" or "image".
    property string background: "plain"
    property string imagePath
    property real dim: 0.65
    default property alias content: page.data

    readonly property bool showsImage: background === "image" && imagePath !== ""

    clip: true

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    Rectangle {
        anchors.centerIn: parent
        visible: backdrop.background === "gradient"
        // A diagonal gradient: a square over the diagonal, turned and scaled to the area.
        width: Math.hypot(parent.width, parent.height)
        height: width
        rotation: Math.atan2(parent.height, parent.width) * 180 / Math.PI
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.dark ? "#282c24" : "#eceee5" }
            GradientStop { position: 0.5; color: Theme.dark ? "#111411" : "#f7f6f0" }
            GradientStop { position: 1; color: Theme.dark ? "#18201c" : "#e4e9e0" }
        }
    }

    Item {
        anchors.fill: parent
        visible: backdrop.showsImage
        clip: true

        Image {
            id: picture
            anchors.fill: parent
            source: backdrop.showsImage ? Artwork.fileAddress(backdrop.imagePath) : ""
            sourceSize.width: 1920
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: false
        }
        // An image that cannot be read leaves the page colour in its place.
        Rectangle {
            anchors.fill: parent
            visible: picture.status === Image.Error
            color: Theme.pageBackground
        }
        Rectangle {
            anchors.fill: parent
            color: Theme.pageBackground
            opacity: backdrop.dim
        }
    }

    Item {
        id: page
        anchors.fill: parent
    }
}
