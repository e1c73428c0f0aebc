import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

T.Popup {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    padding: 12

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
    }

    background: Rectangle {
        radius: Theme.cornerRadius
        color: Theme.surfaceContainer
        border.width: 1
        border.color: Theme.outlineVariant
    }

    T.Overlay.modal: Rectangle {
        color: Qt.alpha(Theme.scrim, 0.4)
    }

    T.Overlay.modeless: Rectangle {
        color: Qt.alpha(Theme.scrim, 0.12)
    }
}
