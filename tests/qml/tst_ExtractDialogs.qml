import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra.zvkir 1.0
import "qrc:/export"

// The extract dialog's choices and the model it makes, and the batch extract dialog over
// the camera layer's stand-in models: duplicate output names stop the start.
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
            batch.batch.removeAll()
            batch.close()
        }
    }
}
