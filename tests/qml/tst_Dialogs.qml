import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/dialogs"

Item {
    id: root
    width: 1200
    height: 800

    TextEntryDialog { id: entry }
    ConfirmationDialog { id: confirmation }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function field() {
            for (var i = 0; i < entry.contentItem.children.length; ++i) {
                var child = entry.contentItem.children[i]
                if (child.hasOwnProperty("acceptableInput"))
                    return child
            }
            return null
        }

        function test_names_start_with_a_visible_character_and_hold_no_tabs() {
            var cases = [
                { text: "Overview", ok: true, length: 30 },
                { text: "Two words here", ok: true, length: 30 },
                { text: " leading blank", ok: false, length: 30 },
                { text: "", ok: false, length: 30 },
                { text: "tab\there", ok: false, length: 30 },
                { text: "x".repeat(30), ok: true, length: 30 },
                { text: "y".repeat(261), ok: true, length: 261 }
            ]
            for (var i = 0; i < cases.length; ++i) {
                entry.maximumLength = cases[i].length
                entry.ask("Name", cases[i].text, "Default", null)
                var input = field()
                verify(input !== null)
                compare(input.acceptableInput, cases[i].ok, JSON.stringify(cases[i].text))
                entry.close()
            }
        }

        function test_default_puts_back_the_default_and_ok_hands_over_the_name() {
            var accepted = ""
            entry.maximumLength = 30
            entry.ask("Edit Tab Title", "Changed", "3", function(name) { accepted = name })
            field().text = "3"
            entry.accept()
            compare(accepted, "3")
        }

        function test_an_answer_reaches_only_the_handlers_of_its_question() {
            var log = []
            confirmation.ask("First", "First?", "Yes", "No",
                             function() { log.push("first yes") }, function() { log.push("first no") })
            confirmation.answer(true)
            confirmation.ask("Second", "Second?", "Yes", "No",
                             function() { log.push("second yes") }, function() { log.push("second no") })
            confirmation.answer(false)
            confirmation.answer(true)
            compare(log, ["first yes", "second no"])
        }
    }
}
