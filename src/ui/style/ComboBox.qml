import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// A field like the text field with a trailing arrow; its list opens as a menu surface.
T.ComboBox {
    id: control

    // Return and Enter open the choices as Space does: the keys of a remote's OK.
    Keys.onReturnPressed: event => { if (!popup.visible) popup.open(); else event.accepted = false }
    Keys.onEnterPressed: event => { if (!popup.visible) popup.open(); else event.accepted = false }

    // Shown on the top border, as a text field's label once it floats.
    property string label

    Accessible.name: label
    // What is chosen; Qt Quick 6.4 does not tell assistive technology that a control is
    // disabled, so that is said instead when it is.
    Accessible.description: enabled ? displayText : "Unavailable"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    // The arrow sits in the middle of the padding, so the chooser is as tall as a text field.
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: Theme.textFieldPadding
    spacing: 8
    leftPadding: padding + (!mirrored || !indicator || !indicator.visible ? 0 : indicator.width + spacing)
    rightPadding: padding + (mirrored || !indicator || !indicator.visible ? 0 : indicator.width + spacing)
    font.pixelSize: 14

    delegate: ItemDelegate {
        width: ListView.view.width
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole]) : modelData
        font.weight: control.currentIndex === index ? Font.DemiBold : Font.Normal
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
    }

    indicator: Icon {
        x: control.mirrored ? control.padding : control.width - width - control.padding
        y: control.topPadding + (control.availableHeight - height) / 2
        glyph: Glyphs.expandMore
        size: 24
        color: control.enabled ? Theme.onSurfaceVariant : Qt.alpha(Theme.onSurface, 0.38)
        rotation: control.popup.visible ? 180 : 0
        Behavior on rotation {
            NumberAnimation { duration: 150 }
        }
    }

    contentItem: T.TextField {
        padding: 0
        text: control.editable ? control.editText : control.displayText

        enabled: control.editable
        autoScroll: control.editable
        readOnly: control.down
        inputMethodHints: control.inputMethodHints
        validator: control.validator
        selectByMouse: control.selectTextByMouse

        font: control.font
        color: control.enabled ? Theme.onSurface : Qt.alpha(Theme.onSurface, 0.38)
        selectionColor: Theme.primary
        selectedTextColor: Theme.onPrimary
        verticalAlignment: Text.AlignVCenter
        cursorDelegate: TextCursor {}
    }

    background: Rectangle {
        readonly property bool marked: (control.activeFocus && InputMode.keyboard) || control.popup.visible
                                       || (control.editable && control.contentItem.activeFocus)

        implicitWidth: 200
        implicitHeight: 56
        radius: Theme.cornerRadius
        color: Theme.surface
        border.width: marked ? 2 : 1
        border.color: !control.enabled ? Qt.alpha(Theme.onSurface, 0.12)
                    : marked ? Theme.primary
                    : control.hovered ? Theme.outline : Theme.outlineVariant

        Rectangle {
            visible: control.label !== ""
            x: 12
            y: -height / 2
            width: labelText.implicitWidth + 8
            height: labelText.implicitHeight
            color: parent.color
            Text {
                id: labelText
                x: 4
                text: control.label
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: !control.enabled ? Qt.alpha(Theme.onSurface, 0.38)
                     : parent.parent.marked ? Theme.primary : Theme.onSurfaceVariant
            }
        }
    }

    popup: T.Popup {
        y: control.height + 4
        width: control.width
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        height: Math.min(implicitHeight, control.Window.height - topMargin - bottomMargin)
        topMargin: 8
        bottomMargin: 8
        verticalPadding: 8
        horizontalPadding: 4

        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 100 }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 }
        }

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0

            T.ScrollIndicator.vertical: ScrollIndicator {}
        }

        background: Rectangle {
            radius: Theme.cornerRadius
            color: Theme.surfaceContainer
            border.width: 1
            border.color: Theme.outlineVariant
        }
    }
}
