import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Appearance

// "Make it yours.": the theme, the background and its image, and the overlay over the image.
// The rules live in AppearancePage; the arrows walk the controls as they are laid out.
FocusScope {
    id: screen

    required property var shell
    required property var app

    AppearancePage {
        id: page
        objectName: "appearancePage"
        controller: screen.app.appearance
        onNoticeRequested: text => screen.shell.toast(text)
        // Where the desktop has no file chooser of its own.
        onFileRequested: imageChooser.choose()
    }

    ImageChooserDialog {
        id: imageChooser
        onAnswered: path => page.answerFile(path)
    }

    // The controls are off while a choice saves, which takes the keyboard from them; it comes
    // back to the one that had it once the choice is over, the image chooser's too.
    KeyboardReturn {
        area: screen
        held: page.busy
        fallback: imageButton
    }

    // The arrows follow the layout: Up and Down to the row above or below, Left and Right
    // within a row. At the edges they go on to the header (up) and the rail (left).
    Keys.onPressed: event => event.accepted = FocusWalk.move(column, event.key)

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: scroller.width
            spacing: 12

            Text {
                text: "Make it yours."
                textFormat: Text.PlainText
                font.pixelSize: 24
                font.weight: Font.Bold
                color: Theme.onSurface
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                width: parent.width
                text: "Choose a theme and a background. Your choices stay on this device."
                font.pixelSize: 14
                color: Theme.muted
                wrapMode: Text.Wrap
            }

            SectionTitle { text: "THEME" }
            SegmentedButton {
                id: themes
                objectName: "themeChooser"
                focus: true
                enabled: !page.busy
                currentIndex: page.themeIndex
                segments: [{ text: "Light", glyph: Glyphs.lightMode },
                           { text: "Dark", glyph: Glyphs.darkMode },
                           { text: "System", glyph: Glyphs.desktop }]
                onChosen: index => page.chooseTheme(index)
            }

            SectionTitle { text: "BACKGROUND" }
            Flow {
                width: parent.width
                spacing: 12
                BackgroundCard {
                    objectName: "plainCard"
                    caption: "Plain"
                    selected: page.background === "plain"
                    enabled: !page.busy
                    onClicked: page.chooseBackground("plain")
                    Rectangle { anchors.fill: parent; color: Theme.pageBackground }
                }
                BackgroundCard {
                    objectName: "gradientCard"
                    caption: "Soft gradient"
                    selected: page.background === "gradient"
                    enabled: !page.busy
                    onClicked: page.chooseBackground("gradient")
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: Theme.dark ? "#383a45" : "#dadde5" }
                            GradientStop { position: 1; color: Theme.dark ? "#111411" : "#ffffff" }
                        }
                    }
                }
                BackgroundCard {
                    objectName: "imageCard"
                    caption: "Your image"
                    selected: page.background === "image"
                    enabled: !page.busy
                    onClicked: page.chooseBackground("image")
                    Rectangle {
                        anchors.fill: parent
                        color: Theme.pageBackground
                        Image {
                            id: preview
                            anchors.fill: parent
                            visible: page.imagePath !== ""
                            source: page.imageUrl
                            sourceSize.width: 360
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                        Icon {
                            anchors.centerIn: parent
                            visible: page.imagePath === "" || preview.status === Image.Error
                            glyph: page.imagePath === "" ? Glyphs.addPhoto : Glyphs.brokenImage
                            size: 30
                            color: Theme.muted
                        }
                    }
                }
            }

            Flow {
                width: parent.width
                spacing: 12
                Button {
                    id: imageButton
                    objectName: "chooseImage"
                    look: "outlined"
                    glyph: Glyphs.addPhoto
                    text: page.imageButtonText
                    enabled: !page.busy
                    onClicked: page.chooseImage()
                }
                Item {
                    visible: page.imagePath !== ""
                    width: removeImage.implicitWidth
                    height: imageButton.implicitHeight
                    Button {
                        id: removeImage
                        objectName: "removeImage"
                        anchors.verticalCenter: parent.verticalCenter
                        look: "text"
                        text: "Remove image"
                        enabled: !page.busy
                        onClicked: page.removeImage()
                    }
                }
            }
            Label {
                text: "JPG, PNG, or WebP · up to 12 MB"
                font.pixelSize: 12
                color: Theme.muted
            }

            Column {
                visible: page.overlayShown
                width: parent.width
                spacing: 4
                Item { width: 1; height: 8 }
                Label {
                    text: "Image overlay"
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.onSurface
                }
                Label {
                    width: parent.width
                    text: "Increase the overlay to make text easier to read."
                    font.pixelSize: 14
                    color: Theme.muted
                    wrapMode: Text.Wrap
                }
                Row {
                    width: Math.min(parent.width, 560)
                    spacing: 12
                    Label {
                        id: vivid
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Vivid"
                        font.pixelSize: 13
                        color: Theme.muted
                    }
                    Slider {
                        id: dimSlider
                        objectName: "dimSlider"
                        width: parent.width - vivid.width - subtle.width - 2 * parent.spacing
                        // In percent, the value a screen reader reads out.
                        from: 25
                        to: 90
                        stepSize: 5
                        snapMode: Slider.SnapAlways
                        value: Math.round(page.dimValue * 100)
                        enabled: !page.busy
                        Accessible.name: "Image overlay"
                        Accessible.description: page.dimLabel
                        onMoved: page.dragDim(value / 100)
                        onPressedChanged: if (!pressed) page.releaseDim(value / 100)
                        // Arrow keys move the slider a step; each step is saved as it lands.
                        Keys.onReleased: event => {
                            if (!event.isAutoRepeat && (event.key === Qt.Key_Left || event.key === Qt.Key_Right))
                                page.releaseDim(value / 100)
                        }
                        ToolTip {
                            parent: dimSlider.handle
                            visible: dimSlider.pressed || dimSlider.activeFocus
                            text: page.dimLabel
                        }
                    }
                    Label {
                        id: subtle
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Subtle"
                        font.pixelSize: 13
                        color: Theme.muted
                    }
                }
            }

            ProgressBar {
                objectName: "busyBar"
                visible: page.busy
                width: parent.width
                indeterminate: true
                Accessible.name: "Saving"
            }
            Item { width: 1; height: 24 - column.spacing }
        }
    }

    component SectionTitle: Text {
        textFormat: Text.PlainText
        topPadding: 12
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.8
        color: Theme.muted
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
