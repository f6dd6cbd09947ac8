import QtQuick
import QtQuick.Controls
import QtTest

// Each control of the style that shows a text lays out a name that looks like markup as plain
// text, as wide as the string written out: in AutoText the text holds the string whole but
// paints "<b>" as a tag and what follows it bold.
Item {
    id: root
    width: 800
    height: 600

    readonly property string name: "L\"6\" & <b>x</b> &amp;"

    Component { id: labelMaker; Label {} }
    Component { id: buttonMaker; Button {} }
    Component { id: toolButtonMaker; ToolButton {} }
    Component { id: checkBoxMaker; CheckBox {} }
    Component { id: switchMaker; Switch {} }
    Component { id: delegateMaker; ItemDelegate {} }
    Component { id: tabButtonMaker; TabButton {} }
    Component { id: menuItemMaker; MenuItem {} }
    Component { id: toolTipMaker; ToolTip {} }
    Component { id: dialogMaker; Dialog {} }
    Component { id: comboMaker; ComboBox { width: 200 } }

    TextMetrics { id: metrics }

    TestCase {
        name: "StyleTexts"
        when: windowShown

        function test_plainText_data() {
            return [
                { tag: "Label", maker: labelMaker, shown: function(c) { return c } },
                { tag: "Button", maker: buttonMaker, shown: function(c) { return c.contentItem } },
                { tag: "ToolButton", maker: toolButtonMaker, shown: function(c) { return c.contentItem } },
                { tag: "CheckBox", maker: checkBoxMaker, shown: function(c) { return c.contentItem } },
                { tag: "Switch", maker: switchMaker, shown: function(c) { return c.contentItem } },
                { tag: "ItemDelegate", maker: delegateMaker, shown: function(c) { return c.contentItem } },
                { tag: "TabButton", maker: tabButtonMaker, shown: function(c) { return c.contentItem } },
                { tag: "MenuItem", maker: menuItemMaker, shown: function(c) { return c.contentItem } },
                { tag: "ToolTip", maker: toolTipMaker, shown: function(c) { return c.contentItem } },
                { tag: "Dialog title", maker: dialogMaker, title: true, shown: function(c) { return c.header } }
            ]
        }

        function checkPlain(shown) {
            verify(shown !== null)
            compare(shown.text, root.name)
            compare(shown.textFormat, Text.PlainText)
            metrics.font = shown.font
            metrics.text = root.name
            fuzzyCompare(shown.contentWidth, metrics.advanceWidth, 1)
        }

        function test_plainText(data) {
            var control = createTemporaryObject(data.maker, root, data.title ? { title: root.name } : { text: root.name })
            verify(control)
            // A dialog lays out its title once it shows.
            if (data.title) {
                control.open()
                tryCompare(control, "opened", true)
            }
            checkPlain(data.shown(control))
        }

        // The rows of a box's list, which the style takes from Basic.
        function test_comboBoxRows() {
            var box = createTemporaryObject(comboMaker, root, { model: ["first", root.name] })
            verify(box)
            box.popup.open()
            tryCompare(box.popup, "opened", true)
            var list = box.popup.contentItem
            var row = null
            tryVerify(function() { return (row = list.itemAtIndex(1)) !== null })
            checkPlain(row.contentItem)
            box.popup.close()
        }
    }
}
