import QtQuick
import QtQuick.Templates as T
import JelPlayer.Theme

// The outlined text field. The placeholder is its label: inside while the field is empty and
// idle, then floating up onto the top border, where a strip of the fill cuts the border. With
// `labelFloats` false it is a plain hint instead, gone as soon as there is text.
T.TextField {
    id: control

    property string glyph
    property bool error: false
    property bool labelFloats: true
    // An example of the entry, shown in the empty field once its label has floated up.
    property string hint

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, label.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    padding: Theme.textFieldPadding
    leftPadding: padding + (glyph !== "" ? 32 : 0)

    font.pixelSize: 14
    color: enabled ? Theme.onSurface : Qt.alpha(Theme.onSurface, 0.38)
    selectionColor: Theme.primary
    selectedTextColor: Theme.onPrimary
    placeholderTextColor: Theme.onSurfaceVariant
    verticalAlignment: TextInput.AlignVCenter

    cursorDelegate: TextCursor {}
    // The label names the field.
    Accessible.name: placeholderText

    Icon {
        x: control.padding
        anchors.verticalCenter: parent.verticalCenter
        visible: control.glyph !== ""
        glyph: control.glyph
        size: 20
        color: control.enabled ? Theme.onSurfaceVariant : Qt.alpha(Theme.onSurface, 0.38)
    }

    Text {
        x: control.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        width: control.width - control.leftPadding - control.rightPadding
        visible: control.hint !== "" && label.floated && control.length === 0
                 && control.preeditText.length === 0
        text: control.hint
        textFormat: Text.PlainText
        font: control.font
        color: Qt.alpha(Theme.onSurfaceVariant, 0.7)
        elide: Text.ElideRight
    }

    Text {
        id: label
        objectName: "fieldLabel"

        readonly property bool typed: control.length > 0 || control.preeditText.length > 0
        readonly property bool floated: control.labelFloats && (control.activeFocus || typed)
        readonly property real floatedScale: 12 / Math.max(12, control.font.pixelSize)

        // 4 px either side is the gap cut into the border behind the floated label.
        x: control.leftPadding - leftPadding
        y: (control.height - height) / 2
        width: Math.min(implicitWidth, control.width - x - control.rightPadding + rightPadding)
        leftPadding: 4
        rightPadding: 4
        transformOrigin: Item.TopLeft
        visible: text !== "" && (control.labelFloats || !typed)
        text: control.placeholderText
        textFormat: Text.PlainText
        font: control.font
        elide: Text.ElideRight
        color: !control.enabled ? Qt.alpha(Theme.onSurface, 0.38)
             : control.error ? Theme.error
             : control.activeFocus && control.labelFloats ? Theme.primary
             : control.placeholderTextColor

        states: State {
            name: "floated"
            when: label.floated
            PropertyChanges {
                label.x: 12
                label.y: -label.height * label.floatedScale / 2 + 1
                label.scale: label.floatedScale
            }
        }
        transitions: Transition {
            NumberAnimation { properties: "x,y,scale"; duration: 150; easing.type: Easing.OutCubic }
        }
    }

    background: Rectangle {
        implicitWidth: 240
        implicitHeight: 56
        radius: Theme.cornerRadius
        color: Theme.surface
        border.width: control.error || control.activeFocus ? 2 : 1
        border.color: !control.enabled ? Qt.alpha(Theme.onSurface, 0.12)
                    : control.error ? Theme.error
                    : control.activeFocus ? Theme.primary
                    : control.hovered ? Theme.outline : Theme.outlineVariant

        // Only as tall as the border, so nothing of it shows above the field.
        Rectangle {
            x: label.x
            width: label.width * label.scale
            height: 2
            visible: label.visible
            color: parent.color
            opacity: label.floated ? 1 : 0
            Behavior on opacity {
                NumberAnimation { duration: 150 }
            }
        }
    }
}
