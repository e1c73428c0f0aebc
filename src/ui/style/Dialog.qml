import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// A raised surface over a dimmed window: title, content, then the actions at the bottom right.
T.Dialog {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth,
                            implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))

    padding: 24
    // Below a title, the content comes closer.
    topPadding: header && header.visible ? 16 : 24
    font.pixelSize: 14

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.OutCubic }
    }

    background: Rectangle {
        radius: 16
        color: Theme.surfaceContainerHigh
    }

    header: Text {
        text: control.title
        textFormat: Text.PlainText
        visible: control.title
        padding: 24
        bottomPadding: 0
        font.pixelSize: 22
        color: Theme.onSurface
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    footer: DialogButtonBox {
        visible: count > 0
    }

    T.Overlay.modal: Rectangle {
        color: Qt.alpha(Theme.scrim, 0.4)
    }

    T.Overlay.modeless: Rectangle {
        color: Qt.alpha(Theme.scrim, 0.12)
    }
}
