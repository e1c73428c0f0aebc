import QtQuick
import QtQuick.Window

Window {
    width: 1280
    height: 820
    visible: true
    title: "JEL Player"
    color: "#101218"
}
