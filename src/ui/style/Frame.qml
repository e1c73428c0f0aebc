import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

T.Frame {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    padding: 16

    background: Rectangle {
        radius: Theme.cornerRadius
        color: Theme.surface
        border.width: 1
        border.color: Theme.outlineVariant
    }
}
