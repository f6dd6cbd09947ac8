import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "qrc:/modules"

// The whole imagery view module on the test recording: its bars, its popups made only when
// first asked for, the side bar's overflow by height, and the failure panel with "Retry".
Item {
    id: root
    width: 1280
    height: 800

    Backend { id: backend }

    readonly property var appBackend: backend
    readonly property var registry: backend.ostrixModel
    property var moduleModel: null
    property QtObject watched: null

    Loader {
        id: viewLoader
        width: parent.width
        height: parent.height
        active: root.moduleModel !== null
        sourceComponent: ImageryViewModule {
            model: root.moduleModel
            moduleModel: root.moduleModel
            backend: root.appBackend
            ostrixModel: root.registry
        }
    }

    // A popup whose file is missing, as one whose component fails to load.
    Loader {
        id: brokenPopupLoader
        active: false
        source: "qrc:/popups/NoSuchPopup.qml"
    }

    TestCase {
        name: "ImageryViewModule"
        when: windowShown
        readonly property int timeout: 20000

        // `prepare`, when given, sets up the opened document before the module is made.
        function showModule(url, expectOpened, prepare) {
            var document = registry.createDocument(url)
            verify(document !== null)
            if (expectOpened) {
                tryCompare(document.filePlayer, "opened", true, timeout)
                // Paused on a frame that is shown, so the image size is known.
                document.filePlayer.playSpeed = 0
                document.filePlayer.jumpTo(0)
                tryVerify(function() { return document.imageSize.width > 0 }, timeout, "the first frame is shown")
            } else {
                tryVerify(function() { return !document.filePlayer.opening && !document.filePlayer.opened },
                          timeout, "the open fails")
            }
            if (prepare)
                prepare(document)
            var started = Date.now()
            backend.beginNewModuleInsertOnAllTabs(ModuleKind.IMAGERY_VIEW, document, "recording", null, null)
            root.moduleModel = backend.newModuleWaitingToBeFramedByUser
            tryVerify(function() { return viewLoader.status === Loader.Ready }, timeout)
            console.log("the imagery view module appeared after " + (Date.now() - started) + " ms")
            return viewLoader.item
        }

        function cleanup() {
            backend.cancelNewModuleInsertOnAllTabs()
            root.moduleModel = null
            viewLoader.height = root.height
            while (registry.documents.size > 0) {
                var document = registry.documents.at(0)
                document.filePlayer.close()
                root.watched = document
                registry.deleteDocument(document)
                tryCompare(root, "watched", null, timeout, "the document is destroyed")
            }
        }

        function test_the_module_shows_the_recording_with_its_bars() {
            var view = showModule(testRecordingUrl, true)
            tryCompare(view, "allButtonsEnabled", true, timeout)
            verify(view.view !== null, "the painted image is in place")
            var side = findChild(view, "imagerySideBar")
            tryVerify(function() { return side.visible }, timeout, "the side bar shows once the image size is known")
            verify(findChild(view, "scrubBar").visible, "a recording of 8 frames has its scrub bar")
            verify(findChild(view, "playbackButtons").visible)
            verify(!findChild(view, "failurePanel").visible)

            // No popup exists before it is asked for; the first click makes and opens it.
            var popups = ["palette", "enhancement", "objectParameters", "units", "presets", "filters"]
            for (var i = 0; i < popups.length; ++i)
                compare(view.popupNamed(popups[i], false), null, popups[i])
            compare(view.segmentationPopup, null)
            compare(view.isothermsPopup, null)
            compare(findChild(view, "roiFilesPopup"), null)
            compare(findChild(view, "addIsothermDialog"), null)
            verify(!view.popupOpen("palette"))
            compare(view.popupNamed("palette", false), null)
            mouseClick(findChild(view, "paletteButton"))
            var palettes = view.popupNamed("palette", false)
            verify(palettes !== null)
            tryCompare(palettes, "opened", true)
            palettes.close()
            tryCompare(palettes, "opened", false)
            compare(view.popupNamed("units", false), null)
            mouseClick(findChild(view, "unitsButton"))
            tryCompare(view.popupNamed("units", false), "opened", true)
            view.popupNamed("units", false).close()
            tryCompare(view.popupNamed("units", false), "visible", false)
            mouseClick(findChild(view, "segmentationButton"))
            verify(view.segmentationPopup !== null)
            tryCompare(view.segmentationPopup, "opened", true)
            // Its own button closes it again rather than reopening it.
            mouseClick(findChild(view, "segmentationButton"))
            tryCompare(view.segmentationPopup, "opened", false)
        }

        // "Plot-based Modules" makes the plot actions on first use; their temporal entry leads
        // through the shared chooser and the statistic popup to a module offered for placement.
        function test_plot_based_modules_open_the_plot_actions() {
            var view = showModule(testRecordingUrl, true)
            tryCompare(view, "allButtonsEnabled", true, timeout)
            compare(view.popupNamed("plots", false), null)
            var button = findChild(view, "plotModulesButton")
            compare(button.glyph, "\uf201")
            mouseClick(button)
            var actions = view.popupNamed("plots", false)
            verify(actions !== null)
            tryCompare(actions, "opened", true)
            var temporal = findChild(actions.contentItem, "temporalPlotAction")
            verify(temporal.enabled, "a recording of 8 frames has temporal plots")
            mouseClick(temporal)
            var chooser = actions.roiChooser
            tryCompare(chooser, "opened", true)
            compare(chooser.destinationModuleKind, ModuleKind.TEMPORAL_PLOT)
            var imageRoi = findChild(chooser.contentItem, "roiChoice0")
            mouseClick(imageRoi)
            tryCompare(actions.statisticPopup, "opened", true)
            // The offer takes the place of this view's own, which was never placed: the view
            // goes with it here.
            mouseClick(findChild(actions.statisticPopup.contentItem, "statistic3"))
            verify(backend.newModuleFramingInProgress)
            compare(backend.newModuleWaitingToBeFramedByUser.kind, ModuleKind.TEMPORAL_PLOT)
            compare(backend.newModuleOptions.statistic, TemporalPlotItemModel.STAT_SUM)
            root.moduleModel = null
        }

        function test_a_popup_that_cannot_be_made_is_not_opened_and_the_user_is_told() {
            var view = showModule(testRecordingUrl, true)
            view.toggleLazyPopup(brokenPopupLoader)
            compare(brokenPopupLoader.status, Loader.Error)
            compare(view.lazyPopup(brokenPopupLoader), null)
            var message = findChild(view, "moduleMessage")
            compare(message.text, "This window could not be shown; the log says why.")
            tryVerify(function() { return message.visible })
        }

        function test_a_stored_view_is_shown_and_not_overwritten_by_the_item() {
            var view = showModule(testRecordingUrl, true, function(document) {
                document.imageViewZoom = 2.5
                document.imageViewPan = Qt.point(3, 2)
            })
            var document = registry.documents.at(0)
            tryCompare(view, "allButtonsEnabled", true, timeout)
            tryVerify(function() { return view.view.panAndZoomInitialized }, timeout)
            compare(view.view.zoom, 2.5)
            compare(document.imageViewZoom, 2.5)
            compare(document.imageViewPan, Qt.point(3, 2))
        }

        function test_side_bar_sections_give_way_by_height() {
            var view = showModule(testRecordingUrl, true)
            tryCompare(view, "allButtonsEnabled", true, timeout)
            var side = findChild(view, "imagerySideBar")
            viewLoader.height = 380
            compare(side.space, 117)
            verify(side.showFit && side.showFlips && side.showLooping)
            verify(!side.showRotation && !side.showRoiFiles)
            verify(side.showMore)
            viewLoader.height = 400
            compare(side.space, 137)
            verify(side.showRotation && side.showRoiFiles)
            verify(!side.showMore)
        }

        function test_a_file_that_cannot_be_opened_shows_the_failure_panel_and_retries() {
            var view = showModule("file:///nonexistent/missing.fts", false)
            var panel = findChild(view, "failurePanel")
            tryCompare(panel, "visible", true)
            verify(view.fileOpenFailed)
            verify(!view.allButtonsEnabled)
            compare(panel.title, "File open failed or unrecognized format")
            // "Retry" opens the same file again; it fails again, and says so again.
            view.retry()
            verify(!view.fileOpenFailed)
            tryCompare(view, "fileOpenFailed", true, timeout)
            verify(panel.visible)
        }
    }
}
