import QtQuick
import QtQuick.Controls
import JelPlayer.Theme
import JelPlayer.Components
import JelPlayer.Library

// The programme guide as a grid: the channels down a pinned column, time across under a ruler,
// a line at now, and what the keyboard is on in a strip above. The rules live in GuideGrid;
// only the rows and blocks in view are made.
FocusScope {
    id: guide

    required property var browser
    readonly property alias grid: grid
    readonly property bool narrow: width < 700
    readonly property real channelWidth: narrow ? 84 : 220
    readonly property real laneWidth: Math.max(0, width - channelWidth)
    readonly property int rowHeight: 64
    // How far time has scrolled, in pixels of the timeline.
    property real scrollX: 0
    // The span of the timeline the rows ask for blocks of (see GuideTimeline::keptSpan).
    property real spanStart: 0
    readonly property real spanEnd: spanStart + grid.spanLanes * laneWidth
    onScrollXChanged: keepSpan()
    onLaneWidthChanged: keepSpan()
    function keepSpan() {
        spanStart = grid.keptSpan(spanStart, scrollX, laneWidth)
    }
    // What a block of a row's pool shows while the row has fewer blocks.
    readonly property var noBlock: ({ x: 0, width: 0, title: "", times: "", programme: false,
                                      past: false, replay: false, now: false,
                                      progress: -1 })

    objectName: "guideBrowser"
    Accessible.role: Accessible.Table
    Accessible.name: "TV guide"

    GuideGrid {
        id: grid
        browser: guide.browser
        pageRows: Math.max(1, Math.floor(rows.height / guide.rowHeight))
        onFocusChanged: guide.reveal()
    }

    Component.onCompleted: {
        scrollX = Math.max(0, grid.nowX - 120)
        reveal()
        keepSpan()
    }

    // Brings the focused block into view, its start first when it is wider than the view.
    function reveal() {
        if (grid.focusRow >= 0) rows.positionViewAtIndex(grid.focusRow, ListView.Contain)
        scrollX = grid.revealFocus(scrollX, laneWidth)
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            grid.activate()
            event.accepted = true
        } else {
            event.accepted = grid.press(event.key)
        }
    }

    // What the keyboard is on, for the eye and, as one line, for a screen reader.
    Item {
        id: cursor
        objectName: "guideCursor"
        focus: true
        Accessible.role: Accessible.Cell
        Accessible.name: grid.focusName
        Accessible.description: grid.focusDescription
        Accessible.focusable: true
    }

    Rectangle {
        id: strip
        objectName: "guideStrip"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: stripText.implicitHeight + 24
        radius: 16
        color: Theme.panel
        border.width: 1
        border.color: Theme.outlineVariant

        Column {
            id: stripText
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
            spacing: 2
            Text {
                objectName: "guideTitle"
                width: parent.width
                text: grid.focusTitle !== "" ? grid.focusTitle : "No programme"
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.bold: true
                color: Theme.onSurface
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: grid.focusWhen !== "" ? grid.focusChannel + " · " + grid.focusWhen : grid.focusChannel
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.muted
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "guideDetails"
                width: parent.width
                text: grid.focusDetails
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.muted
                wrapMode: Text.Wrap
            }
            // Two lines are kept for the description, so the grid stays put as the focus moves.
            Text {
                objectName: "guideDescription"
                width: parent.width
                height: descriptionMetrics.lineSpacing * 2
                text: grid.focusDescription
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.onSurface
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                FontMetrics { id: descriptionMetrics; font.pixelSize: 13 }
            }
        }
    }

    // The ruler: the day of the focused time, then the half hours.
    Item {
        id: ruler
        anchors { left: parent.left; right: parent.right; top: strip.bottom; topMargin: 12 }
        // Narrow, the day chooser has a line of its own above the hours.
        height: guide.narrow ? 64 : 32

        // The day chooser: a day earlier or later at the same time, as "[" and "]" do.
        Row {
            width: guide.narrow ? Math.min(parent.width, 260) : guide.channelWidth - 8
            height: 32
            ToolButton {
                objectName: "previousDay"
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                padding: 4
                iconSize: 20
                focusPolicy: Qt.NoFocus
                glyph: Glyphs.chevronLeft
                tip: "Previous day"
                onClicked: grid.press(Qt.Key_BracketLeft)
            }
            Text {
                objectName: "guideDay"
                width: parent.width - 64
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: grid.dayLabel
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.bold: true
                color: Theme.onSurface
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: "Day: " + text
            }
            ToolButton {
                objectName: "nextDay"
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                padding: 4
                iconSize: 20
                focusPolicy: Qt.NoFocus
                glyph: Glyphs.chevronRight
                tip: "Next day"
                onClicked: grid.press(Qt.Key_BracketRight)
            }
        }
        Item {
            x: guide.channelWidth
            y: parent.height - height
            width: guide.laneWidth
            height: 32
            clip: true
            Repeater {
                // Marks whose label would be cut at the start are left out.
                model: (grid.revision, grid.marks(guide.scrollX, guide.scrollX + guide.laneWidth))
                Text {
                    required property var modelData
                    x: modelData.x - guide.scrollX + 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.bold: modelData.day
                    color: modelData.day ? Theme.onSurface : Theme.muted
                    Rectangle {
                        x: -4
                        y: -8
                        width: 1
                        height: 28
                        color: Theme.outlineVariant
                    }
                }
            }
        }
    }

    ListView {
        id: rows
        objectName: "guideRows"
        anchors { left: parent.left; right: parent.right; top: ruler.bottom; bottom: parent.bottom }
        clip: true
        model: guide.browser.items
        reuseItems: true
        // Rows off screen are not kept up to date: a new day changes only what is seen.
        cacheBuffer: 0
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // The wheel scrolls the channels; with Shift, time.
        WheelHandler {
            onWheel: event => {
                const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                if (event.modifiers & Qt.ShiftModifier || event.angleDelta.x !== 0)
                    guide.scrollX = Math.max(0, Math.min(grid.timelineWidth - guide.laneWidth,
                                                         guide.scrollX - delta))
                else
                    rows.contentY = Math.max(0, Math.min(rows.contentHeight - rows.height,
                                                         rows.contentY - delta))
            }
        }

        delegate: Item {
            id: row
            required property int index
            required property string name
            required property string kind
            required property string logo
            required property int number
            width: ListView.view.width
            height: guide.rowHeight
            // The blocks in the span. Their items are a pool that only grows: a new day or page
            // rebinds the items instead of making them again.
            readonly property var blocks: (grid.revision, grid.blocks(index, guide.spanStart, guide.spanEnd))
            property int pool: 0
            onBlocksChanged: pool = Math.max(pool, blocks.length)
            Component.onCompleted: pool = blocks.length

            Rectangle {
                width: guide.channelWidth - 8
                height: parent.height - 6
                radius: 12
                color: Theme.panel
                border.width: 1
                border.color: Theme.outlineVariant
                // The channel's number (the column keeps room for one when any channel has
                // it), logo and name; narrow, the logo over the number.
                Text {
                    id: number
                    objectName: "channelNumber"
                    visible: grid.numbered
                    x: guide.narrow ? 0 : 10
                    y: guide.narrow ? logo.y + logo.height + 2 : (parent.height - height) / 2
                    width: guide.narrow ? parent.width : 34
                    horizontalAlignment: guide.narrow ? Text.AlignHCenter : Text.AlignLeft
                    text: row.number > 0 ? row.number : ""
                    textFormat: Text.PlainText
                    font.pixelSize: guide.narrow ? 11 : 13
                    font.bold: true
                    color: Theme.muted
                }
                Poster {
                    id: logo
                    x: guide.narrow ? (parent.width - width) / 2 : grid.numbered ? 44 : 10
                    y: guide.narrow && grid.numbered ? (parent.height - height - number.height - 2) / 2
                                                     : (parent.height - height) / 2
                    width: 36
                    height: 36
                    kind: row.kind
                    logo: row.logo
                }
                Text {
                    visible: !guide.narrow
                    anchors {
                        left: logo.right; leftMargin: 10; right: parent.right; rightMargin: 10
                        verticalCenter: parent.verticalCenter
                    }
                    text: row.name
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.bold: true
                    color: Theme.onSurface
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Item {
                id: lane
                x: guide.channelWidth
                width: guide.laneWidth
                height: parent.height - 6
                clip: true

                Repeater {
                    model: row.pool
                    Rectangle {
                        id: block
                        required property int index
                        readonly property var modelData: index < row.blocks.length ? row.blocks[index]
                                                                                   : guide.noBlock
                        visible: index < row.blocks.length
                        readonly property bool focused: grid.focusRow === row.index
                                                        && Math.abs(modelData.x - grid.focusX) < 0.5
                        x: modelData.x - guide.scrollX
                        width: Math.max(0, modelData.width - 4)
                        height: lane.height
                        radius: 10
                        opacity: modelData.past ? 0.6 : 1
                        color: !modelData.programme ? "transparent"
                               : modelData.now ? Qt.alpha(Theme.accent, 0.12) : Theme.panel
                        border.width: focused && guide.activeFocus ? 3 : 1
                        border.color: focused && guide.activeFocus ? Theme.accent : Theme.outlineVariant

                        // A programme that began before the view keeps its title in view, while
                        // there is room for it. A week of rows makes many blocks: each is kept
                        // to a few items.
                        readonly property real textLeft: 10 + Math.max(0, guide.scrollX - modelData.x)
                        readonly property bool roomForText: width - textLeft - 10 >= 40
                        Text {
                            id: title
                            visible: block.roomForText
                            x: block.textLeft
                            y: times.visible ? (block.height - height - times.height - 2) / 2
                                             : (block.height - height) / 2
                            width: block.width - block.textLeft - 10
                            text: block.modelData.title
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.bold: true
                            color: Theme.onSurface
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            id: times
                            x: block.textLeft
                            y: title.y + title.height + 2
                            width: title.width - (replayMark.visible ? replayMark.width + 4 : 0)
                            visible: block.roomForText && text !== ""
                            text: block.modelData.times
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: Theme.muted
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        // A past programme the channel's archive keeps: OK plays it.
                        Icon {
                            id: replayMark
                            visible: block.modelData.replay && times.visible
                            x: block.width - width - 8
                            y: times.y + (times.height - height) / 2
                            glyph: Glyphs.replay
                            size: 14
                            color: Theme.accent
                        }
                        Rectangle {
                            visible: block.modelData.progress >= 0
                            x: 4
                            y: block.height - 7
                            width: (block.width - 8) * Math.max(0, block.modelData.progress)
                            height: 3
                            radius: 1.5
                            color: Theme.accent
                        }
                    }
                }

                // A click focuses the block under it; a double click acts as OK.
                MouseArea {
                    anchors.fill: parent
                    onClicked: mouse => {
                        grid.focusAt(row.index, mouse.x + guide.scrollX)
                        cursor.forceActiveFocus()
                    }
                    onDoubleClicked: grid.activate()
                }
            }
        }
    }

    // Now, across the ruler and every row.
    Rectangle {
        objectName: "nowLine"
        readonly property real at: guide.channelWidth + grid.nowX - guide.scrollX
        visible: at >= guide.channelWidth && at <= guide.width
        x: at - 1
        y: ruler.y
        width: 2
        height: guide.height - ruler.y
        color: Theme.accent
    }
}
