import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "qrc:/popups"

// The imagery view's table-based modules popup, the ROI chooser it opens and the module
// progress popup, on a real document: which entries are usable with no ROI list, with the
// whole-image ROI alone and with two drawn ROIs besides; what the chooser offers; which
// module each choice offers for placement; and the abort of the progress popup.
Item {
    id: root
    width: 1000
    height: 800

    Backend { id: backend }

    readonly property var appBackend: backend
    readonly property var registry: backend.ostrixModel
    property var document: null
    property var roiList: null
    property QtObject watched: null

    Loader {
        id: popups
        sourceComponent: Item {
            readonly property var tabular: tabularPopup
            readonly property var chooser: chooserPopup
            readonly property var progress: progressPopup
            ImageryViewGenericPlotRoisPopup {
                id: chooserPopup
                parent: Overlay.overlay
                backend: root.appBackend
            }
            ImageryViewTabularActionsPopup {
                id: tabularPopup
                parent: Overlay.overlay
                x: 100
                y: 300
                documentModel: root.document
                roiListModel: root.roiList
                backend: root.appBackend
                roiChooser: chooserPopup
            }
            ModuleProgressPopup {
                id: progressPopup
                parent: Overlay.overlay
                title: "Exporting file"
                detail: "Writing frame 3..."
            }
        }
    }
    readonly property var tabular: popups.item ? popups.item.tabular : null
    readonly property var chooser: popups.item ? popups.item.chooser : null
    readonly property var progress: popups.item ? popups.item.progress : null

    // The imagery view's module object, as far as the chooser reads it.
    QtObject {
        id: imageryModule
        property int sliderDisplayUnit: 1
    }

    SignalSpy {
        id: abortSpy
        target: root.progress
        signalName: "abortClicked"
    }

    TestCase {
        name: "TabularActions"
        when: windowShown
        readonly property int timeout: 20000
        property var realDocument: null

        function initTestCase() {
            verify(testRecordingUrl.length > 0, "the test recording was written")
            var document = registry.createDocument(testRecordingUrl)
            verify(document !== null)
            tryCompare(document.filePlayer, "opened", true, timeout)
            document.filePlayer.playSpeed = 0
            realDocument = document
        }
        function cleanupTestCase() {
            closeAll()
            popups.active = false
            root.document = null
            root.roiList = null
            root.watched = realDocument
            realDocument.filePlayer.close()
            registry.deleteDocument(realDocument)
            tryCompare(root, "watched", null, timeout, "the document is destroyed")
        }
        function closeAll() {
            for (var popup of [root.tabular, root.chooser, root.progress]) {
                popup.close()
                tryCompare(popup, "visible", false)
            }
            if (backend.newModuleFramingInProgress)
                backend.cancelNewModuleInsertOnAllTabs()
        }
        function cleanup() {
            closeAll()
        }

        function action(name) {
            var found = findChild(root.tabular.contentItem, name)
            verify(found !== null, name)
            return found
        }
        function choice(name) {
            return findChild(root.chooser.contentItem, name)
        }
        function click(control) {
            verify(control.visible && control.enabled, control.objectName + " can be clicked")
            mouseMove(control)
            mouseClick(control)
        }
        function openTabular() {
            root.tabular.open()
            tryCompare(root.tabular, "opened", true)
        }
        // Draws ROIs until the document has `count` besides the whole-image ROI.
        function drawRois(count) {
            var rois = realDocument.rois
            while (rois.rois.size > count + 1)
                rois.removeRoi(rois.rois.at(rois.rois.size - 1))
            var types = [RoiModel.RECT, RoiModel.CURSOR, RoiModel.LINE]
            while (rois.rois.size < count + 1)
                rois.createRoi(types[(rois.rois.size - 1) % types.length])
            compare(rois.rois.size, count + 1)
        }

        function test_entries_follow_the_document_and_its_rois_data() {
            return [
                {tag: "no document", document: false, list: false, rois: 0, stats: false, info: false},
                {tag: "a document without ROI list", document: true, list: false, rois: 0, stats: false, info: true},
                {tag: "the whole-image ROI alone", document: true, list: true, rois: 1, stats: true, info: true},
                {tag: "two drawn ROIs besides", document: true, list: true, rois: 3, stats: true, info: true}
            ]
        }
        function test_entries_follow_the_document_and_its_rois(data) {
            if (data.list)
                drawRois(data.rois - 1)
            root.document = data.document ? realDocument : null
            root.roiList = data.list ? realDocument.rois : null
            openTabular()
            compare(root.tabular.numRois, data.rois)
            compare(action("statisticsModuleAction").buttonEnabled, data.stats)
            compare(action("metadataModuleAction").buttonEnabled, data.info)
            compare(action("sourceInfoModuleAction").buttonEnabled, data.info)
            compare(action("measurementFunctionsModuleAction").buttonEnabled, data.info)
        }

        function test_the_chooser_offers_all_rois_the_active_one_and_each_one() {
            drawRois(2)
            root.document = realDocument
            root.roiList = realDocument.rois
            var rois = realDocument.rois.rois
            realDocument.rois.activeRoi = rois.at(2)
            openTabular()
            click(action("statisticsModuleAction").button)
            tryCompare(root.chooser, "opened", true)
            verify(action("statisticsModuleAction").marked, "the statistics entry is marked while its chooser is open")
            compare(root.chooser.x, root.tabular.x + root.tabular.width, "the chooser opens beside the popup")
            compare(choice("roiChooserHeader").text, "Statistics Module")
            compare(choice("allRoisButton").visible, true)
            compare(choice("allRoisButton").text, "All ROIs (3)")
            compare(choice("allRoisWithoutImageButton").visible, false)
            compare(choice("activeRoiButton").text, rois.at(2).name)
            for (var i = 0; i < 3; ++i) {
                var button = choice("roiChoice" + i)
                compare(button.text, rois.at(i).name)
                verify(button.enabled, "every ROI can be chosen for statistics, cursors too")
            }
            compare(choice("roiChoice3"), null)
            compare(root.chooser.height, 128 + 3 * 42 + 55)

            // A ROI: a statistics module for that ROI waits to be placed, and both popups close.
            click(choice("roiChoice1"))
            verify(backend.newModuleFramingInProgress)
            var waiting = backend.newModuleWaitingToBeFramedByUser
            compare(waiting.kind, ModuleKind.STATS)
            compare(waiting.roiModelToBeAdded, rois.at(1))
            compare(waiting.documentModelToBeAdded, realDocument)
            compare(waiting.statsMixedDisplayListModel.size, 1)
            compare(waiting.statsMixedDisplayListModel.at(0).roiTrackerModel.useAllRoisInDocument, false)
            tryCompare(root.chooser, "visible", false)
            tryCompare(root.tabular, "visible", false)
            backend.cancelNewModuleInsertOnAllTabs()

            // All ROIs: one group that follows every ROI of the document.
            openTabular()
            click(action("statisticsModuleAction").button)
            tryCompare(root.chooser, "opened", true)
            click(choice("allRoisButton"))
            waiting = backend.newModuleWaitingToBeFramedByUser
            compare(waiting.kind, ModuleKind.STATS)
            compare(waiting.roiModelToBeAdded, null)
            compare(waiting.statsMixedDisplayListModel.at(0).roiTrackerModel.useAllRoisInDocument, true)
            backend.cancelNewModuleInsertOnAllTabs()

            // The active-ROI button, and a second press on the entry closes the chooser.
            openTabular()
            click(action("statisticsModuleAction").button)
            tryCompare(root.chooser, "opened", true)
            click(action("statisticsModuleAction").button)
            tryCompare(root.chooser, "visible", false)
            verify(!backend.newModuleFramingInProgress)
            click(action("statisticsModuleAction").button)
            tryCompare(root.chooser, "opened", true)
            click(choice("activeRoiButton"))
            compare(backend.newModuleWaitingToBeFramedByUser.roiModelToBeAdded, rois.at(2))
        }

        function test_metadata_and_source_modules_are_offered_for_the_document_data() {
            return [
                {tag: "metadata", action: "metadataModuleAction", kind: ModuleKind.METADATA},
                {tag: "source information", action: "sourceInfoModuleAction", kind: ModuleKind.SOURCE_INFO}
            ]
        }
        function test_metadata_and_source_modules_are_offered_for_the_document(data) {
            root.document = realDocument
            root.roiList = realDocument.rois
            openTabular()
            click(action(data.action).button)
            var waiting = backend.newModuleWaitingToBeFramedByUser
            verify(waiting !== null)
            compare(waiting.kind, data.kind)
            compare(waiting.documentTrackerListModel.size, 1)
            compare(waiting.documentTrackerListModel.at(0), realDocument)
            tryCompare(root.tabular, "visible", false)
        }

        // The functions module is offered with the registry it lists the functions of.
        function test_the_functions_module_is_offered() {
            root.document = realDocument
            root.roiList = realDocument.rois
            openTabular()
            click(action("measurementFunctionsModuleAction").button)
            var waiting = backend.newModuleWaitingToBeFramedByUser
            verify(waiting !== null)
            compare(waiting.kind, ModuleKind.MEASUREMENT_FUNCTIONS)
            compare(waiting.measurementFunctions, backend.ostrixModel.measurementFunctions)
            tryCompare(root.tabular, "visible", false)
            backend.cancelNewModuleInsertOnAllTabs()
        }

        // The same chooser in the shape the plot actions give it.
        function test_the_chooser_for_plots_data() {
            return [
                {tag: "line profile", kind: ModuleKind.LINE_PROFILE_PLOT, header: "Line Profile Plot Module",
                 allRois: false, base: 128, extra: 5, cursorEnabled: false},
                {tag: "temporal plot", kind: ModuleKind.TEMPORAL_PLOT, header: "Temporal Plot Module",
                 allRois: true, base: 175, extra: 55, cursorEnabled: true}
            ]
        }
        function test_the_chooser_for_plots(data) {
            drawRois(2)
            root.chooser.documentModel = realDocument
            root.chooser.roiListModel = realDocument.rois
            root.chooser.destinationModuleKind = data.kind
            root.chooser.showAllRoisOption = data.allRois
            root.chooser.imageryViewModuleModel = imageryModule
            root.chooser.open()
            tryCompare(root.chooser, "opened", true)
            compare(choice("roiChooserHeader").text, data.header)
            compare(choice("allRoisButton").visible, false)
            compare(choice("allRoisWithoutImageButton").visible, data.allRois)
            if (data.allRois) {
                compare(choice("allRoisWithoutImageButton").text, "All ROIs Without Image (2)")
                compare(choice("allRoisIncludingImageButton").text, "All ROIs Including Image (3)")
            }
            compare(realDocument.rois.rois.at(2).type, RoiModel.CURSOR)
            compare(choice("roiChoice2").enabled, data.cursorEnabled)
            compare(choice("roiChoice1").enabled, true)
            compare(root.chooser.height, data.base + 3 * 42 + data.extra)
            // A cursor plots at once, without a statistic to choose.
            if (data.cursorEnabled) {
                click(choice("roiChoice2"))
                compare(backend.newModuleWaitingToBeFramedByUser.kind, data.kind)
                compare(backend.newModuleOptions.hasSliderDisplayUnit, data.kind === ModuleKind.TEMPORAL_PLOT)
                if (data.kind === ModuleKind.TEMPORAL_PLOT)
                    compare(backend.newModuleOptions.sliderDisplayUnit, 1)
            }
            root.chooser.destinationModuleKind = ModuleKind.STATS
            root.chooser.showAllRoisOption = false
        }

        function test_the_progress_popup_is_centred_and_aborts() {
            abortSpy.clear()
            root.progress.open()
            tryCompare(root.progress, "opened", true)
            compare(root.progress.x, (root.progress.parent.width - root.progress.width) / 2)
            compare(root.progress.y, (root.progress.parent.height - root.progress.height) / 2)
            compare(findChild(root.progress.contentItem, "progressTitle").text, "Exporting file")
            compare(findChild(root.progress.contentItem, "progressDetail").text, "Writing frame 3...")
            // A press outside leaves it open: only its owner closes it.
            mouseClick(root, 5, 5)
            verify(root.progress.opened)
            mouseClick(findChild(root.progress.contentItem, "progressAbortButton"))
            compare(abortSpy.count, 1)
        }
    }
}
