import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra.zvkir 1.0
import com.vyra.zvkcamui 1.0
import "qrc:/export"

// The extract dialog's choices and the model it makes, and the batch extract dialog over
// the camera layer's stand-in models: duplicate output names stop the start, a batch of a
// readable and a missing file ends with one of each in the results, and the entries'
// progress bar and status icons.
Item {
    id: root
    width: 1200
    height: 900

    ExtractDialog { id: extract; lastFolder: "file:///data/out" }

    QtObject {
        id: fakeSettings
        property string wtrxOutputDirectory: "file:///data/recorders"
    }
    BatchExtractDialog { id: batch; settings: fakeSettings }
    BatchExtractProgressBar { id: bar; width: 200; y: 880 }
    BatchExtractStatusIcon { id: icon; y: 850 }

    TestCase {
        name: "ExtractDialogs"
        when: windowShown

        function test_extract_dialog_shows_the_model_and_sets_its_folder() {
            extract.open()
            tryCompare(extract, "opened", true)
            compare(extract.title, "Extract File")
            compare(extract.width, 480)
            compare(extract.model.outputDirUri, "file:///data/out")
            compare(extract.model.outputDir, "/data/out")
            compare(extract.model.preset, ExtractModel.PRESET_ACTIVE)
            compare(extract.model.range, ExtractModel.RANGE_PLAY_LIMITS)
            compare(extract.model.decimation, 1)
            var preset = findChild(extract.contentItem, "extractPreset")
            verify(preset)
            compare(preset.currentText, "Active")
            var range = findChild(extract.contentItem, "extractRange")
            compare(range.currentText, "Play Limits")
            preset.activated(0)
            compare(extract.model.preset, ExtractModel.PRESET_ALL)
            compare(preset.currentText, "All")
            // Without a document nothing exists to overwrite; the dialog starts and closes.
            verify(!extract.model.checkIfOutputExists())
            extract.extract()
            tryCompare(extract, "visible", false)
        }

        function test_batch_with_duplicate_names_does_not_start() {
            batch.open()
            tryCompare(batch, "opened", true)
            compare(batch.batch.outputDir.toString(), "file:///data/recorders")
            verify(findChild(batch.contentItem, "emptyBatch").visible)
            batch.batch.add("file:///rec/a/run1.wtrx")
            batch.batch.add("file:///rec/b/run1.wtrx")
            compare(batch.batch.entries.size, 2)
            verify(!batch.startBatch())
            var message = findChild(batch, "batchMessage")
            tryCompare(message, "opened", true)
            compare(message.title, "Batch Extract")
            compare(message.text, "All output filenames must be unique.")
            verify(batch.batch.entries.at(0).hasDuplicateOutputName)
            message.close()
            // Unique names start the batch, and the folder is stored in the settings.
            batch.batch.entries.at(1).outFile = "run2"
            fakeSettings.wtrxOutputDirectory = ""
            verify(batch.startBatch())
            compare(fakeSettings.wtrxOutputDirectory, "file:///data/recorders")
            // Neither file exists: both fail.
            tryCompare(batch.batch, "extracting", false, 20000)
            var results = findChild(batch, "batchResults")
            tryCompare(results, "opened", true)
            compare(batch.batch.itemsFailed, 2)
            results.close()
            batch.batch.removeAll()
            batch.close()
            tryCompare(batch, "visible", false)
        }

        function test_a_readable_and_a_missing_file_end_with_one_success_and_one_failure() {
            batch.open()
            tryCompare(batch, "opened", true)
            verify(testRecordingUrl.length > 0, "the test recording was written")
            var folder = testRecordingUrl.substring(0, testRecordingUrl.lastIndexOf("/"))
            batch.batch.outputDir = folder
            batch.batch.add(testRecordingUrl)
            batch.batch.add(folder + "/missing.fts")
            var readable = batch.batch.entries.at(0)
            var missing = batch.batch.entries.at(1)
            verify(readable.totalFrames > 0)
            compare(readable.endFrame, readable.totalFrames)
            verify(readable.validAll)
            compare(missing.totalFrames, 0)
            verify(!missing.validAll, "a file no format opens is marked")
            readable.outFile = "copy"
            verify(batch.startBatch())
            tryCompare(batch.batch, "extracting", false, 20000)
            compare(readable.status, BatchExtractEntry.STATUS_SUCCEEDED)
            compare(readable.progress, 1)
            compare(missing.status, BatchExtractEntry.STATUS_FAILED)
            var results = findChild(batch, "batchResults")
            tryCompare(results, "opened", true)
            compare([batch.batch.itemsSucceeded, batch.batch.itemsFailed, batch.batch.itemsNotStarted], [1, 1, 0])
            var notStarted = findChild(results.contentItem, "result_Not Started")
            compare(notStarted.opacity, 0.4)
            compare(findChild(results.contentItem, "result_Succeeded").opacity, 1.0)
            var rows = findChild(batch.contentItem, "entryList")
            var firstIcon = findChild(rows.itemAtIndex(0), "statusIcon")
            compare(firstIcon.shape, "succeeded")
            compare(findChild(rows.itemAtIndex(1), "statusIcon").shape, "failed")
            compare(fakeSettings.wtrxOutputDirectory, folder, "the start stored the folder")
            fakeSettings.wtrxOutputDirectory = "file:///data/recorders"
            results.close()
            batch.batch.removeAll()
            batch.close()
            tryCompare(batch, "visible", false)
        }

        function test_the_entry_bar_sweeps_while_its_part_is_unknown() {
            var fill = findChild(bar, "progressFill")
            bar.indeterminate = false
            bar.value = 0.25
            compare(fill.x, 0)
            compare(fill.width, 50)
            bar.indeterminate = true
            compare(fill.width, 20)
            // 0.02 every 50 ms: up to 0.9, then back towards 0.
            tryVerify(function() { return bar.sweepStep < 0 }, 5000)
            fuzzyCompare(bar.sweep, 0.9, 0.021)
            tryVerify(function() { return bar.sweep < 0.8 }, 5000)
            compare(fill.x, bar.sweep * bar.width)
            bar.indeterminate = false
        }

        function test_the_status_icon_follows_the_status() {
            icon.status = BatchExtractEntry.STATUS_NOT_STARTED
            compare(icon.shape, "notStarted")
            compare(icon.shownColor, Qt.color("#202020"))
            icon.status = BatchExtractEntry.STATUS_EXTRACTING
            compare(icon.shape, "squares")
            verify(findChild(icon, "extractingSquares").visible)
            icon.status = BatchExtractEntry.STATUS_SUCCEEDED
            compare(icon.shownColor, Qt.color("#186A3B"))
            icon.lighten = 1.8
            compare(icon.shownColor, Qt.lighter("#186A3B", 1.8))
            icon.lighten = 1.0
            icon.status = BatchExtractEntry.STATUS_FAILED
            compare(icon.shape, "failed")
            compare(icon.shownColor, Qt.color("#78281F"))
            icon.enabled = false
            compare(icon.shownColor, Qt.color("#333333"))
            icon.enabled = true
        }
    }
}
