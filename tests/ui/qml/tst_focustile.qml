import QtQuick
import QtTest
import JelPlayer.Components

Item {
    id: root
    width: 600
    height: 400

    // A column of 30 tiles, 100 px each, in a 400 px view.
    Flickable {
        id: list
        width: 300
        height: 400
        contentHeight: column.height
        clip: true

        Column {
            id: column
            Repeater {
                id: tiles
                model: 30
                FocusTile {
                    required property int index
                    width: 300
                    height: 100
                    accessibilityLabel: "Tile " + index
                }
            }
        }
    }

    // A row of tiles inside a column: both areas scroll.
    Flickable {
        id: outer
        x: 300
        width: 300
        height: 400
        contentHeight: 1200
        clip: true

        Flickable {
            id: inner
            y: 600
            width: 300
            height: 100
            contentWidth: row.width
            Row {
                id: row
                Repeater {
                    id: rowTiles
                    model: 10
                    FocusTile {
                        required property int index
                        width: 100
                        height: 100
                        accessibilityLabel: "Row tile " + index
                    }
                }
            }
        }
    }

    TestCase {
        name: "FocusTile"
        when: windowShown

        function test_focusScrollsTheTileToAThirdOfTheView() {
            const tile = tiles.itemAt(20)
            tile.forceActiveFocus()
            verify(tile.focused)
            // 20 × 100 − 0.35 × (400 − 100)
            tryCompare(list, "contentY", 1895, 2000)
        }

        function test_aVisibleTileIsAlignedTheSameWay() {
            list.contentY = 1895
            const tile = tiles.itemAt(21)
            tile.forceActiveFocus()
            tryCompare(list, "contentY", 1995, 2000)
        }

        function test_losingTheFocusDoesNotScroll() {
            clock.take()
            tiles.itemAt(10).forceActiveFocus()
            clock.advanceBy(200)
            compare(list.contentY, 895)
            list.contentY = 300 // scrolled by other means
            root.forceActiveFocus()
            verify(!tiles.itemAt(10).focused)
            clock.advanceBy(200)
            clock.release()
            compare(list.contentY, 300)
        }

        function test_everyScrollingAreaAroundTheTileMoves() {
            rowTiles.itemAt(6).forceActiveFocus()
            // Across: 600 − 0.35 × (300 − 100); down: 600 − 0.35 × (400 − 100).
            tryCompare(inner, "contentX", 530, 2000)
            tryCompare(outer, "contentY", 495, 2000)
        }

        function test_activation() {
            const tile = tiles.itemAt(0)
            tile.forceActiveFocus()
            tryCompare(list, "contentY", 0, 2000)
            let activations = 0
            tile.activated.connect(() => activations++)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Space)
            mouseClick(tile)
            compare(activations, 3)
            compare(tile.Accessible.role, Accessible.Button)
            compare(tile.Accessible.name, "Tile 0")
        }
    }
}
