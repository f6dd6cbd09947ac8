import QtQuick
import QtTest
import com.vyra 1.0
import com.vyra.zvkcamui 1.0
import "qrc:/usercal"

// The correction and calibration popup and the user correction window over a document made
// live with the stand-in of the camera layer: buttons by the document's masks and the
// windows' visibility, and the window following the model from NOT_STARTED to DONE.
Item {
    id: root
    width: 1000
    height: 900

    DocumentModel { id: liveDocument }
    CameraRealtime { id: realtime }
    // What the popup and the window read of a live document, set as the worker would.
    QtObject {
        id: document
        property var realtime: realtime
        property bool isLive: true
        property int availablePresets: 3
        property int hasNucMask: 0
        property int hasBPMask: 0
        property bool applyNuc: true
        property bool applyBP: true
        property bool showBadPixels: false
        property bool hasUserCal: false
        property bool isSequencing: false
        property bool isSuperframing: false
    }
    Component { id: realtimeComponent; CameraRealtime {} }
    UserCorrectionWindowModel { id: correctionWindowModel }
    UserCalibrationWindowModel { id: calibrationWindowModel }
    QtObject {
        id: moduleModel
        property var userCorrectionWindowModel: correctionWindowModel
        property var userCalibrationWindowModel: calibrationWindowModel
        property int effectivePresetNumber: -1
        property string effectivePresetOrAllText: "All Presets"
        property string cameraModeText: ""
    }
    QtObject {
        id: module
        property string lastMessage: ""
        function showMessage(text, interval) { lastMessage = text }
        function startBadPixelPicking() { lastMessage = "picking" }
    }
    UserCorrectionCalibrationPopup {
        id: popup
        module: module
        moduleModel: moduleModel
        documentModel: document
    }
    Component {
        id: windowComponent
        UserCorrectionWindow { imageryViewModuleModel: moduleModel; documentModel: document }
    }

    TestCase {
        name: "UserCorrection"
        when: windowShown

        function findNamed(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            var children = item.children || []
            for (var i = 0; i < children.length; ++i) {
                var found = findNamed(children[i], name)
                if (found)
                    return found
            }
            if (item.contentItem && item.contentItem !== item) {
                var inContent = findNamed(item.contentItem, name)
                if (inContent)
                    return inContent
            }
            return null
        }
        function initTestCase() {
            // The test hook makes a real document live with the stand-in, as the camera
            // layer would.
            verify(!liveDocument.isLive)
            liveDocument.attachRealtimeForTest(realtime)
            verify(liveDocument.isLive)
            compare(liveDocument.realtime, realtime)
        }
        // The windows made by a test go at its end; their pictures' textures go once the
        // events that follow have run.
        function cleanupTestCase() { wait(50) }
        function cleanup() {
            document.realtime = realtime
            document.isSequencing = false
            document.hasNucMask = 0
            document.hasBPMask = 0
            moduleModel.effectivePresetNumber = -1
            correctionWindowModel.windowVisible = false
            calibrationWindowModel.windowVisible = false
            popup.close()
        }

        function test_popup_buttons_follow_masks_and_windows() {
            popup.open()
            tryCompare(popup, "opened", true)
            var clearAll = findNamed(popup.contentItem, "clearAllCorrectionsButton")
            var exportPack = findNamed(popup.contentItem, "exportCorrectionPackButton")
            var newCorrection = findNamed(popup.contentItem, "newCorrectionButton")
            var editCal = findNamed(popup.contentItem, "editCalibrationButton")
            compare(findNamed(popup.contentItem, "correctionStatus").text, "None")
            verify(!clearAll.enabled, "no correction data")
            verify(!exportPack.enabled)
            verify(newCorrection.enabled)
            verify(!editCal.enabled, "no calibration")

            // The worker reports presets 0 and 1 with correction data.
            document.hasNucMask = 3
            document.hasBPMask = 1
            verify(exportPack.enabled)
            verify(clearAll.enabled)
            compare(findNamed(popup.contentItem, "correctionStatus").text, "Active")
            document.applyNuc = false
            compare(findNamed(popup.contentItem, "correctionStatus").text, "Not Active")
            compare(findNamed(popup.contentItem, "calibrationStatus").text, "None")

            // Either window open disables every button and says which is in progress.
            calibrationWindowModel.windowVisible = true
            verify(!newCorrection.enabled)
            verify(!exportPack.enabled)
            verify(findNamed(popup.contentItem, "inProgressOverlay").visible)
            calibrationWindowModel.windowVisible = false
            correctionWindowModel.windowVisible = true
            verify(!newCorrection.enabled)
            compare(findNamed(popup.contentItem, "correctionStatus").text, "In Progress")
            correctionWindowModel.windowVisible = false
            verify(newCorrection.enabled)

            // Exports reach the camera layer, whose answer comes back once as a message.
            realtime.answer = false
            realtime.saveCorrectionPackThen("file:///tmp/x.xnucpk", function(ok) { popup.report(ok, "yes", "no") })
            tryCompare(module, "lastMessage", "no")
            findNamed(popup.contentItem, "editBadPixelsButton").clicked()
            compare(module.lastMessage, "picking")
            document.hasNucMask = 0
            document.hasBPMask = 0
            document.applyNuc = true
        }

        function test_window_follows_the_model_to_done() {
            var uc = realtime.userCorrection
            uc.nucType = UserCorrectionModel.ONE_POINT
            uc.init()
            var win = createTemporaryObject(windowComponent, root)
            correctionWindowModel.windowVisible = true
            tryCompare(win, "visible", true)
            compare(win.width, 860)
            compare(win.height, 800)
            verify(win.title.indexOf("User Correction - One Point") === 0, win.title)
            compare(win.formStack.currentItem.objectName, "setupForm")
            compare(win.stepList().length, 4)
            compare(win.stepState(0), 1)

            findNamed(win.contentItem, "nextButton").clicked()
            compare(uc.nucState, UserCorrectionModel.WAIT_SOURCE_ONE)
            compare(win.formStack.currentItem.objectName, "acquireForm")
            compare(win.stepState(0), 2)
            compare(win.stepState(1), 1)
            findNamed(win.contentItem, "acquireButton").clicked()
            compare(uc.nucState, UserCorrectionModel.ACQUIRE_SOURCE_ONE)
            verify(findNamed(win.contentItem, "abortButton").visible)
            uc.nucState = UserCorrectionModel.COMPUTING_COEFFS
            compare(win.formStack.currentItem.objectName, "computeForm")
            uc.detectADBadPixels = true
            uc.numPixels = 100
            uc.addPreset(0).numBadPixels = 5
            uc.nucState = UserCorrectionModel.DONE
            compare(win.formStack.currentItem.objectName, "previewForm")
            compare(win.stepState(3), 1)
            verify(findNamed(win.contentItem, "acceptButton").visible)
            verify(findNamed(win.contentItem, "discardCloseButton").visible)
            compare(win.percent(5), "(5.00%)")

            // Recomputing needs one option; it sets the options and asks the model again.
            var recompute = win.recomputeQuestion
            findNamed(win.contentItem, "recomputeButton").clicked()
            tryCompare(recompute, "opened", true)
            verify(recompute.ad)
            recompute.ad = false
            verify(!findNamed(recompute.footer, "recomputeAccept").enabled)
            recompute.twinkling = true
            findNamed(recompute.footer, "recomputeAccept").clicked()
            compare(uc.nucState, UserCorrectionModel.COMPUTING_COEFFS)
            verify(uc.detectTwinklingPixels && !uc.detectADBadPixels)
            tryCompare(recompute, "visible", false)
            uc.detectADBadPixels = true
            uc.nucState = UserCorrectionModel.DONE

            // Accept accepts, saves and closes without asking.
            findNamed(win.contentItem, "acceptButton").clicked()
            compare(uc.acceptCount, 1)
            compare(uc.saveCount, 1)
            verify(!correctionWindowModel.windowVisible)
        }

        function test_two_sources_have_their_own_steps() {
            var uc = realtime.userCorrection
            uc.nucType = UserCorrectionModel.TWO_POINT
            uc.init()
            var win = createTemporaryObject(windowComponent, root)
            correctionWindowModel.windowVisible = true
            tryCompare(win, "visible", true)
            compare(win.stepList(), ["Setup", "Acquire Images From First Source", "Acquire Images From Second Source",
                                     "Compute Coefficients", "Preview & Accept"])
            uc.start()
            uc.nucState = UserCorrectionModel.WAIT_SOURCE_TWO
            compare(win.stepState(1), 2)
            compare(win.stepState(2), 1)
            // A cancelled run starts again at the setup form.
            uc.cancel()
            compare(uc.nucState, UserCorrectionModel.NOT_STARTED)
            compare(win.formStack.currentItem.objectName, "setupForm")
        }

        // A window over a camera of its own, so that its presets' counts start empty.
        function openOnFreshCamera(kind) {
            var camera = createTemporaryObject(realtimeComponent, root)
            document.realtime = camera
            camera.userCorrection.nucType = kind
            camera.userCorrection.init()
            var win = createTemporaryObject(windowComponent, root)
            correctionWindowModel.windowVisible = true
            tryCompare(win, "visible", true)
            return win
        }

        function test_setup_form_warns_of_presets_and_binds_the_settings() {
            var win = openOnFreshCamera(UserCorrectionModel.ONE_POINT)
            var uc = win.uc
            var setup = win.formStack.currentItem
            compare(setup.objectName, "setupForm")
            verify(findNamed(setup, "kindDescription").text.indexOf("A single acquisition of frames") === 0)

            // Presets shown together, then one preset, against the camera's own correction.
            win.realtime.cameraModel.hasNucMask = 1
            compare(findNamed(setup, "presetsLine").text, "Presets 0, 1")
            compare(findNamed(setup, "presetWarning").text, "Warning: Multiple presets are being shown.")
            document.isSequencing = true
            compare(findNamed(setup, "presetWarning").text,
                    "Warning: Multiple presets are being shown. The camera's NUC is active for at least one of the presets.")
            moduleModel.effectivePresetNumber = 0
            verify(!findNamed(setup, "presetsLine").visible)
            compare(findNamed(setup, "presetWarning").text, "Warning: The camera's NUC is active for this preset.")
            moduleModel.effectivePresetNumber = 1
            verify(!findNamed(setup, "presetWarning").visible)

            // The numeric settings show the model's values and write back what is entered,
            // within their ranges.
            var fields = [["numFramesField", "numFrames", 1], ["adMinField", "adMin", 0], ["adMaxField", "adMax", 0],
                          ["twinklerNumFramesField", "twinklerNumFrames", 1], ["twinklingPixelDeltaField", "twinklingPixelDelta", 0]]
            for (var i = 0; i < fields.length; ++i) {
                var field = findNamed(setup, fields[i][0])
                verify(field, fields[i][0])
                uc[fields[i][1]] = 17
                compare(field.value, 17, fields[i][0])
                field.value = 2100000000
                field.valueModified()
                compare(uc[fields[i][1]], 2000000000, fields[i][0])
                field.value = -5
                field.valueModified()
                compare(uc[fields[i][1]], fields[i][2], fields[i][0])
            }
            var gainMin = findNamed(setup, "gainMinField")
            gainMin.text = "0.25"
            gainMin.editingFinished()
            compare(uc.gainMin, 0.25)
            gainMin.text = "0"
            gainMin.editingFinished()
            compare(uc.gainMin, 0.25)
            gainMin.text = "abc"
            gainMin.editingFinished()
            compare(uc.gainMin, 0.25)
            compare(gainMin.text, "0.250000")

            // Replace or merge is asked only once a detection is chosen.
            verify(findNamed(setup, "noDetectionLine").visible)
            verify(!findNamed(setup, "previousMapChoice").visible)
            uc.detectTwinklingPixels = true
            verify(!findNamed(setup, "noDetectionLine").visible)
            verify(findNamed(setup, "previousMapChoice").visible)
            mouseClick(findNamed(setup, "mergeMap"))
            verify(uc.keepExistingBadPixels)
            mouseClick(findNamed(setup, "replaceMap"))
            verify(!uc.keepExistingBadPixels)
        }

        function test_acquire_form_counts_the_frames_of_the_preset_acquired() {
            var win = openOnFreshCamera(UserCorrectionModel.ONE_POINT)
            var uc = win.uc
            uc.numFrames = 40
            uc.twinklerNumFrames = 30
            uc.addPreset(0).curFrame = 5
            var second = uc.addPreset(1)
            second.curFrame = 12
            uc.currentPreset = 1
            uc.start()
            var form = win.formStack.currentItem
            compare(form.objectName, "acquireForm")
            verify(!findNamed(form, "frameProgress").visible)
            uc.next()
            var progress = findNamed(form, "frameProgress")
            verify(progress.visible)
            compare(progress.text, "12 / 40")
            second.curFrame = 13
            second.changed()
            compare(progress.text, "13 / 40")
            uc.nucState = UserCorrectionModel.ACQUIRE_TWINKLER_SOURCE
            compare(progress.text, "13 / 30")
        }

        function findAllNamed(item, name, found) {
            if (!item)
                return found
            if (item.objectName === name)
                found.push(item)
            var children = item.children || []
            for (var i = 0; i < children.length; ++i)
                findAllNamed(children[i], name, found)
            return found
        }

        // While a source is awaited the form shows the source filling the view under a check
        // and the source too far away under a cross; acquiring hides them.
        function test_waiting_form_shows_a_good_and_a_bad_source_picture() {
            var win = openOnFreshCamera(UserCorrectionModel.TWO_POINT)
            var uc = win.uc
            uc.start()
            var form = win.formStack.currentItem
            compare(form.objectName, "acquireForm")
            var examples = findNamed(form, "sourceExamples")
            verify(examples.visible)
            var shown = findAllNamed(examples, "sourceExample", [])
            compare(shown.length, 2)
            var expected = [["qrc:/images/BlackbodyJustRight.png", "\uf00c"], ["qrc:/images/BlackbodyTooFar.png", "\uf00d"]]
            for (var i = 0; i < expected.length; ++i) {
                compare(shown[i].picture, expected[i][0])
                compare(shown[i].mark, expected[i][1])
                var picture = findNamed(shown[i], "sourceExamplePicture").item
                tryCompare(picture, "status", Image.Ready)
                compare(picture.implicitWidth, 240)
                compare(picture.implicitHeight, 180)
            }
            uc.next()
            verify(!examples.visible, "acquiring")
        }

        // A clear confirmed plays the check mark on its button, which stays usable until the
        // mark has faded though the cleared data have gone.
        function test_clear_plays_the_check_mark_and_keeps_its_button_enabled() {
            document.hasNucMask = 1
            document.hasBPMask = 0
            popup.open()
            tryCompare(popup, "opened", true)
            var clearAll = findNamed(popup.contentItem, "clearAllCorrectionsButton")
            var check = clearAll.checkMark
            compare(check.opacity, 0)
            verify(clearAll.enabled)
            clearAll.clicked()
            var confirm = popup.confirmDialog
            tryCompare(confirm, "opened", true)
            var clearButton = findNamed(confirm.footer, "confirmClearButton")
            mouseClick(clearButton)
            verify(realtime.calls.indexOf("clearCorrection 0") >= 0, realtime.calls.join(", "))
            verify(clearAll.checkMarkPlaying)
            // The worker reports the correction gone.
            document.hasNucMask = 0
            verify(clearAll.enabled, "enabled while the mark plays")
            tryCompare(check, "opacity", 1)
            tryCompare(check.border, "width", 2)
            tryCompare(check, "radius", 2)
            tryCompare(clearAll, "checkMarkPlaying", false, 5000)
            compare(check.opacity, 0)
            verify(!clearAll.enabled, "nothing left to clear")
            document.applyNuc = true
        }

        function test_preview_rows_are_the_report_rows_data() {
            return [
                {tag: "one point, A/D", kind: UserCorrectionModel.ONE_POINT, ad: true, gain: false, twinkling: false,
                 rows: [["Total Bad Pixels", "10 (1.00%)"], ["Existing + Factory", "5 (0.50%)"], ["New", "4 (0.40%)"],
                        ["Bad Pixel Classification", null], ["A/D Count Low/High", "2 (0.20%) / 3 (0.30%)"]]},
                {tag: "two point, all", kind: UserCorrectionModel.TWO_POINT, ad: true, gain: true, twinkling: true,
                 rows: [["Total Bad Pixels", "10 (1.00%)"], ["Existing + Factory", "5 (0.50%)"], ["New", "4 (0.40%)"],
                        ["Bad Pixel Classification", null],
                        ["A/D Count Low/High - First Source", "2 (0.20%) / 3 (0.30%)"],
                        ["A/D Count Low/High - Second Source", "6 (0.60%) / 7 (0.70%)"],
                        ["Responsivity Low/High", "8 (0.80%) / 9 (0.90%)"], ["Twinkler Pixels", "1 (0.10%)"]]},
                {tag: "detection only, twinklers", kind: UserCorrectionModel.BAD_PIXEL_DETECTION, ad: false, gain: false,
                 twinkling: true,
                 rows: [["Total Bad Pixels", "10 (1.00%)"], ["Existing + Factory", "5 (0.50%)"], ["New", "4 (0.40%)"],
                        ["Bad Pixel Classification", null], ["Twinkler Pixels", "1 (0.10%)"]]},
                {tag: "no detection", kind: UserCorrectionModel.ONE_POINT, ad: false, gain: false, twinkling: false, rows: null}]
        }
        function test_preview_rows_are_the_report_rows(data) {
            var win = openOnFreshCamera(data.kind)
            var uc = win.uc
            uc.detectADBadPixels = data.ad
            uc.detectGainBadPixels = data.gain
            uc.detectTwinklingPixels = data.twinkling
            uc.numPixels = 1000
            var entry = uc.addPreset(2)
            var counts = {numBadPixels: 10, numExistingBadPixels: 3, numFactoryBadPixels: 2, numNewBadPixels: 4,
                          numPixelsBelowADMinSrc1: 2, numPixelsAboveADMaxSrc1: 3, numPixelsBelowADMinSrc2: 6,
                          numPixelsAboveADMaxSrc2: 7, numPixelsBelowGainMin: 8, numPixelsAboveGainMax: 9, numTwinklingPixels: 1}
            for (var name in counts)
                entry[name] = counts[name]
            uc.start()
            uc.nucState = UserCorrectionModel.COMPUTING_COEFFS
            uc.nucState = UserCorrectionModel.DONE
            var preview = win.formStack.currentItem
            compare(preview.objectName, "previewForm")
            var grid = findNamed(preview, "reportGrid")
            if (data.rows === null) {
                verify(!grid.visible)
                return
            }
            verify(grid.visible)
            compare(grid.rows.length, data.rows.length)
            for (var i = 0; i < data.rows.length; ++i) {
                compare(grid.rows[i].title, data.rows[i][0])
                compare(grid.rows[i].heading, data.rows[i][1] === null)
                compare(grid.rows[i].cells, data.rows[i][1] === null ? [] : [data.rows[i][1]])
            }
        }
    }
}
