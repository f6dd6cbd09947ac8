import QtQuick
import QtQuick.Controls
import QtTest

// Each control the style draws itself looks different once it takes no input: the part that
// shows its state (a slider's handle, a box's, radio button's or switch's indicator, a
// checked tool or tab button's mark, a field's or button's text) is drawn at least a quarter
// of the colour range darker, as the style's buttons are. A slider that took no input was
// drawn near-black on black either way.
// On black, as the popups are, so that only the control's own pixels count.
Rectangle {
    id: root
    color: "black"
    width: 400
    height: 300

    Component { id: sliderMaker; Slider { width: 200; from: 0; to: 10; value: 4 } }
    Component { id: rangeMaker; RangeSlider { width: 200; from: 0; to: 10; first.value: 2; second.value: 7 } }
    Component { id: checkBoxMaker; CheckBox { text: "Name"; checked: true } }
    Component { id: switchMaker; Switch { text: "Name"; checked: true } }
    Component { id: radioMaker; RadioButton { text: "Name"; checked: true } }
    Component { id: toolButtonMaker; ToolButton { text: "Tool"; checkable: true; checked: true } }
    Component { id: tabButtonMaker; TabButton { width: 120; text: "Tab"; checked: true } }
    Component { id: buttonMaker; Button { text: "Name" } }
    Component { id: fieldMaker; TextField { text: "Name" } }

    TestCase {
        name: "StyleDisabled"
        when: windowShown

        // The brightest channel of any pixel of `part`'s rectangle in a grab of `control`.
        function brightest(control, part) {
            var image = grabImage(control)
            var at = part.mapToItem(control, 0, 0)
            var most = 0
            for (var y = Math.ceil(at.y); y < Math.floor(at.y + part.height); ++y) {
                for (var x = Math.ceil(at.x); x < Math.floor(at.x + part.width); ++x) {
                    var c = image.pixel(x, y)
                    most = Math.max(most, c.r, c.g, c.b)
                }
            }
            return Math.round(most * 255)
        }

        function test_disabledLook_data() {
            return [
                { tag: "Slider", maker: sliderMaker, part: function(c) { return c.handle } },
                { tag: "RangeSlider first", maker: rangeMaker, part: function(c) { return c.first.handle } },
                { tag: "RangeSlider second", maker: rangeMaker, part: function(c) { return c.second.handle } },
                { tag: "CheckBox", maker: checkBoxMaker, part: function(c) { return c.indicator } },
                { tag: "Switch", maker: switchMaker, part: function(c) { return c.indicator } },
                { tag: "RadioButton", maker: radioMaker, part: function(c) { return c.indicator } },
                { tag: "ToolButton", maker: toolButtonMaker, part: function(c) { return c.background } },
                { tag: "TabButton", maker: tabButtonMaker, part: function(c) { return c.background } },
                { tag: "Button", maker: buttonMaker, part: function(c) { return c.contentItem } },
                { tag: "TextField", maker: fieldMaker, part: function(c) { return c } }
            ]
        }

        function test_disabledLook(data) {
            var on = createTemporaryObject(data.maker, root)
            var off = createTemporaryObject(data.maker, root, { enabled: false, y: 150 })
            verify(on && off)
            waitForItemPolished(off)
            var enabledLevel = brightest(on, data.part(on))
            var disabledLevel = brightest(off, data.part(off))
            verify(enabledLevel - disabledLevel >= 64,
                   "enabled " + enabledLevel + ", disabled " + disabledLevel + " (of 255)")
        }
    }
}
