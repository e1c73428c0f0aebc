import QtQuick
import JelPlayer.Theme

// The brand: the mark on its light tile, the word "jel" and, muted, "PLAYER"; or the mark
// alone where there is no room for the words.
Row {
    property bool markOnly: false

    spacing: 10

    Rectangle {
        width: 36
        height: 36
        radius: 10
        color: "#f5f3ed"
        anchors.verticalCenter: parent.verticalCenter

        Image {
            anchors.fill: parent
            anchors.margins: 4
            source: "qrc:/assets/brand/jel-mark.png"
            sourceSize: Qt.size(64, 64)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
    }

    Row {
        visible: !parent.markOnly
        spacing: 6
        anchors.verticalCenter: parent.verticalCenter

        Text {
            text: "jel"
            textFormat: Text.PlainText
            font.pixelSize: 26
            font.bold: true
            color: Theme.onSurface
            anchors.baseline: player.baseline
        }
        Text {
            id: player
            text: "PLAYER"
            textFormat: Text.PlainText
            font.pixelSize: 10
            font.letterSpacing: 1.5
            color: Theme.muted
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 3
        }
    }
}
