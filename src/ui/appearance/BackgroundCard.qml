import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import JelPlayer.Theme

// One background choice: its preview, its caption and whether it is the one in force. The
// whole card is one button, a radio button to assistive technology.
T.RadioButton {
    id: card

    property string caption
    property bool selected: false
    default property alias preview: previewArea.data

    width: 180
    implicitHeight: 92 + captionRow.height
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.6

    // The page decides the choice: a click only reports it.
    checkable: false
    checked: selected
    Accessible.name: caption
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    background: Rectangle {
        radius: 16
        color: Theme.panel
        border.width: card.selected ? 2 : 1
        border.color: card.selected ? Theme.accent : Theme.outlineVariant
        Behavior on border.width { NumberAnimation { duration: 200 } }
        Behavior on border.color { ColorAnimation { duration: 200 } }

        FocusRing {
            visible: card.activeFocus && InputMode.keyboard
            innerRadius: 16
        }
    }

    contentItem: Item {
        Item {
            id: previewArea
            x: card.selected ? 2 : 1
            y: x
            width: card.width - 2 * x
            height: 92 - x
            // Rounded with the card at the top, square where the caption starts.
            layer.enabled: true
            layer.effect: OpacityMask {
                maskSource: Item {
                    width: previewArea.width
                    height: previewArea.height
                    Rectangle { width: parent.width; height: parent.height + 16; radius: 15 }
                }
            }
        }
        Item {
            id: captionRow
            anchors { left: parent.left; right: parent.right; top: previewArea.bottom }
            height: 44
            Text {
                anchors { left: parent.left; leftMargin: 14; right: mark.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                text: card.caption
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.onSurface
                elide: Text.ElideRight
            }
            Icon {
                id: mark
                anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                glyph: card.selected ? Glyphs.checkCircle : Glyphs.circle
                size: 18
                color: card.selected ? Theme.accent : Theme.muted
            }
        }
    }
}
