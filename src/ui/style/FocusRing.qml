import QtQuick
import JelPlayer.Theme

// The keyboard focus ring: 2 px of primary drawn 3 px outside its parent, with corners
// concentric to the parent's so it reads as one shape.
Rectangle {
    objectName: "focusRing"
    property real innerRadius: Theme.cornerRadius

    anchors.fill: parent
    anchors.margins: -3
    radius: innerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.primary
}
