import QtQuick
import JelPlayer.Theme

// A transient notice at the bottom of the window; empty text hides it.
Rectangle {
    id: notice

    property string text

    visible: opacity > 0
    opacity: text !== "" ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 150 } }

    width: Math.min(label.implicitWidth + 32, 560)
    height: label.implicitHeight + 24
    radius: 8
    color: Theme.inverseSurface

    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, 528)
        text: notice.text
        textFormat: Text.PlainText
        color: Theme.onInverseSurface
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }
}
