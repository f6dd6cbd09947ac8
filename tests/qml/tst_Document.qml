import QtQuick
import QtTest
import com.vyra 1.0

// A recording opened through the registry plays on its own worker thread, shows its units
// to QML and goes away again without holding the interface up.
Item {
    id: root
    width: 400
    height: 300

    Backend { id: backend }

    readonly property var registry: backend.ostrixModel
    // Guarded: becomes null once the document it names has been destroyed.
    property QtObject watched: null

    Image {
        id: preview
        asynchronous: false
        cache: false
    }

    TestCase {
        name: "Document"
        when: windowShown

        // Generous: under the sanitizers an open and the first frames can take seconds.
        readonly property int openTimeout: 20000

        function openRecording() {
            verify(testRecordingUrl.length > 0, "the test recording was written")
            var document = registry.createDocument(testRecordingUrl)
            verify(document !== null)
            tryCompare(document.filePlayer, "opened", true, openTimeout)
            return document
        }

        function forget(document) {
            root.watched = document
            registry.deleteDocument(document)
            tryCompare(root, "watched", null, openTimeout, "the document is destroyed")
        }

        // Whether frameNumber moves away from what it is now within `ms`.
        function frameMoves(player, ms) {
            var start = player.frameNumber
            var moved = false
            var end = Date.now() + ms
            while (!moved && Date.now() < end) {
                wait(20)
                moved = player.frameNumber !== start
            }
            return moved
        }

        function cleanup() {
            // The main window closes the file before it hands the document back.
            while (registry.documents.size > 0) {
                var document = registry.documents.at(0)
                document.filePlayer.close()
                forget(document)
            }
            preview.source = ""
        }

        function test_a_created_document_opens_and_becomes_active() {
            var document = registry.createDocument(testRecordingUrl)
            compare(registry.activeDocument, document)
            compare(registry.documents.size, 1)
            verify(document.isActive)
            // The registry hands the document back before the worker has opened the file.
            compare(document.filePlayer.filename, testRecordingUrl)
            tryCompare(document.filePlayer, "opened", true, openTimeout)
            verify(!document.filePlayer.opening)
            compare(document.filePlayer.numFrames, 8)
            compare(document.filePlayer.boundEnd, 7)
            compare(document.moduleName, "recording.fts")
            compare(document.name, "recording.fts")
            compare(registry.documentFromModuleName("recording.fts"), document)
            tryVerify(function() { return document.imageSize.width === 16 && document.imageSize.height === 12 },
                openTimeout)
        }

        function test_playback_starts_on_open_advances_and_loops() {
            var player = openRecording().filePlayer
            compare(player.playSpeed, 1, "a recording of several frames plays as soon as it is open")
            compare(player.loopPlayback, true)
            var seen = [player.frameNumber]
            tryVerify(function() {
                var frame = player.frameNumber
                if (frame !== seen[seen.length - 1])
                    seen.push(frame)
                // Looping brings the number back below a frame already shown.
                return seen.length > 2 && frame < seen[seen.length - 2]
            }, openTimeout, "frames advance and wrap at the end of the bounds: " + seen)

            player.playSpeed = 0
            wait(200)
            verify(!frameMoves(player, 500), "a stopped player holds its frame")

            player.playSpeed = 1
            verify(frameMoves(player, openTimeout), "playing again moves on")
        }

        function test_a_step_stops_playback() {
            var player = openRecording().filePlayer
            player.playSpeed = 0
            player.jumpTo(2)
            tryCompare(player, "frameNumber", 2, openTimeout)
            player.playSpeed = 1
            player.step(1)
            tryCompare(player, "playSpeed", 0, openTimeout, "the worker answers a step with stopped")
            // The stop can be reported before the stepped frame itself arrives, so the
            // frame may move once more; a player that goes on playing never settles.
            var frame = -1
            for (var i = 0; i < 20 && frame !== player.frameNumber; ++i) {
                frame = player.frameNumber
                wait(300)
            }
            compare(player.frameNumber, frame, "a stepped player settles on its frame")
            verify(!frameMoves(player, 500), "and holds it")
        }

        function test_display_rate_drives_the_timer() {
            var player = openRecording().filePlayer
            compare(player.targetDisplayRate, 16)
            compare(testSupport.timerInterval(player), 63)
            player.targetDisplayRate = 30
            compare(player.targetDisplayRate, 30)
            compare(testSupport.timerInterval(player), 33)

            // A rate of one tick per 100 s must hold the frame still while the player
            // still counts as playing.
            player.targetDisplayRate = 0.01
            compare(testSupport.timerInterval(player), 100000)
            compare(player.playSpeed, 1)
            wait(200)
            verify(!frameMoves(player, 700), "at 0.01 Hz no tick comes within a second")

            player.targetDisplayRate = 30
            verify(frameMoves(player, openTimeout), "back at 30 Hz the frames move again")
        }

        function test_unit_tables() {
            var document = openRecording()
            compare(document.tempTypeStrings, ["C", "F", "K", "R"])
            compare(document.tempUnits, "\u00b0C")
            // A plain uint16 recording carries no calibration: counts only.
            tryCompare(document, "unit", DocumentModel.COUNTS, openTimeout)
            compare(document.availableUnits.length, 1)
            compare(document.availableUnits[0], DocumentModel.COUNTS)
            compare(document.unitIndex, 0)
            verify(document.hasUnit(DocumentModel.COUNTS))
            verify(!document.hasUnit(DocumentModel.TEMPERATURE_FACTORY))
            compare(document.availableUnitStrings, ["Counts"])
            compare(document.availableUnitShortStrings, ["Counts"])
            compare(document.availableUnitCalIconStrings, ["\uf05e"])
            compare(document.availableUnitCalDescriptionStrings, ["No Calibration"])

            var scales = [
                { index: DocumentModel.FAHRENHEIT, units: "\u00b0F", doc: 80.33 },
                { index: DocumentModel.KELVIN, units: "K", doc: 300 },
                { index: DocumentModel.RANKINE, units: "\u00b0R", doc: 540 },
                { index: DocumentModel.CELSIUS, units: "\u00b0C", doc: 26.85 }
            ]
            for (var i = 0; i < scales.length; ++i) {
                document.tempTypeIndex = scales[i].index
                compare(document.tempType, scales[i].index)
                compare(document.tempUnits, scales[i].units)
                fuzzyCompare(document.tempKtoDoc(300), scales[i].doc, 0.01, scales[i].units)
                fuzzyCompare(document.tempDocToK(document.tempKtoDoc(300)), 300, 0.001, scales[i].units)
            }
        }

        function test_deleting_a_playing_document_does_not_hang() {
            var first = openRecording()
            var second = openRecording()
            compare(registry.activeDocument, second)
            verify(second.filePlayer.playSpeed !== 0)
            var closedWith = null
            second.closed.connect(function(document) { closedWith = document })

            // Frames are still arriving: the document must drop its picture and stop its
            // thread without waiting on the interface.
            forget(second)
            verify(closedWith !== null, "closed was emitted")
            compare(registry.documents.size, 1)
            compare(registry.activeDocument, first)
            verify(first.isActive)

            first.filePlayer.close()
            tryCompare(first.filePlayer, "opened", false, openTimeout)
            forget(first)
            compare(registry.documents.size, 0)
            compare(registry.activeDocument, null)
        }

        function test_preview_provider_renders_a_recording() {
            var cases = [
                { tag: "file URL", source: testRecordingUrl, status: Image.Ready, width: 16, height: 12 },
                { tag: "missing file", source: testRecordingUrl + ".gone", status: Image.Error, width: 0, height: 0 }
            ]
            for (var i = 0; i < cases.length; ++i) {
                preview.source = "image://preview/" + cases[i].source
                tryCompare(preview, "status", cases[i].status, openTimeout, cases[i].tag)
                compare(preview.implicitWidth, cases[i].width, cases[i].tag)
                compare(preview.implicitHeight, cases[i].height, cases[i].tag)
            }
        }
    }
}
