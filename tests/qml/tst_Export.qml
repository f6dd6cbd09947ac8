import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "qrc:/modules"
import "qrc:/export"

// The export of the imagery view on the test recording: the export button's list of
// exports, the dialog each opens with the controls its mode and format ask for, the options
// it hands to the worker, the overwrite question, the hotkey, and the player download popup.
Item {
    id: root
    width: 1280
    height: 900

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
    Component {
        id: spyComponent
        SignalSpy {}
    }
    PlayerDownloadPopup {
        id: playerPopup
        backend: root.appBackend
    }

    TestCase {
        name: "Export"
        when: windowShown
        readonly property int timeout: 20000

        function showModule() {
            var document = registry.createDocument(testRecordingUrl)
            verify(document !== null)
            tryCompare(document.filePlayer, "opened", true, timeout)
            document.filePlayer.playSpeed = 0
            document.filePlayer.jumpTo(0)
            tryVerify(function() { return document.imageSize.width > 0 }, timeout, "the first frame is shown")
            backend.beginNewModuleInsertOnAllTabs(ModuleKind.IMAGERY_VIEW, document, "recording", null, null)
            root.moduleModel = backend.newModuleWaitingToBeFramedByUser
            tryVerify(function() { return viewLoader.status === Loader.Ready }, timeout)
            tryCompare(viewLoader.item, "allButtonsEnabled", true, timeout)
            return viewLoader.item
        }
        function cleanup() {
            var dialog = exportDialog(false)
            if (dialog)
                dialog.close()
            backend.cancelNewModuleInsertOnAllTabs()
            root.moduleModel = null
            while (registry.documents.size > 0) {
                var document = registry.documents.at(0)
                document.filePlayer.close()
                root.watched = document
                registry.deleteDocument(document)
                tryCompare(root, "watched", null, timeout, "the document is destroyed")
            }
        }
        function exportDialog(required) {
            var loader = viewLoader.item ? findChild(viewLoader.item, "exportDialogLoader") : null
            var dialog = loader && loader.item ? loader.item.popup : null
            if (required)
                verify(dialog !== null, "the export dialog exists")
            return dialog
        }
        function actionsPopup() {
            var loader = findChild(viewLoader.item, "exportActionsPopupLoader")
            return loader && loader.item ? loader.item.popup : null
        }
        // Opens the export actions with the bar's button and picks `entry`.
        function chooseExport(view, entry) {
            mouseClick(findChild(view, "exportButton"))
            var popup = actionsPopup()
            verify(popup !== null)
            tryCompare(popup, "opened", true, timeout)
            // The list would be laid out with the next frame.
            findChild(popup.contentItem, "exportEntries").forceLayout()
            var button = findChild(popup.contentItem, entry)
            verify(button !== null && button.visible, entry)
            mouseClick(button)
            tryCompare(popup, "visible", false, timeout)
            var dialog = exportDialog(true)
            tryCompare(dialog, "opened", true, timeout)
            return dialog
        }
        function shown(dialog, name) {
            var item = findChild(dialog.contentItem, name)
            verify(item !== null, name)
            // Visible through every parent up to the dialog's content.
            for (var p = item; p && p !== dialog.contentItem; p = p.parent) {
                if (!p.visible)
                    return false
            }
            return true
        }

        function test_the_export_actions_follow_the_recording() {
            var view = showModule()
            compare(actionsPopup(), null, "made only when first asked for")
            mouseClick(findChild(view, "exportButton"))
            var popup = actionsPopup()
            tryCompare(popup, "opened", true, timeout)
            var entries = ["exportCurrentImageButton", "exportMultipleImagesButton", "exportMovieButton",
                           "exportQzrPlayerButton", "extractFileButton"]
            for (var i = 0; i < entries.length; ++i)
                verify(findChild(popup.contentItem, entries[i]).visible, entries[i])
            // A recording of one frame offers the single-frame list.
            popup.singleFrame = true
            verify(findChild(popup.contentItem, "exportCurrentImageButton").visible)
            verify(findChild(popup.contentItem, "exportQzrPlayerButton").visible)
            verify(!findChild(popup.contentItem, "exportMultipleImagesButton").visible)
            verify(!findChild(popup.contentItem, "exportMovieButton").visible)
            verify(!findChild(popup.contentItem, "extractFileButton").visible)
            popup.singleFrame = false
            findChild(popup.contentItem, "exportEntries").forceLayout()
            mouseClick(findChild(popup.contentItem, "extractFileButton"))
            tryCompare(popup, "visible", false, timeout)
            var loader = findChild(viewLoader.item, "extractDialogLoader")
            verify(loader && loader.item, "the extract dialog is made")
            var extract = loader.item.popup
            tryCompare(extract, "opened", true, timeout)
            compare(extract.document, view.document, "it copies the view's recording")
            compare(exportDialog(false), null, "the export dialog is not made for the extraction")
            extract.close()
            tryCompare(extract, "visible", false, timeout)
        }

        function test_each_mode_and_format_shows_its_own_controls() {
            var view = showModule()
            var dialog = chooseExport(view, "exportMovieButton")
            var model = dialog.model
            compare(dialog.title, "Export Movie")
            compare(dialog.width, 548)
            compare(model.exportMode, ExportModel.MODE_MOVIE)
            compare(model.outputName, "recording", "the recording's name without its extension")
            verify(dialog.overwriteCheckArmed)
            compare(model.availableExportFormatStrings, ["TIFF", "WebM Movie", "Uncompressed AVI"])
            // Every movie format can be started.
            var start = findChild(dialog.footer, "startExportButton")
            for (var f = 0; f < 3; ++f) {
                model.exportFormatIndex = f
                verify(start.enabled, model.availableExportFormatStrings[f])
            }
            verify(shown(dialog, "frameRateField"), "AVI has a frame rate")
            verify(!shown(dialog, "twoPassSwitch"))
            dialog.close()
            tryCompare(dialog, "visible", false, timeout)

            dialog = chooseExport(view, "exportCurrentImageButton")
            compare(dialog.title, "Export Current Image")
            compare(model.availableExportFormats.length, 10, "counts: both counts formats")
            // [format, controls shown, controls hidden]
            var rows = [
                [ExportModel.FORMAT_JPEG, ["qualitySlider", "originalSizeButton", "includeRoisSwitch", "showRoiNamesSwitch",
                  "includeTimestampSwitch", "exportStatsSwitch", "outputPathLabel", "formatChoice"],
                 ["frameRateField", "scaleFactorField", "includeHeaderSwitch", "entireFileButton", "baseNameField"]],
                [ExportModel.FORMAT_PNG_DATA_SCALED, ["scaleFactorField", "exportRoiBitmasksSwitch"],
                 ["qualitySlider", "originalSizeButton", "includeRoisSwitch", "includeColorBarSwitch"]],
                [ExportModel.FORMAT_CSV, ["includeHeaderSwitch", "exportStatsSwitch"],
                 ["qualitySlider", "scaleFactorField", "includeClassificationSwitch"]]
            ]
            for (var i = 0; i < rows.length; ++i) {
                model.exportFormat = rows[i][0]
                for (var s = 0; s < rows[i][1].length; ++s)
                    verify(shown(dialog, rows[i][1][s]), rows[i][0] + " shows " + rows[i][1][s])
                for (var h = 0; h < rows[i][2].length; ++h)
                    verify(!shown(dialog, rows[i][2][h]), rows[i][0] + " hides " + rows[i][2][h])
            }
            model.exportFormat = ExportModel.FORMAT_JPEG
            model.exportQuality = 42.4
            compare(findChild(dialog.contentItem, "qualityLabel").text, "42%")
            dialog.close()
            tryCompare(dialog, "visible", false, timeout)

            dialog = chooseExport(view, "exportMultipleImagesButton")
            compare(dialog.title, "Export Multiple Images")
            verify(shown(dialog, "baseNameField") && shown(dialog, "outputDirLabel") && shown(dialog, "playLimitsButton"))
            verify(!shown(dialog, "outputPathLabel"))
            compare(findChild(dialog.contentItem, "baseNameField").maximumLength, 127)
            dialog.close()
            tryCompare(dialog, "visible", false, timeout)

            dialog = chooseExport(view, "exportQzrPlayerButton")
            compare(dialog.title, "Export for Velmora Player")
            verify(!shown(dialog, "formatChoice") && !shown(dialog, "exportRoiBitmasksSwitch"))
            verify(shown(dialog, "includeRoisSwitch"))
            verify(model.includeRois, "a package includes its ROIs unless told otherwise")
            model.exportMode = 7
            compare(dialog.title, "File Export")
        }

        function test_export_asks_before_replacing_and_hands_the_options_to_the_worker() {
            var view = showModule()
            var document = view.document
            var done = createTemporaryObject(spyComponent, root, {target: document, signalName: "exportDone"})
            var dialog = chooseExport(view, "exportCurrentImageButton")
            var model = dialog.model
            var folder = testRecordingUrl.substring(0, testRecordingUrl.lastIndexOf("/"))
            model.outputDirUri = folder + "/exports"
            model.exportFormat = ExportModel.FORMAT_CSV
            model.includeHeader = true
            mouseClick(findChild(dialog.footer, "startExportButton"))
            tryCompare(dialog, "visible", false, timeout)
            tryCompare(done, "count", 1, timeout)
            verify(done.signalArguments[0][0], done.signalArguments[0][1])
            compare(done.signalArguments[0][1], "Export is complete.\r\n" + model.outputPath)
            tryCompare(findChild(view, "moduleMessage"), "text", done.signalArguments[0][1], timeout)

            // The same output again: the question comes first; "No" leaves the dialog open.
            dialog.open()
            tryCompare(dialog, "opened", true, timeout)
            model.outputDirUri = folder + "/exports"
            compare(model.exportFormat, ExportModel.FORMAT_CSV, "the dialog keeps its options")
            verify(model.includeHeader)
            mouseClick(findChild(dialog.footer, "startExportButton"))
            var question = dialog.overwriteDialog
            tryCompare(question, "opened", true, timeout)
            compare(question.title, "Overwrite?")
            compare(question.text, "Output file already exists, do you want to overwrite it?")
            question.answer(false)
            verify(dialog.visible)
            compare(done.count, 1)
            mouseClick(findChild(dialog.footer, "startExportButton"))
            tryCompare(question, "opened", true, timeout)
            question.answer(true)
            tryCompare(dialog, "visible", false, timeout)
            tryCompare(done, "count", 2, timeout)
            verify(done.signalArguments[1][0])

            // A file chosen in the save dialog is not asked about, until another format
            // gives it another extension.
            dialog.open()
            tryCompare(dialog, "opened", true, timeout)
            model.exportFormatIndex = 0
            dialog.overwriteCheckArmed = false
            dialog.choose(function() { model.exportFormatIndex = 1 })
            verify(!dialog.overwriteCheckArmed, "the radiometric JPEG keeps the JPEG's extension")
            dialog.choose(function() { model.exportFormatIndex = 9 })
            verify(dialog.overwriteCheckArmed)
            findChild(dialog.footer, "cancelButton").clicked()
            tryCompare(dialog, "visible", false, timeout)
            compare(done.count, 2, "cancel starts nothing")
        }

        function test_the_hotkey_opens_the_current_image_export() {
            var view = showModule()
            var dialog = chooseExport(view, "exportMovieButton")
            dialog.close()
            tryCompare(dialog, "visible", false, timeout)
            root.moduleModel.exportNonradioImageHotkeyPressed()
            tryCompare(dialog, "opened", true, timeout)
            compare(dialog.model.exportMode, ExportModel.MODE_CURRENT_IMAGE)
            // An open dialog keeps its mode.
            view.openExportDialog(ExportModel.MODE_MOVIE)
            compare(dialog.model.exportMode, ExportModel.MODE_CURRENT_IMAGE)
        }

        function test_the_player_download_popup_needs_a_selected_version() {
            var requests = createTemporaryObject(spyComponent, root, {target: playerPopup, signalName: "downloadRequested"})
            compare(backend.appUpdateModel.selectedVersionInfoIndex, -1)
            playerPopup.open()
            tryCompare(playerPopup, "opened", true, timeout)
            mouseClick(findChild(playerPopup.contentItem, "playerInstallerButton"))
            tryCompare(playerPopup, "visible", false, timeout)
            compare(requests.count, 0, "no version, no download")
        }
    }
}
