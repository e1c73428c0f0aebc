import QtQuick
import QtQuick.Templates as T

// The dialog's actions: text buttons in a row at the bottom right, on the dialog's own fill.
T.DialogButtonBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    contentWidth: contentItem.contentWidth

    spacing: 8
    padding: 24
    topPadding: 0
    alignment: Qt.AlignRight

    delegate: Button {
        look: "text"
    }

    contentItem: ListView {
        implicitWidth: contentWidth
        implicitHeight: 40
        model: control.contentModel
        spacing: control.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        snapMode: ListView.SnapToItem
    }
}
