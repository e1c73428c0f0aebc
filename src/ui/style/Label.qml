import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// Plain text unless a label says otherwise: most labels show names and titles from the
// provider, which must show as written rather than be read as markup (an image tag in a
// channel name would otherwise fetch its address, or draw a local file).
T.Label {
    id: control

    textFormat: Text.PlainText
    font.pixelSize: 14
    color: Theme.onSurface
    linkColor: Theme.primary
}
