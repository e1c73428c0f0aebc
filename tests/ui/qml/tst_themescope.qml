import QtQuick
import QtQuick.Controls
import QtTest
import JelPlayer.Theme

// A part that sets its own brightness is drawn in it, and so is everything under it,
// popups included; the parts around it keep theirs.
Item {
    id: root
    width: 400
    height: 300

    Item {
        id: page
        Theme.dark: false
        Theme.changeDuration: 0

        Rectangle { id: pagePanel; color: Theme.panel }
        Item {
            id: banner
            Theme.dark: true
            Item {
                Text { id: bannerText; color: Theme.muted }
            }
            Popup {
                id: bannerPopup
                contentItem: Text { id: popupText; color: Theme.muted }
            }
        }
        Item {
            id: plain
            Rectangle { id: plainPanel; color: Theme.panel }
        }
        Loader {
            id: later
            active: false
            sourceComponent: Rectangle { color: Theme.panel }
        }
    }

    TestCase {
        name: "ThemeScope"
        when: windowShown

        function test_aDarkPartInsideALightPage() {
            verify(Qt.colorEqual(pagePanel.color, "#ffffff"))
            verify(Qt.colorEqual(bannerText.color, "#abadb4"))
            verify(!page.Theme.dark)
            verify(banner.Theme.dark)
        }

        function test_popupsFollowTheirPlace() {
            bannerPopup.open()
            tryCompare(bannerPopup, "opened", true)
            verify(Qt.colorEqual(popupText.color, "#abadb4"))
            bannerPopup.close()
        }

        function test_thePageSwitchesAroundTheDarkPart() {
            page.Theme.dark = true
            verify(Qt.colorEqual(pagePanel.color, "#1b201c"))
            later.active = true
            verify(Qt.colorEqual(later.item.color, "#1b201c"))
            page.Theme.dark = false
            verify(Qt.colorEqual(pagePanel.color, "#ffffff"))
            verify(Qt.colorEqual(later.item.color, "#ffffff"))
            verify(Qt.colorEqual(bannerText.color, "#abadb4"))
            later.active = false
        }

        function test_aPartGainsItsOwnBrightnessLater() {
            verify(Qt.colorEqual(plainPanel.color, "#ffffff"))
            plain.Theme.dark = true
            verify(Qt.colorEqual(plainPanel.color, "#1b201c"))
            verify(Qt.colorEqual(pagePanel.color, "#ffffff"))
        }
    }
}
