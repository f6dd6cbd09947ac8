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
    }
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
        function cleanup() {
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
    }
}
