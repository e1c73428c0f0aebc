import QtQuick

// One icon of the icon font, `size` pixels square.
Text {
    property string glyph
    property real size: 24

    text: glyph
    textFormat: Text.PlainText
    font.family: "Material Icons"
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
