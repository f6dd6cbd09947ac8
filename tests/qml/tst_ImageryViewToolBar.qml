import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/modules"
import "qrc:/popups"

// The imagery view's bottom bar over a scripted document: which groups a document shows,
// the correction toggles and their masks, the preset button and popup, the overflow by
// width, and the bar that replaces it while user bad pixels are edited.
Item {
    id: root
    width: 1000
    height: 300

    property var requests: []
    property var finished: []

    QtObject {
        id: player
        property int numFrames: 8
        property int playSpeed: 0
        property int jumps: 0
        function jumpToFirst() { jumps += 1 }
        function jumpToLast() { jumps += 1 }
    }
    QtObject {
        id: document
        property bool isLive: false
        readonly property bool isFile: !isLive
        property bool isSequencing: false
        property bool isSuperframing: false
        property int activePreset: -1
        property int availablePresets: 0x01
        property int hasNucMask: 0
        property int hasBPMask: 0
        property bool applyNuc: true
        property bool applyBP: true
        property int filterStatus: 0
        property int unit: 0
        property int tempType: 0
        property var objectParameters: QtObject { property bool override: false }
        property var filterChain: QtObject { property bool filtersActive: false }
        property var fovModel: QtObject { property bool valid: false }
        property string paletteSource: ""
        property var filePlayer: player
        property var realtime: null
    }
    QtObject {
        id: cameraWithItsOwnCorrection
        property var cameraModel: QtObject { property int hasNucMask: 0x01 }
    }
    // A camera whose recorder only notes its calls and takes the states they give.
    QtObject {
        id: scriptedCamera
        property var cameraModel: QtObject { property int hasNucMask: 0 }
        property bool isPaused: false
        property string controllerQml: ""
        property var record: QtObject {
            id: scriptedRecord
            property bool recording: false
            property bool stopCalled: false
            property bool abortCalled: false
            property bool prepared: false
            property bool armed: false
            property var calls: []
            property var settings: QtObject { property int startCondition: 0; property bool postTriggerEnabled: false }
            property var status: QtObject {
                property bool notEnoughMemory: false
                property bool preTriggerMemoryLimitExceeded: false
                property bool memoryLimitExceeded: false
                property bool unableToWrite: false
                property double droppedFrames: 0
                property bool preTriggerFilling: false
            }
            function start() { calls = calls.concat(["start"]); recording = true }
            function stop() { calls = calls.concat(["stop"]); stopCalled = true }
            function abort() { calls = calls.concat(["abort"]); abortCalled = true }
        }
    }
    SignalSpy { id: recordInfoSpy; target: bar; signalName: "recordInfoShowRequested" }
    SignalSpy { id: terminateSpy; target: bar; signalName: "terminateRequested" }
    QtObject {
        id: fakeModule
        function popupOpen(which) { return false }
        function showMessage(message, interval) {}
        property var model: QtObject {
            property string effectivePresetOrAllText: ""
            property int effectivePresetNumber: -1
        }
    }

    ImageryViewToolBar {
        id: bar
        width: root.width
        module: fakeModule
        document: document
        onPopupRequested: function(which, button) { root.requests.push(which) }
        onBadPixelEditingFinished: function(accept) { root.finished.push(accept) }
    }
    ImageryViewPresetPopup {
        id: presetPopup
        y: 60
        documentModel: document
    }

    TestCase {
        name: "ImageryViewToolBar"
        when: windowShown

        function init() {
            root.requests = []
            root.finished = []
            bar.width = root.width
            bar.badPixelPickerOn = false
            player.numFrames = 8
            document.isLive = false
            document.isSequencing = false
            document.isSuperframing = false
            document.activePreset = -1
            document.availablePresets = 0x01
            document.hasNucMask = 0
            document.hasBPMask = 0
            document.applyNuc = true
            document.applyBP = true
            document.realtime = null
            fakeModule.model.effectivePresetOrAllText = ""
            scriptedRecord.recording = false
            scriptedRecord.stopCalled = false
            scriptedRecord.abortCalled = false
            scriptedRecord.calls = []
            recordInfoSpy.clear()
            terminateSpy.clear()
        }

        function visibleChild(name) {
            var item = findChild(bar, name)
            verify(item !== null, name)
            return item.visible
        }

        function test_playback_buttons_only_for_recordings_of_several_frames() {
            verify(visibleChild("exportButton"))
            verify(visibleChild("playbackButtons"))
            player.numFrames = 1
            verify(visibleChild("exportButton"))
            verify(!visibleChild("playbackButtons"))
        }

        // The export button asks the module for the export actions, and only a file has it.
        function test_export_button_asks_for_the_export_actions_of_a_file() {
            mouseClick(findChild(bar, "exportButton"))
            compare(root.requests, ["export"])
            document.isLive = true
            verify(!visibleChild("exportButton"))
        }

        function test_correction_toggles_follow_the_masks_of_the_available_presets() {
            var nuc = findChild(bar, "nucToggle")
            var bp = findChild(bar, "badPixelToggle")
            // A recording without masks has neither toggle.
            verify(!nuc.visible && !bp.visible)
            // A mask of a preset the recording does not have shows the toggle, but unusable.
            document.hasNucMask = 0x02
            verify(nuc.visible && !bp.visible)
            verify(!nuc.enabled)
            document.availablePresets = 0x03
            verify(nuc.enabled)
            mouseClick(nuc)
            verify(!document.applyNuc)
            verify(document.applyBP, "the other correction stays")
            mouseClick(nuc)
            verify(document.applyNuc)
            document.hasBPMask = 0x01
            verify(bp.visible && bp.enabled)
            mouseClick(bp)
            verify(!document.applyBP)
            // A camera always shows both, usable only where its masks meet its presets.
            document.hasNucMask = 0
            document.hasBPMask = 0
            document.isLive = true
            verify(nuc.visible && bp.visible)
            verify(!nuc.enabled && !bp.enabled)
        }

        function test_correction_toggles_draw_and_name_their_state() {
            var nuc = findChild(bar, "nucToggle")
            var bp = findChild(bar, "badPixelToggle")
            document.hasNucMask = 0x01
            document.hasBPMask = 0x01
            var nucIcon = nuc.contentItem
            var bpIcon = bp.contentItem
            compare(nucIcon.objectName, "NucToggleIcon")
            var badge = findChild(bpIcon, "badPixelBadge")
            // The user correction alone is green, with the camera's own one orange.
            verify(nucIcon.on)
            compare(nucIcon.tint, bar.accentGreen)
            compare(nuc.ToolTip.text, "Toggle User Correction On/Off")
            document.realtime = cameraWithItsOwnCorrection
            compare(nucIcon.tint, bar.accentOrange)
            compare(nuc.ToolTip.text, "Warning - Camera NUC and User NUC Are Both Active")
            mouseClick(nuc)
            verify(!document.applyNuc)
            verify(!nucIcon.on)
            compare(nuc.ToolTip.text, "Toggle User Correction On/Off")
            // Bad pixels: a check while replaced, a cross while not.
            verify(bpIcon.on)
            compare(badge.text, "\uf00c")
            compare(bp.ToolTip.text, "Toggle Bad Pixel Correction On/Off")
            mouseClick(bp)
            verify(!document.applyBP)
            verify(!bpIcon.on)
            compare(badge.text, "\uf00d")
            // Without usable data neither is on, and the tool tips say so, naming the preset.
            document.applyBP = true
            fakeModule.model.effectivePresetOrAllText = "Preset 0"
            document.isLive = true
            document.hasBPMask = 0
            document.hasNucMask = 0
            verify(!bpIcon.on && !nucIcon.on)
            compare(bp.ToolTip.text, "Bad Pixel Correction Not Available - Preset 0")
            compare(nuc.ToolTip.text, "User Correction Not Available - Preset 0")
        }

        // Each press moves the recording on: start, stop (the record information shown), abort,
        // then the module is asked to confirm the termination; the icon follows, blinking
        // red to the bar colour in 200 ms, back in 500 ms and resting 800 ms while recording.
        function test_the_record_button_steps_through_a_recording_and_blinks_meanwhile() {
            document.isLive = true
            document.realtime = scriptedCamera
            var button = findChild(bar, "recordButton")
            var blink = findChild(bar, "recordBlink")
            verify(visibleChild("cameraButtons"))
            verify(!visibleChild("playbackButtons"), "a camera has no playback buttons")
            var steps = [
                {glyph: "\uf111", tip: "Start Recording", calls: ["start"]},
                {glyph: "\uf28d", tip: "Stop Recording", calls: ["start", "stop"]},
                {glyph: "\uf0c8", tip: "Abort Recording", calls: ["start", "stop", "abort"]},
                {glyph: "\uf146", tip: "Terminate Recording (Discard Unwritten Frames)", calls: ["start", "stop", "abort"]}
            ]
            for (var i = 0; i < steps.length; ++i) {
                compare(button.glyph, steps[i].glyph, steps[i].tip)
                compare(button.toolTipText, steps[i].tip)
                compare(blink.running, i > 0)
                mouseClick(button)
                compare(scriptedRecord.calls, steps[i].calls)
            }
            compare(recordInfoSpy.count, 2, "the stop and the abort show the record information")
            compare(terminateSpy.count, 1, "the third press while recording asks to terminate")
            compare(blink.animations.length, 3)
            compare([blink.animations[0].duration, blink.animations[1].duration, blink.animations[2].duration],
                    [200, 500, 800])
            compare(blink.animations[0].from, bar.accentRed)
            compare(blink.animations[0].to, bar.foreground)
            scriptedRecord.recording = false
            verify(!blink.running)
            compare(button.glyphColor, bar.accentRed)
        }

        function test_the_presets_button_names_the_preset_in_force() {
            var button = findChild(bar, "presetsButton")
            verify(!button.visible, "a recording of one preset has no presets button")
            document.isSequencing = true
            verify(button.visible)
            var cases = [{preset: -1, label: "A"}, {preset: -2, label: "SF"}, {preset: 3, label: "3"}]
            for (var i = 0; i < cases.length; ++i) {
                document.activePreset = cases[i].preset
                compare(bar.presetLabel(), cases[i].label)
            }
            mouseClick(button)
            compare(root.requests, ["presets"])
        }

        function test_the_preset_popup_offers_the_available_presets_and_sets_one() {
            document.isSuperframing = true
            document.availablePresets = 0x05
            presetPopup.open()
            tryCompare(presetPopup, "opened", true)
            verify(findChild(presetPopup.contentItem, "presetChoice-1") !== null)
            verify(findChild(presetPopup.contentItem, "presetChoice-2") !== null, "superframes are offered")
            verify(findChild(presetPopup.contentItem, "presetChoice1") === null, "preset 1 is not available")
            var two = findChild(presetPopup.contentItem, "presetChoice2")
            verify(two !== null)
            verify(findChild(presetPopup.contentItem, "presetChoice-1").highlighted)
            mouseClick(two)
            compare(document.activePreset, 2)
            verify(two.highlighted)
            verify(!findChild(presetPopup.contentItem, "presetChoice-1").highlighted)
            presetPopup.close()
            tryCompare(presetPopup, "visible", false)
        }

        function test_object_parameters_and_filters_give_way_together_by_width() {
            bar.width = bar.minimumFrameWidth + 2 * 28 + 1
            verify(visibleChild("objectParametersButton") && visibleChild("filtersButton"))
            verify(!visibleChild("moreActionsButton"))
            bar.width = bar.minimumFrameWidth + 2 * 28
            verify(!visibleChild("objectParametersButton") && !visibleChild("filtersButton"))
            verify(visibleChild("moreActionsButton"))
            verify(visibleChild("unitsButton"), "the units stay")
        }

        function test_a_camera_bar_gives_way_button_by_button() {
            document.isLive = true
            var m = bar.minimumFrameWidth
            var cases = [
                {width: m + 3 * 28 + 1, hidden: []},
                {width: m + 3 * 28, hidden: ["objectParametersButton", "filtersButton"]},
                {width: m + 2 * 28, hidden: ["objectParametersButton", "filtersButton", "enhancementButton"]},
                {width: m, hidden: ["objectParametersButton", "filtersButton", "enhancementButton",
                                    "spatialCalibrationButton", "paletteButton"]}
            ]
            var buttons = ["objectParametersButton", "filtersButton", "enhancementButton",
                           "spatialCalibrationButton", "paletteButton"]
            for (var i = 0; i < cases.length; ++i) {
                bar.width = cases[i].width
                for (var b = 0; b < buttons.length; ++b)
                    compare(visibleChild(buttons[b]), cases[i].hidden.indexOf(buttons[b]) < 0,
                            buttons[b] + " at " + cases[i].width)
                compare(visibleChild("moreActionsButton"), cases[i].hidden.length >= 2)
            }
            // The presets button takes room of its own.
            document.isSequencing = true
            bar.width = m + 3 * 28 + 1
            verify(!visibleChild("objectParametersButton"))
        }

        function test_the_bad_pixel_editing_bar_replaces_the_bar_of_a_camera() {
            // Only a camera's picker edits user bad pixels.
            bar.badPixelPickerOn = true
            verify(!visibleChild("badPixelEditingBar"))
            document.isLive = true
            verify(visibleChild("badPixelEditingBar"))
            verify(!visibleChild("unitsButton") && !visibleChild("exportButton"))
            mouseClick(findChild(bar, "acceptBadPixelsButton"))
            mouseClick(findChild(bar, "cancelBadPixelsButton"))
            compare(root.finished, [true, false])
            bar.badPixelPickerOn = false
            verify(!visibleChild("badPixelEditingBar"))
            verify(visibleChild("unitsButton"))
        }
    }
}
