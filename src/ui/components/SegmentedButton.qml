import QtQuick
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import JelPlayer.Theme

// A row of joined choices with one selected, as in the theme chooser. `segments` holds
// { text, glyph } entries; choosing one emits `chosen` and leaves `currentIndex` to the owner.
Item {
    id: group

    property var segments: []
    property int currentIndex: -1

    signal chosen(int index)

    implicitWidth: row.implicitWidth
    implicitHeight: 40

    Row {
        id: row
        height: parent.height
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: row.width
                height: row.height
                radius: Theme.cornerRadius
            }
        }

        Repeater {
            model: group.segments

            // A radio button to assistive technology, checked while selected.
            T.RadioButton {
                id: segment

                required property int index
                required property var modelData
                readonly property bool selected: index === group.currentIndex

                objectName: "segment" + index

                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                height: row.height
                leftPadding: 16
                rightPadding: 16
                focusPolicy: Qt.StrongFocus
                text: modelData.text
                // The owner decides the choice: a click only reports it.
                checkable: false
                checked: selected
                Accessible.role: Accessible.RadioButton
                Accessible.name: text
                Accessible.checked: selected
                onClicked: group.chosen(index)
                // Return and Enter choose as Space does: the keys of a remote's OK.
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                contentItem: Row {
                    spacing: 8
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: segment.selected ? Glyphs.check : segment.modelData.glyph || ""
                        visible: glyph !== ""
                        size: 18
                        color: label.color
                    }
                    Text {
                        id: label
                        anchors.verticalCenter: parent.verticalCenter
                        text: segment.text
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: !segment.enabled ? Qt.alpha(Theme.onSurface, 0.38)
                             : segment.selected ? Theme.onSecondaryContainer : Theme.onSurface
                    }
                }

                background: Rectangle {
                    color: segment.selected ? Theme.secondaryContainer
                         : segment.down ? Qt.alpha(Theme.onSurface, 0.12)
                         : segment.hovered ? Qt.alpha(Theme.onSurface, 0.08) : "transparent"
                    Behavior on color { ColorAnimation { duration: 150 } }

                    // The line between this segment and the one before it.
                    Rectangle {
                        visible: segment.index > 0
                        width: 1
                        height: parent.height
                        color: Theme.outlineVariant
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 2
                        radius: Theme.cornerRadius - 2
                        objectName: "focusRing"
                        visible: segment.activeFocus && InputMode.keyboard
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.primary
                    }
                }
            }
        }
    }

    // The outline goes over the segments, so it stays whole whatever they fill.
    Rectangle {
        anchors.fill: row
        radius: Theme.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Theme.outlineVariant
    }
}
