import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

T.Label {
    id: control

    font.pixelSize: 14
    color: Theme.onSurface
    linkColor: Theme.primary
}
