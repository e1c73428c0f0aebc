import QtQuick
import QtQuick.Controls
import QtTest
import JelPlayer.Home

// The removal question: only "Remove" answers yes.
Item {
    id: root
    width: 800
    height: 600

    QtObject {
        id: page
        property bool confirmingRemoval: false
        property string removalQuestion: "Remove Evening list from this device?"
        property var answers: []
        function answerRemoval(yes) {
            if (!confirmingRemoval) return
            confirmingRemoval = false
            answers = answers.concat([yes])
        }
    }

    RemovePlaylistDialog {
        id: dialog
        page: page
    }

    TestCase {
        name: "RemovePlaylist"
        when: windowShown

        function ask() {
            page.answers = []
            page.confirmingRemoval = true
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "removalQuestion").text,
                    "Remove Evening list from this device?")
            compare(dialog.title, "Remove playlist?")
        }

        function test_answers_data() {
            return [
                { tag: "Remove", answer: true },
                { tag: "Cancel", answer: false },
                { tag: "Escape", answer: false },
                { tag: "outside", answer: false },
            ]
        }
        function test_answers(data) {
            ask()
            if (data.tag === "Remove") mouseClick(findChild(dialog.footer, "confirmRemoval"))
            else if (data.tag === "Cancel") mouseClick(findChild(dialog.footer, "cancelRemoval"))
            else if (data.tag === "Escape") keyClick(Qt.Key_Escape)
            else mouseClick(root, 5, 5)
            tryCompare(dialog, "visible", false)
            compare(page.answers, [data.answer])
        }

        // The keyboard starts on "Remove"; Return presses it.
        function test_keyboard() {
            ask()
            verify(findChild(dialog.footer, "confirmRemoval").activeFocus)
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            compare(page.answers, [true])
        }
    }
}
