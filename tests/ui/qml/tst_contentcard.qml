import QtQuick
import QtTest
import JelPlayer.Components
import JelPlayer.Theme

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: cardComponent
        ContentCard {
            width: 180
            height: 320
            name: "A film"
            group: "Drama"
        }
    }

    Component {
        id: posterComponent
        Poster {}
    }

    TestCase {
        name: "ContentCard"
        when: windowShown

        function child(item, name) {
            return findChild(item, name)
        }

        function test_badges_data() {
            return [
                { tag: "series rated 7", kind: "series", rating: 7, badge: "7.0", live: false },
                { tag: "movie without rating", kind: "movie", rating: undefined, badge: "",
                  live: false },
                { tag: "live with a rating", kind: "live", rating: 9, badge: "", live: true },
            ]
        }
        function test_badges(data) {
            const card = createTemporaryObject(cardComponent, root,
                                               { kind: data.kind, rating: data.rating })
            compare(child(card, "ratingBadge").visible, data.badge !== "")
            compare(child(card, "ratingText").text, data.badge)
            compare(child(card, "liveBadge").visible, data.live)
        }

        function test_progress_data() {
            return [
                { tag: "absent", progress: undefined, shown: false, value: 0 },
                { tag: "zero", progress: 0, shown: false, value: 0 },
                { tag: "negative", progress: -0.5, shown: false, value: 0 },
                { tag: "part", progress: 0.25, shown: true, value: 0.25 },
                { tag: "beyond the end", progress: 1.4, shown: true, value: 1 },
            ]
        }
        function test_progress(data) {
            const card = createTemporaryObject(cardComponent, root,
                                               { progressValue: data.progress })
            const bar = child(card, "progress")
            compare(bar.visible, data.shown)
            if (data.shown)
                compare(bar.value, data.value)
        }

        function test_favoriteButton() {
            const card = createTemporaryObject(cardComponent, root, { isFavorite: false })
            let toggles = 0, opens = 0
            card.favoriteToggled.connect(() => toggles++)
            card.activated.connect(() => opens++)
            const heart = child(card, "favoriteButton")
            compare(heart.tip, "Add favorite")
            compare(heart.glyph, Glyphs.favoriteBorder)
            mouseClick(heart)
            compare(toggles, 1)
            compare(opens, 0)
            card.isFavorite = true
            compare(heart.tip, "Remove favorite")
            compare(heart.glyph, Glyphs.favorite)
            compare(heart.iconColor, Theme.accent)
            compare(card.accessibilityLabel, "Open A film")
        }

        function test_nameLines_data() {
            return [
                { tag: "live", kind: "live", lines: 1 },
                { tag: "movie", kind: "movie", lines: 2 },
                { tag: "series", kind: "series", lines: 2 },
            ]
        }
        function test_nameLines(data) {
            const longName = "A very long name that goes on and on well past the width of one card"
            const card = createTemporaryObject(cardComponent, root,
                                               { kind: data.kind, name: longName })
            const name = child(card, "name")
            compare(name.lineCount, data.lines)
            verify(name.truncated)
        }

        // A name on two lines takes no room from the poster: the cards of a row line up.
        function test_posterKeepsItsHeight_data() {
            return [
                { tag: "movie", kind: "movie" },
                { tag: "live", kind: "live" },
            ]
        }
        function test_posterKeepsItsHeight(data) {
            const brief = createTemporaryObject(cardComponent, root, { kind: data.kind, name: "Up" })
            const lengthy = createTemporaryObject(cardComponent, root, {
                kind: data.kind, name: "A very long name that goes on and on well past one line" })
            verify(child(lengthy, "name").lineCount > child(brief, "name").lineCount
                   || data.kind === "live")
            waitForRendering(lengthy) // laid out as shown
            compare(child(lengthy, "poster").height, child(brief, "poster").height)
            compare(child(lengthy, "name").y, child(brief, "name").y)
        }

        function test_subtitle() {
            const card = createTemporaryObject(cardComponent, root, {})
            compare(child(card, "subtitle").text, "Drama")
            const episode = createTemporaryObject(cardComponent, root, { subtitle: "S1 · E2" })
            compare(child(episode, "subtitle").text, "S1 · E2")
        }

        function test_placeholder_data() {
            return [
                { tag: "movie 100x100", kind: "movie", logo: "", w: 100, h: 100, caption: false,
                  icon: Glyphs.movie },
                { tag: "movie 150x200", kind: "movie", logo: "", w: 150, h: 200, caption: true,
                  icon: Glyphs.movie },
                { tag: "live without logo", kind: "live", logo: "", w: 300, h: 300,
                  caption: false, icon: Glyphs.liveTv },
                { tag: "series with an ftp logo", kind: "series", logo: "ftp://127.0.0.1/a.png",
                  w: 150, h: 200, caption: false, icon: Glyphs.videoLibrary },
            ]
        }
        function test_placeholder(data) {
            const poster = createTemporaryObject(posterComponent, root,
                { kind: data.kind, logo: data.logo, width: data.w, height: data.h })
            compare(poster.address, "")
            verify(!poster.showsArtwork)
            compare(child(poster, "placeholderIcon").glyph, data.icon)
            compare(child(poster, "unavailable").visible, data.caption)
        }
    }
}
